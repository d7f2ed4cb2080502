/*
 * Picks the best-scoring filter chains for a text sample by summing letter-pair log probabilities
 * over its pair histogram. Stored schemes are scored first, then a depth-first walk scores the
 * chains of one to four filters, sharing the work of each prefix among its 22 possible last
 * filters. Both feed one bounded collection that keeps a single candidate per recoded text and
 * breaks ties by search position. A plain chain-by-chain version makes the same selection for
 * comparison. The chain index and the lane table are built on first use and then shared, so the
 * detection tables must be filled before any search.
 */
#include "engine/smart_search.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/detection.h"
#include "engine/filter_algebra.h"

namespace {

constexpr double kProgressPerChain = 0.1;
constexpr int kMaxDepth = 4;

// Lanes of the per-prefix sums: one per last filter, padded to whole vectors of four.
constexpr int kLanes = 24;
using Float4 = float __attribute__((vector_size(16)));
constexpr int kVectors = kLanes / 4;
// A unit after a table: the 128 high bytes, then the five ASCII classes kSymSpace..kSymLatin.
constexpr int kUnitSlots = 128 + (kSymLatin - kSymSpace + 1);

// Relaxed order is enough: the flag is only polled, and no other data is read on the strength of
// it.
bool RunOver() { return g_bRunOver.load(std::memory_order_relaxed) != 0; }

// High bytes take slots 0..127 (0xC0 gives 64). An ASCII byte is classified as a run of one byte
// and takes one of the five slots from 128 up.
int SlotOfByte(unsigned char b) {
  if (b >= 0x80) return b - 0x80;
  return 128 + AsciiRunSymbol(&b, &b + 1, false) - kSymSpace;
}

// The inverse view: an ASCII class reads the same under every table, while a high byte is first
// replaced by the table and may itself turn into ASCII, hence the second classification.
int SymbolOfSlot(int slot, const unsigned char* table) {
  if (slot >= 128) return kSymSpace + slot - 128;
  const unsigned char b = table[slot];
  return b >= 0x80 ? g_highSymbol[b - 0x80] : AsciiRunSymbol(&b, &b + 1, false);
}

// logP of a pair of unit slots after each of the 22 tables, lane by lane.
struct LaneTable {
  // 133 x 133 pairs of 24 floats come to about 1.7 MB, which is why Lanes() keeps the table on the
  // heap. Each row is 96 bytes, so with this alignment every group of four floats can be read as a
  // Float4.
  alignas(64) float v[kUnitSlots * kUnitSlots][kLanes];
  LaneTable() {
    for (int a = 0; a < kUnitSlots; ++a)
      for (int b = 0; b < kUnitSlots; ++b)
        for (int f = 0; f < kLanes; ++f)
          v[a * kUnitSlots + b][f] =
              f < kTableCount
                  ? g_pairLogP[SymbolOfSlot(a, g_codePageTables[f])][SymbolOfSlot(b, g_codePageTables[f])]
                  : 0.0f;
  }
};

const LaneTable& Lanes() {
  static const std::unique_ptr<LaneTable> table = std::make_unique<LaneTable>();
  return *table;
}

struct SearchOrder {
  std::vector<int> index[kMaxDepth];  // by f1 + 22 f2 + 484 f3 + 10648 f4
  std::vector<SearchChain> chains;
  // The first filter is the lowest digit in base 22: the chain {3, 5} gives 5 * 22 + 3 = 113. Keys
  // are unique only within one depth, so each depth has its own index.
  static int Key(const int* ids, int depth) {
    int key = 0;
    for (int i = depth - 1; i >= 0; --i) key = key * kTableCount + ids[i];
    return key;
  }
  // Needs the detection tables (InitDetectionTables, at start-up).
  SearchOrder() {
    const int* inv = g_inverseFilter;
    int n = 0;
    int size = 1;
    // The sizes are 22, 484, 10648 and 234256. Chains that the pruning leaves out keep -1.
    for (int d = 0; d < kMaxDepth; ++d) index[d].assign(size *= kTableCount, -1);
    // The loops of the search: the filter applied last outermost, the first innermost.
    auto add = [&](std::initializer_list<int> ids) {
      SearchChain c{{0, 0, 0, 0}, static_cast<int>(ids.size())};
      std::copy(ids.begin(), ids.end(), c.ids);
      index[c.depth - 1][Key(c.ids, c.depth)] = n++;
      chains.push_back(c);
    };
    for (int f1 = 0; f1 < kTableCount; ++f1) add({f1});
    for (int f2 = 0; f2 < kTableCount; ++f2)
      for (int f1 = 0; f1 < kTableCount; ++f1)
        if (f1 != inv[f2]) add({f1, f2});
    for (int f3 = 0; f3 < kTableCount; ++f3)
      for (int f2 = 0; f2 < kTableCount; ++f2) {
        if (f2 == inv[f3]) continue;
        for (int f1 = 0; f1 < kTableCount; ++f1) {
          // These tests must prune exactly as MayFollow does. A chain that the walk visits but
          // this loop skips would have index -1 and so a wrong order.
          if (f1 == inv[f2] || f1 == g_closingFilter[f3][f2]) continue;
          add({f1, f2, f3});
        }
      }
    for (int f4 = 0; f4 < kTableCount; ++f4)
      for (int f3 = 0; f3 < kTableCount; ++f3) {
        if (f3 == inv[f4]) continue;
        for (int f2 = 0; f2 < kTableCount; ++f2) {
          if (f2 == inv[f3] || f2 == g_closingFilter[f4][f3]) continue;
          for (int f1 = 0; f1 < kTableCount; ++f1) {
            if (f1 == inv[f2] || f1 == g_closingFilter[f3][f2]) continue;
            add({f1, f2, f3, f4});
          }
        }
      }
  }
};

const SearchOrder& Order() {
  static const SearchOrder order;
  return order;
}

// May filter `f` follow the chain `ids` of `k` filters, by the search's pruning rules?
bool MayFollow(const int* ids, int k, int f) {
  if (k >= 1 && ids[k - 1] == g_inverseFilter[f]) return false;
  // g_closingFilter is indexed by the new filter, then by the one before it. Only the last two
  // filters need testing, since the prefix passed the same tests as it grew.
  if (k >= 2 && ids[k - 2] == g_closingFilter[f][ids[k - 1]]) return false;
  return true;
}

bool Better(const SmartCandidate& a, const SmartCandidate& b) {
  return a.pairScore > b.pairScore || (a.pairScore == b.pairScore && a.order < b.order);
}

// The best `keep` candidates with distinct keys (recoded sample bytes), the earliest of each key.
class DistinctBest {
 public:
  // At least one is kept, because Prune takes position keep_ - 1 as its pivot.
  explicit DistinctBest(int keep) : keep_(std::max(1, keep)) {}

  // No candidate scoring below this can enter.
  double Floor() const { return full_ ? worst_.pairScore : -std::numeric_limits<double>::infinity(); }
  bool MayEnter(double score, int order) const {
    return !full_ || score > worst_.pairScore || (score == worst_.pairScore && order < worst_.order);
  }
  void Add(SmartCandidate c, std::string key) {
    // The cheap test comes before the hash look-up. worst_ dates from the last Prune and may be
    // out of date, but the kept entries only get better, so it can let in too many candidates and
    // never turns away one that belongs.
    if (!MayEnter(c.pairScore, c.order)) return;
    auto it = index_.find(key);
    if (it != index_.end()) {
      SmartCandidate& kept = entries_[it->second];
      if (c.order < kept.order) kept = std::move(c);  // same text, same score: the earlier one stays
      return;
    }
    auto node = index_.emplace(std::move(key), static_cast<int>(entries_.size())).first;
    entries_.push_back(std::move(c));
    // Nodes of an unordered_map stay in place through rehashing and swapping, so the pointer holds
    // for as long as the entry is in index_.
    keys_.push_back(&node->first);
    // Pruning waits for twice the limit, so its linear cost is spread over many additions: with
    // keep 48 it runs at 96 entries and leaves 48.
    if (static_cast<int>(entries_.size()) >= 2 * keep_) Prune();
  }
  // Call it once, at the end: the entries are moved out, while index_ and keys_ still describe
  // them.
  std::vector<SmartCandidate> Take() {
    Prune();
    std::sort(entries_.begin(), entries_.end(), Better);
    return std::move(entries_);
  }

 private:
  void Prune() {
    if (static_cast<int>(entries_.size()) <= keep_) return;
    std::vector<int> pos(entries_.size());
    for (size_t i = 0; i < pos.size(); ++i) pos[i] = static_cast<int>(i);
    // Positions are partitioned instead of the entries, so that entries_ and keys_ stay parallel.
    // The best keep_ come to the front in no particular order; Take sorts them.
    std::nth_element(pos.begin(), pos.begin() + keep_ - 1, pos.end(),
                     [&](int a, int b) { return Better(entries_[a], entries_[b]); });
    pos.resize(keep_);
    std::vector<SmartCandidate> entries;
    std::unordered_map<std::string, int> index;
    std::vector<const std::string*> keys;
    for (int p : pos) {
      auto node = index.emplace(*keys_[p], static_cast<int>(entries.size())).first;
      entries.push_back(std::move(entries_[p]));
      keys.push_back(&node->first);
    }
    entries_.swap(entries);
    index_.swap(index);
    keys_.swap(keys);
    // Better stands in for "less than", so the maximum is the entry that ranks last.
    worst_ = *std::max_element(entries_.begin(), entries_.end(), Better);
    full_ = true;
  }

  int keep_;
  bool full_ = false;
  SmartCandidate worst_;
  std::vector<SmartCandidate> entries_;
  std::unordered_map<std::string, int> index_;
  std::vector<const std::string*> keys_;  // key of each entry, owned by index_
};

// Only the high bytes that occur in the sample matter: two tables that differ elsewhere recode the
// sample alike and get the same key.
std::string KeyOf(const SmartSample& sample, const unsigned char* table) {
  std::string key(sample.highBytes.size(), '\0');
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>(table[sample.highBytes[i] - 0x80]);
  return key;
}

void AddSchemes(const SmartSample& sample, const std::vector<SmartCandidate>& schemes, DistinctBest& best) {
  for (size_t i = 0; i < schemes.size(); ++i) {
    SmartCandidate c = schemes[i];
    c.order = static_cast<int>(i);
    unsigned char table[128];
    ComposeHigh(table, c.slots, c.count);
    c.pairScore = PairScore(sample.pairs, table);
    best.Add(std::move(c), KeyOf(sample, table));
  }
}

// The fast search: a depth-first walk over the prefixes of the chains (their first filters); at each
// prefix the pair histogram is carried through the prefix once and scored for all 22 last filters
// together.
class FastSearch {
 public:
  FastSearch(const SmartSample& sample, DistinctBest& best, int orderBase, std::vector<float>* chainScores)
      : sample_(sample), best_(best), orderBase_(orderBase), chainScores_(chainScores), lanes_(Lanes()),
        order_(Order()) {
    // Units are renumbered compactly: high bytes 0..d-1, then the five ASCII classes. Each unit in
    // the pairs must be one of these, as other entries of slotOfUnit are not set.
    const int d = static_cast<int>(sample.highBytes.size());
    int slotOfUnit[256];
    for (int i = 0; i < d; ++i) slotOfUnit[sample.highBytes[i]] = i;
    for (int s = kSymSpace; s <= kSymLatin; ++s) slotOfUnit[s] = d + s - kSymSpace;
    for (const UnitPair& p : sample.pairs)
      pairs_.push_back({slotOfUnit[p.first], slotOfUnit[p.second], p.count});
    // Pairs seen once first (they need no multiplication), and pairs that share their first unit
    // together, since they read neighbouring rows of the lane table.
    std::sort(pairs_.begin(), pairs_.end(), [](const SlotPair& a, const SlotPair& b) {
      if ((a.count == 1) != (b.count == 1)) return a.count == 1;
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    singles_ = static_cast<int>(std::count_if(pairs_.begin(), pairs_.end(), [](const SlotPair& p) { return p.count == 1; }));
    slots_.resize(d + kSymLatin - kSymSpace + 1);
    rows_.resize(slots_.size());
    for (int s = kSymSpace; s <= kSymLatin; ++s) {
      // Filters do not move the ASCII classes, so their slots are set once here and ScoreLeaves
      // rewrites only the first d.
      slots_[d + s - kSymSpace] = 128 + s - kSymSpace;
      rows_[d + s - kSymSpace] = (128 + s - kSymSpace) * kUnitSlots;
    }
    progress_ = g_dProgress.load(std::memory_order_relaxed);
  }

  void Run() {
    // The sample's high bytes after the prefix: nothing at first.
    std::vector<unsigned char> mapped(sample_.highBytes.begin(), sample_.highBytes.end());
    int ids[kMaxDepth];
    Visit(ids, 0, mapped.data());
  }

 private:
  struct SlotPair {
    int first, second;
    float count;
  };

  void Visit(int* ids, int k, const unsigned char* mapped) {
    // The flag is polled once per prefix, so a stop takes effect after the current batch of last
    // filters at the latest.
    if (stopped_ || (stopped_ = RunOver())) return;
    ScoreLeaves(ids, k, mapped);
    // A prefix of three filters has just been scored with its fourth, so nothing deeper is left.
    if (k == kMaxDepth - 1) return;
    const int d = static_cast<int>(sample_.highBytes.size());
    // Each level has its own buffer: `mapped` belongs to the level above and must stay intact
    // while all the filters here are tried.
    std::vector<unsigned char>& next = levels_[k];
    next.resize(d);
    for (int f = 0; f < kTableCount; ++f) {
      if (!MayFollow(ids, k, f)) continue;
      const unsigned char* t = g_codePageTables[f];
      for (int i = 0; i < d; ++i) next[i] = mapped[i] >= 0x80 ? t[mapped[i] - 0x80] : mapped[i];
      ids[k] = f;
      Visit(ids, k + 1, next.data());
      if (stopped_) return;
    }
  }

  void ScoreLeaves(int* ids, int k, const unsigned char* mapped) {
    const int d = static_cast<int>(sample_.highBytes.size());
    for (int i = 0; i < d; ++i) {
      slots_[i] = SlotOfByte(mapped[i]);
      rows_[i] = slots_[i] * kUnitSlots;
    }
    Float4 acc[kVectors] = {};
    const SlotPair* p = pairs_.data();
    const SlotPair* singlesEnd = p + singles_;
    const SlotPair* end = p + pairs_.size();
    for (; p < singlesEnd; ++p) {
      const Float4* v = reinterpret_cast<const Float4*>(lanes_.v[rows_[p->first] + slots_[p->second]]);
      for (int q = 0; q < kVectors; ++q) acc[q] += v[q];
    }
    for (; p < end; ++p) {
      const Float4* v = reinterpret_cast<const Float4*>(lanes_.v[rows_[p->first] + slots_[p->second]]);
      const Float4 count = {p->count, p->count, p->count, p->count};
      for (int q = 0; q < kVectors; ++q) acc[q] += count * v[q];
    }
    alignas(16) float sum[kLanes];
    std::memcpy(sum, acc, sizeof sum);
    int generated = 0;
    // Read once for the batch. An Add below may raise the real floor, but MayEnter tests each
    // candidate again.
    const double floor = best_.Floor();
    for (int f = 0; f < kTableCount; ++f) {
      if (!MayFollow(ids, k, f)) continue;
      ++generated;
      if (sum[f] < floor && !chainScores_) continue;  // most chains end here
      ids[k] = f;
      // The walk has the first filter outermost, while the search order has the last one
      // outermost. Candidates therefore arrive out of order, and ties need the position looked up
      // here.
      const int order = orderBase_ + order_.index[k][SearchOrder::Key(ids, k + 1)];
      if (chainScores_) (*chainScores_)[order - orderBase_] = sum[f];
      if (!best_.MayEnter(sum[f], order)) continue;
      SmartCandidate c;
      for (int i = 0; i <= k; ++i) c.slots[i] = ids[i];
      c.count = k + 1;
      c.order = order;
      c.pairScore = sum[f];
      std::string key(d, '\0');
      const unsigned char* t = g_codePageTables[f];
      // The last filter is applied only for candidates that may enter. The bytes equal KeyOf on
      // the composed table, so a chain and a stored scheme that give the same text meet under one
      // key.
      for (int i = 0; i < d; ++i) key[i] = static_cast<char>(mapped[i] >= 0x80 ? t[mapped[i] - 0x80] : mapped[i]);
      best_.Add(std::move(c), std::move(key));
    }
    // Pruned chains are not counted, so a full run adds 211408 * 0.1 = 21140.8. The running total
    // is stored, not added, so nothing else should advance g_dProgress meanwhile.
    progress_ += kProgressPerChain * generated;
    g_dProgress.store(progress_, std::memory_order_relaxed);
  }

  const SmartSample& sample_;
  DistinctBest& best_;
  int orderBase_;
  std::vector<float>* chainScores_;
  const LaneTable& lanes_;
  const SearchOrder& order_;
  std::vector<SlotPair> pairs_;
  std::vector<int> slots_;
  std::vector<int> rows_;  // slot * kUnitSlots
  int singles_ = 0;        // pairs seen once, at the front of pairs_
  std::vector<unsigned char> levels_[kMaxDepth];  // the mapped bytes of each prefix length
  double progress_ = 0;
  bool stopped_ = false;
};

}  // namespace

const std::vector<SearchChain>& SearchChains() { return Order().chains; }

// Gives -1 for a chain that the search prunes; `depth` must be 1..4.
int SearchOrderIndex(const int* ids, int depth) { return Order().index[depth - 1][SearchOrder::Key(ids, depth)]; }

void ComposeHigh(unsigned char out[128], const int* ids, int count) {
  for (int i = 0; i < 128; ++i) {
    unsigned char b = static_cast<unsigned char>(0x80 + i);
    // Filters apply from first to last, and a byte that becomes ASCII is left alone by the rest. A
    // count of 0 gives the identity table.
    for (int k = 0; k < count; ++k)
      if (b >= 0x80) b = g_codePageTables[ids[k]][b - 0x80];
    out[i] = b;
  }
}

std::string SearchVariantOf(const int* ids, int count) {
  std::string variant;
  for (int i = 0; i < count; ++i) {
    variant += FilterCode(ids[i]);
    variant += ' ';
  }
  return variant;
}

std::vector<SmartCandidate> BestByPairs(const SmartSample& sample, const std::vector<SmartCandidate>& schemes,
                                        int keep, std::vector<float>* chainScores) {
  Order();
  // Chains not reached because of a stop keep the score 0.
  if (chainScores) chainScores->assign(kSearchChainCount, 0.0f);
  DistinctBest best(keep);
  AddSchemes(sample, schemes, best);
  // Chain positions start after the schemes, so on equal scores a stored scheme wins over a chain.
  if (!RunOver()) FastSearch(sample, best, static_cast<int>(schemes.size()), chainScores).Run();
  return best.Take();
}

std::vector<SmartCandidate> BestByPairsLiteral(const SmartSample& sample,
                                               const std::vector<SmartCandidate>& schemes, int keep) {
  const SearchOrder& order = Order();
  std::vector<SmartCandidate> all = schemes;
  for (size_t i = 0; i < all.size(); ++i) all[i].order = static_cast<int>(i);
  for (const SearchChain& chain : order.chains) {
    SmartCandidate c;
    std::copy(chain.ids, chain.ids + chain.depth, c.slots);
    c.count = chain.depth;
    // Gives the same numbering as the fast form: the number of schemes plus the chain's position.
    c.order = static_cast<int>(all.size());
    all.push_back(c);
  }
  std::unordered_set<std::string> seen;
  std::vector<SmartCandidate> distinct;
  unsigned char window[129];
  unsigned char source[129];
  for (int i = 0; i < 128; ++i) source[i] = static_cast<unsigned char>(0x80 + i);
  source[128] = 0;
  for (SmartCandidate& c : all) {
    ApplyChain(window, source, c.count, c.slots, 129, false);
    c.pairScore = PairScore(sample.pairs, window);
    // Candidates come in ascending order here, so the first one inserted for a key is the earliest
    // and needs no later replacement.
    if (seen.insert(KeyOf(sample, window)).second) distinct.push_back(c);
  }
  std::stable_sort(distinct.begin(), distinct.end(), Better);
  if (static_cast<int>(distinct.size()) > keep) distinct.resize(keep);
  return distinct;
}
