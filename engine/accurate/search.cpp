#include "engine/accurate/search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/threads/page_prefetch.h"
#include "engine/pages/published_tables.h"
#include "engine/accurate/search_lanes.h"
#include "engine/accurate/word_forms.h"
#include "engine/threads/thread_pool.h"
#include "engine/threads/thread_start.h"

namespace {

constexpr double kProgressOfSearch = 0.1 * kSearchChainCount;
constexpr int kMaxDepth = 4;
// Each wrong reading is undone by one published table, so three readings need three: deeper chains
// (81,920 more) repaired nothing more in the accuracy benchmark and gave short texts more wrong
// readings as well known as the right one.
constexpr int kPublishedDepth = 3;
// The same holds for this system's own tables: their 201,282 chains of four repaired nothing in the
// accuracy benchmark that the shorter ones miss, and lost a few short texts to readings as well
// known as the right one, for nine tenths of the search's time. The faithful search keeps them.
constexpr int kOwnDepth = 3;

using Float4 = float __attribute__((vector_size(16)));

// The published-table filters in the order of their ids.
std::vector<int> PublishedFilterIds() {
  std::vector<int> ids;
  for (int id = kFirstPublished; id < kByteTableCount; ++id) ids.push_back(id);
  return ids;
}

// Does byte `b` hold one of the 66 Russian letters in the page a published table reads (its code's
// first letter: d DOS 866, s ISO 8859-5, r KOI8-R, c Windows-1251, x Mac Cyrillic)?
bool IsLetterOfSource(int id, int b) {
  const char* at = std::strchr("dsrcx", FilterCode(id)[0]);
  if (!at) return false;
  const char32_t c = CharOfByte(kCyrillicPages[at - "dsrcx"], static_cast<unsigned char>(b));
  return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
}

// A family of filters searched together: its chains, their order, and the logP of a pair of unit
// slots after each filter, lane by lane (one lane per filter, padded to whole vectors of four).
struct Family {
  std::vector<int> ids;  // filter ids by place in the family
  std::vector<const unsigned char*> tables;
  int depth = 0;
  bool partsRules = false;     // this system's own tables: the faithful search's pruning
  std::vector<uint8_t> joins;  // published tables: g then f reads on its letters as one filter or none
  int lanes = 0;
  const float* lane = nullptr;  // [kUnitSlots * kUnitSlots][lanes], compiled in
  std::vector<int> index[kMaxDepth];  // place among the family's chains by Key, -1 for none
  int chainCount = 0;
  std::vector<SearchChain> chains;    // filter ids, when asked for (the search needs only the places)
  int orderBase = 0;                  // place of the first chain among AccurateChains()

  int Size() const { return static_cast<int>(ids.size()); }
  int Key(const int* places, int k) const {
    int key = 0;
    for (int i = k - 1; i >= 0; --i) key = key * Size() + places[i];
    return key;
  }
  // May the filter at place `f` follow the chain `places` of `k` filters?
  bool MayFollow(const int* places, int k, int f) const {
    if (partsRules) {
      const int id = ids[f];
      if (k >= 1 && ids[places[k - 1]] == g_inverseFilter[id]) return false;
      if (k >= 2 && ids[places[k - 2]] == g_closingFilter[id][ids[places[k - 1]]]) return false;
      return true;
    }
    return k == 0 || !joins[places[k - 1] * Size() + f];
  }

  // The filters and their lanes; the chains are made by BuildChains.
  void Prepare(std::vector<int> familyIds, int maxDepth, bool parts, const float* laneTable) {
    ids = std::move(familyIds);
    depth = ids.empty() ? 0 : maxDepth;
    partsRules = parts;
    for (int id : ids) tables.push_back(HighTableOf(id));
    lanes = LaneCount(Size());
    lane = laneTable;
  }

  void BuildChains(bool keepChains) {
    const int n = Size();
    if (!partsRules) {
      // Two published tables in a row whose letters come out as by one table (or none) add no
      // reading of their own: the single table, or the text as it stands, is tried anyway.
      joins.assign(n * n, 0);
      // Each source page's letters looked up once, not for every pair of tables.
      std::vector<std::vector<int>> letters(n);
      for (int g = 0; g < n; ++g)
        for (int b = 0x80; b < 256; ++b)
          if (IsLetterOfSource(ids[g], b)) letters[g].push_back(b);
      for (int g = 0; g < n; ++g)
        for (int f = 0; f < n; ++f) {
          auto lettersOf = [&](const unsigned char* t1, const unsigned char* t2, int b) {
            const unsigned char x = t1 ? t1[b - 0x80] : static_cast<unsigned char>(b);
            return x >= 0x80 && t2 ? t2[x - 0x80] : x;
          };
          bool same = true;  // as the text stands
          for (size_t i = 0; i < letters[g].size() && same; ++i)
            same = lettersOf(tables[g], tables[f], letters[g][i]) == letters[g][i];
          for (int h = 0; h < n && !same; ++h) {
            same = true;
            for (size_t i = 0; i < letters[g].size() && same; ++i)
              same = lettersOf(tables[g], tables[f], letters[g][i]) == tables[h][letters[g][i] - 0x80];
          }
          joins[g * n + f] = same;
        }
    }
    // The chains in the faithful search's order: by depth, then with the filter applied last
    // changing slowest and the first fastest.
    int size = 1;
    for (int d = 0; d < kMaxDepth; ++d) index[d].assign(d < depth ? (size *= n) : 0, -1);
    // Whether a filter may follow depends on the one or two before it only: both looked up once.
    std::vector<char> follows2(static_cast<size_t>(n) * n), follows3(static_cast<size_t>(n) * n * n);
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        const int pair[2] = {a, b};
        follows2[a * n + b] = MayFollow(pair, 1, b);
        for (int c = 0; c < n; ++c) follows3[(a * n + b) * n + c] = MayFollow(pair, 2, c);
      }
    for (int d = 1; d <= depth; ++d) {
      const int keys = static_cast<int>(index[d - 1].size());
      int places[kMaxDepth] = {};
      for (int key = 0; key < keys; ++key) {
        if (key > 0)  // the next key's places: the first filter counts fastest
          for (int i = 0; i < d && ++places[i] == n; ++i) places[i] = 0;
        bool ok = d < 2 || follows2[places[0] * n + places[1]];
        for (int i = 2; i < d && ok; ++i) ok = follows3[(places[i - 2] * n + places[i - 1]) * n + places[i]];
        if (!ok) continue;
        index[d - 1][key] = chainCount++;
        if (!keepChains) continue;
        SearchChain c{{0, 0, 0, 0}, d};
        for (int i = 0; i < d; ++i) c.ids[i] = ids[places[i]];
        chains.push_back(c);
      }
    }
  }
};

// Needs the detection tables (InitDetectionTables, at start-up).
std::vector<int> OwnFilterIds() {
  std::vector<int> own(kTableCount);
  for (int f = 0; f < kTableCount; ++f) own[f] = f;
  return own;
}

struct Families {
  Family parts, published;
  std::vector<SearchChain> all;  // when asked for
  int chainCount = 0;
  explicit Families(bool keepChains) {
    parts.Prepare(OwnFilterIds(), kOwnDepth, true, OwnSearchLanes());
    published.Prepare(PublishedFilterIds(), kPublishedDepth, false, PublishedSearchLanes());
    ParallelFor(2, [&](int task) { (task == 0 ? parts : published).BuildChains(keepChains); });
    published.orderBase = parts.chainCount;
    chainCount = parts.chainCount + published.chainCount;
    if (!keepChains) return;
    all = parts.chains;
    all.insert(all.end(), published.chains.begin(), published.chains.end());
  }
  const Family* begin() const { return &parts; }
  const Family* end() const { return &published + 1; }
};

const Families& TheFamilies() {
  static const std::unique_ptr<Families> families = std::make_unique<Families>(false);
  return *families;
}

// Of the candidates that give one text, the one that stands for it: a stored scheme, else the
// shortest chain, then the first the search meets (the prior of the ranking favours short chains, so
// the text must not come with a longer chain than it needs).
struct Precedence {
  int schemes = 0;
  template <class C>
  int Depth(const C& c) const { return c.order < schemes ? 0 : c.count; }
  bool operator()(int depthA, int orderA, int depthB, int orderB) const {
    return depthA != depthB ? depthA < depthB : orderA < orderB;
  }
  template <class C>
  bool operator()(const C& a, const C& b) const {
    return (*this)(Depth(a), a.order, Depth(b), b.order);
  }
  // Higher pair score first, then precedence.
  template <class C>
  bool Better(const C& a, const C& b) const {
    return a.pairScore > b.pairScore || (a.pairScore == b.pairScore && (*this)(a, b));
  }
  // The order of the list: as Better, except that of two readings that score alike, and so differ
  // only in bytes the scores do not see, one through the published tables comes first (it moves them
  // as the pages do), after any stored scheme.
  template <class C>
  bool Listed(const C& a, const C& b) const {
    if (a.pairScore != b.pairScore) return a.pairScore > b.pairScore;
    const bool storedA = a.order < schemes, storedB = b.order < schemes;
    if (storedA != storedB) return storedA;
    const bool publishedA = !storedA && a.count > 0 && IsPublishedTable(a.slots[0]);
    const bool publishedB = !storedB && b.count > 0 && IsPublishedTable(b.slots[0]);
    if (publishedA != publishedB) return publishedA;
    return (*this)(a, b);
  }
};

// A candidate as the search keeps it: a fifth of a AccurateCandidate, so that the sets of the best stay
// in a few pages. A stored scheme is known by its order and taken back whole at the end.
struct Found {
  double pairScore = 0;
  int order = 0;
  int8_t count = 0;
  int8_t slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
};

// The best `keep` candidates with distinct keys (recoded sample bytes), each key with the candidate of
// highest precedence. Since equal keys give equal scores, this is the best `keep` keys by (score,
// precedence of their best candidate), whatever the order in which the candidates come: sets of
// separate parts of the search merge exactly. Its room is taken once: the walk's threads would
// otherwise queue for the allocator's lock on every candidate.
class DistinctBest {
 public:
  // Up to `room` candidates (at least twice `keep`) are taken before the worst are let go.
  DistinctBest(int keep, int schemes, int keyLength, int room = 0)
      : keep_(std::max(1, keep)), room_(std::max(2 * keep_, room)), keyLength_(keyLength) {
    precedence_.schemes = schemes;
    entries_.reserve(room_);
    own_.reset(new unsigned char[static_cast<size_t>(room_) * keyLength_ + 1]);  // touched as filled
    keyAt_.reserve(room_);
    hashes_.reserve(room_);
    int capacity = 4;
    while (capacity < 2 * room_) capacity *= 2;
    table_.assign(capacity, -1);
  }
  int Size() const { return static_cast<int>(entries_.size()); }
  // Lets go of all but the best `keep`.
  void Trim() { Prune(); }

  // No candidate scoring below this can enter.
  double Floor() const { return full_ ? worst_.pairScore : -std::numeric_limits<double>::infinity(); }
  bool MayEnter(double score, int depth, int order) const {
    return !full_ || score > worst_.pairScore ||
           (score == worst_.pairScore && precedence_(depth, order, precedence_.Depth(worst_), worst_.order));
  }
  // `key` is copied, or only pointed to where `lent` (it must then outlive this set).
  void Add(Found c, const unsigned char* key, bool lent = false) { Add(std::move(c), key, lent, HashOf(key)); }
  // Everything kept goes into `other`, which borrows the keys: this set must outlive it.
  void MoveInto(DistinctBest& other) {
    for (size_t i = 0; i < entries_.size(); ++i)
      other.Add(std::move(entries_[i]), KeyAt(static_cast<int>(i)), true, hashes_[i]);
  }

  // The kept candidates best first, stored schemes taken back from `schemes`.
  std::vector<AccurateCandidate> Take(const std::vector<AccurateCandidate>& schemes) {
    Prune();
    std::sort(entries_.begin(), entries_.end(), [&](const Found& a, const Found& b) { return precedence_.Listed(a, b); });
    std::vector<AccurateCandidate> taken;
    taken.reserve(entries_.size());
    for (const Found& f : entries_) {
      AccurateCandidate c;
      if (f.order < static_cast<int>(schemes.size())) {
        c = schemes[f.order];
      } else {
        c.count = f.count;
        std::copy(f.slots, f.slots + kChainSlots, c.slots);
      }
      c.order = f.order;
      c.pairScore = f.pairScore;
      taken.push_back(std::move(c));
    }
    return taken;
  }

 private:
  void Add(Found c, const unsigned char* key, bool lent, uint64_t hash) {
    if (!MayEnter(c.pairScore, precedence_.Depth(c), c.order)) return;
    const size_t mask = table_.size() - 1;
    size_t at = hash & mask;
    for (; table_[at] >= 0; at = (at + 1) & mask) {
      const int e = table_[at];
      if (hashes_[e] == hash && (keyLength_ == 0 || std::memcmp(KeyAt(e), key, keyLength_) == 0)) {
        if (precedence_(c, entries_[e])) entries_[e] = std::move(c);  // same text, same score
        return;
      }
    }
    const int e = static_cast<int>(entries_.size());
    table_[at] = e;
    entries_.push_back(std::move(c));
    if (!lent) key = static_cast<const unsigned char*>(std::memcpy(OwnKey(e), key, keyLength_));
    keyAt_.push_back(key);
    hashes_.push_back(hash);
    if (static_cast<int>(entries_.size()) >= room_) Prune();
  }

  const unsigned char* KeyAt(int e) const { return keyAt_[e]; }
  unsigned char* OwnKey(int e) const { return own_.get() + static_cast<size_t>(e) * keyLength_; }
  uint64_t HashOf(const unsigned char* key) const {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(keyLength_);
    int i = 0;
    for (; i + 8 <= keyLength_; i += 8) {
      uint64_t word;
      std::memcpy(&word, key + i, 8);
      h = (h ^ word) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    for (; i < keyLength_; ++i) h = (h ^ key[i]) * 0x100000001B3ull;
    return h ^ (h >> 29);
  }

  void Prune() {
    if (static_cast<int>(entries_.size()) <= keep_) return;
    std::vector<int> pos(entries_.size());
    for (size_t i = 0; i < pos.size(); ++i) pos[i] = static_cast<int>(i);
    std::nth_element(pos.begin(), pos.begin() + keep_ - 1, pos.end(),
                     [&](int a, int b) { return precedence_.Better(entries_[a], entries_[b]); });
    pos.resize(keep_);
    // Moved down in place, in their order, so that no room is taken anew.
    std::sort(pos.begin(), pos.end());
    std::fill(table_.begin(), table_.end(), -1);
    const size_t mask = table_.size() - 1;
    for (int j = 0; j < keep_; ++j) {
      const int p = pos[j];
      entries_[j] = std::move(entries_[p]);
      hashes_[j] = hashes_[p];
      const unsigned char* key = keyAt_[p];
      if (key == OwnKey(p)) key = static_cast<const unsigned char*>(std::memmove(OwnKey(j), key, keyLength_));
      keyAt_[j] = key;
      size_t at = hashes_[j] & mask;
      while (table_[at] >= 0) at = (at + 1) & mask;
      table_[at] = j;
    }
    entries_.resize(keep_);
    hashes_.resize(keep_);
    keyAt_.resize(keep_);
    worst_ = *std::max_element(entries_.begin(), entries_.end(), [&](const Found& a, const Found& b) {
      return precedence_.Better(a, b);
    });
    full_ = true;
  }

  int keep_;
  int room_;
  int keyLength_;
  Precedence precedence_;
  bool full_ = false;
  Found worst_;
  std::vector<Found> entries_;
  std::unique_ptr<unsigned char[]> own_;  // keyLength_ bytes for each place, for copied keys
  std::vector<const unsigned char*> keyAt_;  // each entry's key, copied into own_ or lent
  std::vector<uint64_t> hashes_;             // of each entry's key
  std::vector<int> table_;           // entries by hash, open addressing, -1 for none
};

// A reading's key: what the table makes of the sample's high bytes, then of the source's others.
std::string KeyOf(const AccurateSample& sample, const unsigned char* table) {
  std::string key;
  key.reserve(sample.highBytes.size() + sample.otherHighBytes.size());
  for (uint8_t b : sample.highBytes) key += static_cast<char>(table[b - 0x80]);
  for (uint8_t b : sample.otherHighBytes) key += static_cast<char>(table[b - 0x80]);
  return key;
}

int KeyLength(const AccurateSample& sample) {
  return static_cast<int>(sample.highBytes.size() + sample.otherHighBytes.size());
}

void AddSchemes(const AccurateSample& sample, const std::vector<AccurateCandidate>& schemes, DistinctBest& best) {
  // Scored over the pool (a user may keep thousands), then added in their order.
  const int n = static_cast<int>(schemes.size());
  const size_t length = static_cast<size_t>(KeyLength(sample));
  std::vector<double> scores(n);
  std::vector<unsigned char> keys(n * length);
  constexpr int kSchemesPerTask = 64;
  ParallelFor((n + kSchemesPerTask - 1) / kSchemesPerTask, [&](int task) {
    for (int i = task * kSchemesPerTask; i < std::min(n, (task + 1) * kSchemesPerTask); ++i) {
      unsigned char table[128];
      ComposeHigh(table, schemes[i].slots, schemes[i].count);
      scores[i] = PairScore(sample.pairs, table);
      const std::string key = KeyOf(sample, table);
      std::copy(key.begin(), key.end(), keys.begin() + static_cast<std::ptrdiff_t>(i * length));
    }
  });
  for (int i = 0; i < n; ++i) {
    Found c;
    c.order = i;
    c.count = static_cast<int8_t>(schemes[i].count);
    c.pairScore = scores[i];
    best.Add(c, keys.data() + i * length);  // copied
  }
}

// The sample's unit pairs as slots: the i-th distinct high byte is slot i, the ASCII classes follow.
struct SlotPair {
  int first, second;
  float count;
};
struct SamplePairs {
  std::vector<SlotPair> pairs;  // pairs seen once first
  int singles = 0;
  explicit SamplePairs(const AccurateSample& sample) {
    const int d = static_cast<int>(sample.highBytes.size());
    int slotOfUnit[256];
    for (int i = 0; i < d; ++i) slotOfUnit[sample.highBytes[i]] = i;
    for (int s = kSymSpace; s <= kSymLatin; ++s) slotOfUnit[s] = d + s - kSymSpace;
    for (const UnitPair& p : sample.pairs) pairs.push_back({slotOfUnit[p.first], slotOfUnit[p.second], p.count});
    // Pairs seen once first (they need no multiplication), and pairs that share their first unit
    // together, since they read neighbouring rows of the lane table.
    std::sort(pairs.begin(), pairs.end(), [](const SlotPair& a, const SlotPair& b) {
      if ((a.count == 1) != (b.count == 1)) return a.count == 1;
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    singles = static_cast<int>(std::count_if(pairs.begin(), pairs.end(), [](const SlotPair& p) { return p.count == 1; }));
  }
};

// What the parts of one search share: the chains scored so far, for the progress, and the highest
// floor of any part's best. A part's floor is its `keep`-th best score, and the whole search's is at
// least that, so no part need look at a chain below the highest: what the merge keeps is the same
// whichever part raised it first.
// Shared by the search's threads: each field that they write has a cache line of its own, so that
// a write by one does not take the line of what the others read.
struct SearchProgress {
  alignas(64) std::atomic<long> chains{0};
  alignas(64) double start = 0;
  double perChain = 0;
  RunControl* control = nullptr;  // the run's stop and progress (none: the search runs to its end)
  alignas(64) std::atomic<double> floor{-std::numeric_limits<double>::infinity()};
  bool Stopped() const { return control && control->Stopped(); }
  void Add(int generated) {
    const long done = chains.fetch_add(generated, std::memory_order_relaxed) + generated;
    if (control) control->progress.store(start + done * perChain, std::memory_order_relaxed);
  }
  void Raise(double partFloor) {
    double now = floor.load(std::memory_order_relaxed);
    while (partFloor > now && !floor.compare_exchange_weak(now, partFloor, std::memory_order_relaxed)) {
    }
  }
};

// One part of the fast search: a depth-first walk over the prefixes of one family's chains (their
// first filters) below a given start; at each prefix the pair histogram is carried through the prefix
// once and scored for every last filter of the family together.
template <int kVectors>
class Walk {
 public:
  Walk(const AccurateSample& sample, const SamplePairs& pairs, const Family& family, DistinctBest& best,
       int schemes, std::vector<float>* chainScores, SearchProgress& progress)
      : sample_(sample), pairs_(pairs), family_(family), best_(best), orderBase_(schemes + family.orderBase),
        chainScores_(chainScores), progress_(progress) {
    const int d = static_cast<int>(sample.highBytes.size());
    slots_.resize(d + kSymLatin - kSymSpace + 1);
    key_.resize(d + sample.otherHighBytes.size());
    rows_.resize(slots_.size());
    for (int s = kSymSpace; s <= kSymLatin; ++s) {
      slots_[d + s - kSymSpace] = 128 + s - kSymSpace;
      rows_[d + s - kSymSpace] = (128 + s - kSymSpace) * kUnitSlots;
    }
  }

  ~Walk() { Flush(); }

  // The chains of one filter (`first` -1), or every chain that begins with the filter at `first`.
  void Run(int first) {
    // The sample's high bytes (scored) and then the source's others (only told apart).
    std::vector<unsigned char> mapped(sample_.highBytes.begin(), sample_.highBytes.end());
    mapped.insert(mapped.end(), sample_.otherHighBytes.begin(), sample_.otherHighBytes.end());
    int places[kMaxDepth];
    if (first < 0) {
      if (!progress_.Stopped()) ScoreLeaves(places, 0, mapped.data());
      return;
    }
    places[0] = first;
    std::vector<unsigned char> next(mapped.size());
    Map(family_.tables[first], mapped.data(), next.data());
    Visit(places, 1, next.data());
  }

 private:
  void Map(const unsigned char* t, const unsigned char* from, unsigned char* to) const {
    const size_t n = key_.size();
    for (size_t i = 0; i < n; ++i) to[i] = from[i] >= 0x80 ? t[from[i] - 0x80] : from[i];
  }

  void Visit(int* places, int k, const unsigned char* mapped) {
    if (stopped_ || (stopped_ = progress_.Stopped())) return;
    ScoreLeaves(places, k, mapped);
    if (k == family_.depth - 1) return;
    std::vector<unsigned char>& next = levels_[k];
    next.resize(key_.size());
    for (int f = 0; f < family_.Size(); ++f) {
      if (!family_.MayFollow(places, k, f)) continue;
      Map(family_.tables[f], mapped, next.data());
      places[k] = f;
      Visit(places, k + 1, next.data());
      if (stopped_) return;
    }
  }

  void ScoreLeaves(int* places, int k, const unsigned char* mapped) {
    const int d = static_cast<int>(sample_.highBytes.size());
    for (int i = 0; i < d; ++i) {
      slots_[i] = SlotOfByte(mapped[i]);
      rows_[i] = slots_[i] * kUnitSlots;
    }
    constexpr int lanes = 4 * kVectors;
    const float* lane = family_.lane;
    Float4 acc[kVectors] = {};
    const SlotPair* p = pairs_.pairs.data();
    const SlotPair* singlesEnd = p + pairs_.singles;
    const SlotPair* end = p + pairs_.pairs.size();
    for (; p < singlesEnd; ++p) {
      const Float4* v = reinterpret_cast<const Float4*>(lane + (rows_[p->first] + slots_[p->second]) * lanes);
      for (int q = 0; q < kVectors; ++q) acc[q] += v[q];
    }
    for (; p < end; ++p) {
      const Float4* v = reinterpret_cast<const Float4*>(lane + (rows_[p->first] + slots_[p->second]) * lanes);
      const Float4 count = {p->count, p->count, p->count, p->count};
      for (int q = 0; q < kVectors; ++q) acc[q] += count * v[q];
    }
    alignas(16) float sum[lanes];
    std::memcpy(sum, acc, sizeof sum);
    int generated = 0;
    const double floor = std::max(best_.Floor(), progress_.floor.load(std::memory_order_relaxed));
    for (int f = 0; f < family_.Size(); ++f) {
      if (!family_.MayFollow(places, k, f)) continue;
      ++generated;
      if (sum[f] < floor && !chainScores_) continue;  // most chains end here
      places[k] = f;
      const int place = family_.index[k][family_.Key(places, k + 1)];
      const int order = orderBase_ + place;
      if (chainScores_) (*chainScores_)[family_.orderBase + place] = sum[f];
      if (!best_.MayEnter(sum[f], k + 1, order)) continue;
      Found c;
      for (int i = 0; i <= k && i < kMaxDepth; ++i) c.slots[i] = static_cast<int8_t>(family_.ids[places[i]]);
      c.count = static_cast<int8_t>(k + 1);
      c.order = order;
      c.pairScore = sum[f];
      const unsigned char* t = family_.tables[f];
      for (size_t i = 0; i < key_.size(); ++i) key_[i] = mapped[i] >= 0x80 ? t[mapped[i] - 0x80] : mapped[i];
      best_.Add(c, key_.data());
    }
    // The shared progress and floor are written now and then, not at every prefix.
    pending_ += generated;
    if (pending_ >= kProgressStep) Flush();
    if (best_.Floor() > raised_) {
      raised_ = best_.Floor();
      progress_.Raise(raised_);
    }
  }

  static constexpr int kProgressStep = 2048;  // chains
  void Flush() {
    if (pending_ > 0) progress_.Add(pending_);
    pending_ = 0;
  }

  const AccurateSample& sample_;
  const SamplePairs& pairs_;
  const Family& family_;
  DistinctBest& best_;
  int orderBase_;
  std::vector<float>* chainScores_;
  SearchProgress& progress_;
  std::vector<int> slots_;
  std::vector<int> rows_;  // slot * kUnitSlots
  std::vector<unsigned char> levels_[kMaxDepth];  // the mapped bytes of each prefix length
  std::vector<unsigned char> key_;                // a leaf's recoded sample bytes
  bool stopped_ = false;
  int pending_ = 0;  // chains scored and not yet counted in progress_
  double raised_ = -std::numeric_limits<double>::infinity();  // the floor last given to progress_
};

void RunPart(const AccurateSample& sample, const SamplePairs& pairs, const Family& family, int first,
             DistinctBest& best, int schemes, std::vector<float>* chainScores, SearchProgress& progress) {
  // The families have 22 and 20 filters; a wider one would need its own case here.
  switch (family.lanes / 4) {
    case 5: Walk<5>(sample, pairs, family, best, schemes, chainScores, progress).Run(first); break;
    case 6: Walk<6>(sample, pairs, family, best, schemes, chainScores, progress).Run(first); break;
    default: break;
  }
}

// The faithful search's chains of this system's tables, to four filters.
const Family& FaithfulFamily() {
  static const std::unique_ptr<Family> family = [] {
    auto f = std::make_unique<Family>();
    f->Prepare(OwnFilterIds(), kMaxDepth, true, OwnSearchLanes());
    f->BuildChains(true);
    return f;
  }();
  return *family;
}

}  // namespace

const std::vector<SearchChain>& SearchChains() { return FaithfulFamily().chains; }

const std::vector<SearchChain>& AccurateChains() {
  static const std::unique_ptr<Families> listed = std::make_unique<Families>(true);
  return listed->all;
}

int SearchOrderIndex(const int* ids, int depth) { return FaithfulFamily().index[depth - 1][FaithfulFamily().Key(ids, depth)]; }

const unsigned char* HighTableOf(int id) { return ByteTable(id); }

bool AnySearchChainWriting(const std::vector<std::pair<unsigned char, unsigned char>>& wanted,
                           const std::function<bool(const int* ids, int depth)>& test) {
  // The bytes asked about, each with the bytes wanted for it.
  std::vector<unsigned char> from;
  std::vector<std::array<bool, 256>> wants;
  for (const auto& [b, to] : wanted) {
    const size_t at = static_cast<size_t>(std::find(from.begin(), from.end(), b) - from.begin());
    if (at == from.size()) {
      from.push_back(b);
      wants.emplace_back().fill(false);
    }
    wants[at][to] = true;
  }
  // The chains grow one filter at a time, the bytes asked about carried through each: a chain is
  // tried only where it writes a wanted byte.
  struct Walk {
    const std::vector<std::array<bool, 256>>& wants;
    const std::function<bool(const int*, int)>& test;
    int first = 0, count = 0, depth = 0;
    int ids[kMaxDepth] = {};
    const unsigned char* tables[kByteTableCount] = {};
    bool Start(const unsigned char* bytes, size_t n) {
      for (int place = 0; place < count; ++place) tables[place] = HighTableOf(first + place);
      return From(0, bytes, n);
    }
    bool From(int d, const unsigned char* bytes, size_t n) {
      unsigned char next[128];
      for (int place = 0; place < count; ++place) {
        ids[d] = first + place;
        const unsigned char* table = tables[place];
        bool writes = false;
        for (size_t i = 0; i < n; ++i) {
          next[i] = bytes[i] >= 0x80 ? table[bytes[i] - 0x80] : bytes[i];
          writes = writes || wants[i][next[i]];
        }
        if (writes && test(ids, d + 1)) return true;
        if (d + 1 < depth && d + 1 < kMaxDepth && From(d + 1, next, n)) return true;
      }
      return false;
    }
  };
  Walk own{wants, test, 0, kTableCount, kOwnDepth};
  Walk published{wants, test, kFirstPublished, kPublishedCount, kPublishedDepth};
  return !from.empty() && (own.Start(from.data(), from.size()) || published.Start(from.data(), from.size()));
}

namespace {

// Each byte table over all 256 bytes, those below 0x80 left as they are: a chain's later filters then
// look every byte up without asking first whether an earlier one took it out of the high half.
using WholeTable = std::array<unsigned char, 256>;
const std::array<WholeTable, kByteTableCount>& WholeTables() {
  static const std::array<WholeTable, kByteTableCount> tables = [] {
    std::array<WholeTable, kByteTableCount> t{};
    for (int id = 0; id < kByteTableCount; ++id) {
      for (int b = 0; b < 0x80; ++b) t[id][b] = static_cast<unsigned char>(b);
      std::memcpy(t[id].data() + 0x80, HighTableOf(id), 128);
    }
    return t;
  }();
  return tables;
}

}  // namespace

void ComposeHigh(unsigned char out[128], const int* ids, int count) {
  if (count <= 0) {
    for (int i = 0; i < 128; ++i) out[i] = static_cast<unsigned char>(0x80 + i);
    return;
  }
  std::memcpy(out, HighTableOf(ids[0]), 128);  // the first filter reads every high byte
  const std::array<WholeTable, kByteTableCount>& whole = WholeTables();
  for (int k = 1; k < count; ++k) {
    const unsigned char* table = whole[static_cast<size_t>(ids[k])].data();  // once per filter, not per byte
    for (int i = 0; i < 128; ++i) out[i] = table[out[i]];
  }
}

unsigned char ComposedByte(const int* ids, int count, unsigned char b) {
  if (count <= 0) return b;
  unsigned char x = HighTableOf(ids[0])[b - 0x80];
  const std::array<WholeTable, kByteTableCount>& whole = WholeTables();
  for (int k = 1; k < count; ++k) x = whole[static_cast<size_t>(ids[k])][x];
  return x;
}

std::string SearchVariantOf(const int* ids, int count) {
  std::string variant;
  for (int i = 0; i < count; ++i) {
    variant += FilterCode(ids[i]);
    variant += ' ';
  }
  return variant;
}

std::vector<AccurateCandidate> BestByPairs(const AccurateSample& sample, const std::vector<AccurateCandidate>& schemes,
                                        int keep, std::vector<float>* chainScores, const AsideWork* aside,
                                        RunControl* control) {
  const int asides = aside ? aside->count : 0;
  const Families& families = TheFamilies();
  if (chainScores) chainScores->assign(families.chainCount, 0.0f);
  const int stored = static_cast<int>(schemes.size());
  if (control && control->Stopped()) {
    if (aside) ParallelFor(asides, aside->task);
    DistinctBest best(keep, stored, KeyLength(sample));
    AddSchemes(sample, schemes, best);
    return best.Take(schemes);
  }
  // The parts: for each family, its single filters, then the chains of each first filter.
  struct Part {
    const Family* family;
    int first;
  };
  std::vector<Part> parts;
  for (const Family& family : families) {
    if (family.Size() == 0) continue;
    parts.push_back({&family, -1});
    for (int f = 0; f < family.Size(); ++f) parts.push_back({&family, f});
  }
  const SamplePairs pairs(sample);
  SearchProgress progress;
  progress.perChain = kProgressOfSearch / static_cast<double>(families.chainCount);
  progress.control = control;
  progress.start = control ? control->progress.load(std::memory_order_relaxed) : 0.0;
  // One set of the best for each thread, which takes the parts one by one as it gets to them: fewer
  // sets to merge than parts, and each of them a floor that rises over all its parts.
  const int sets = std::max(1, std::min(static_cast<int>(parts.size()), PoolWidthNow()));
  std::atomic<int> nextPart{0};
  std::vector<std::unique_ptr<DistinctBest>> found(sets);
  // A thread that is done leaves its set for the next one to finish, or merges the set left there
  // into its own and tries again: the sets are merged while the others still work, in whatever order
  // they finish (the result does not depend on it, see DistinctBest), and one is left at the end.
  // A merged set borrows the keys of the other: all of them live until the end.
  std::mutex leftMutex;
  DistinctBest* left = nullptr;
  ParallelFor(asides + sets, [&](int task) {
    if (task < asides) {
      aside->task(task);
      return;
    }
    const int t = task - asides;
    found[t] = std::make_unique<DistinctBest>(keep, stored, KeyLength(sample));
    DistinctBest& mine = *found[t];
    for (int i; (i = nextPart.fetch_add(1, std::memory_order_relaxed)) < static_cast<int>(parts.size());)
      RunPart(sample, pairs, *parts[i].family, parts[i].first, mine, stored, chainScores, progress);
    mine.Trim();
    for (;;) {
      DistinctBest* other;
      {
        std::lock_guard<std::mutex> lock(leftMutex);
        if (!left) {
          left = &mine;
          return;
        }
        other = left;
        left = nullptr;
      }
      other->MoveInto(mine);
      mine.Trim();
    }
  });
  DistinctBest best(keep, stored, KeyLength(sample), stored + keep + 1);
  AddSchemes(sample, schemes, best);
  if (left) left->MoveInto(best);
  if (control && !control->Stopped())
    control->progress.store(progress.start + kProgressOfSearch, std::memory_order_relaxed);
  return best.Take(schemes);
}

std::vector<AccurateCandidate> BestByPairsLiteral(const AccurateSample& sample,
                                               const std::vector<AccurateCandidate>& schemes, int keep) {
  std::vector<AccurateCandidate> all = schemes;
  for (size_t i = 0; i < all.size(); ++i) all[i].order = static_cast<int>(i);
  for (const SearchChain& chain : AccurateChains()) {
    AccurateCandidate c;
    std::copy(chain.ids, chain.ids + chain.depth, c.slots);
    c.count = chain.depth;
    c.order = static_cast<int>(all.size());
    all.push_back(c);
  }
  Precedence precedence{static_cast<int>(schemes.size())};
  std::unordered_map<std::string, size_t> seen;
  std::vector<AccurateCandidate> distinct;
  unsigned char window[129];
  unsigned char source[129];
  for (int i = 0; i < 128; ++i) source[i] = static_cast<unsigned char>(0x80 + i);
  source[128] = 0;
  for (AccurateCandidate& c : all) {
    ApplyChain(window, source, c.count, c.slots, 129, false, 0, 0);  // byte tables only
    c.pairScore = PairScore(sample.pairs, window);
    const auto [at, fresh] = seen.emplace(KeyOf(sample, window), distinct.size());
    if (fresh) distinct.push_back(c);
    else if (precedence(c, distinct[at->second])) distinct[at->second] = c;
  }
  std::stable_sort(distinct.begin(), distinct.end(),
                   [&](const AccurateCandidate& a, const AccurateCandidate& b) { return precedence.Better(a, b); });
  if (static_cast<int>(distinct.size()) > keep) distinct.resize(keep);
  std::stable_sort(distinct.begin(), distinct.end(),
                   [&](const AccurateCandidate& a, const AccurateCandidate& b) { return precedence.Listed(a, b); });
  return distinct;
}

namespace {

// Whether the process's warm-up is to make the places of the chains: 0 not told yet, 1 yes, 2 no.
struct ChainsTold {
  std::mutex mutex;
  std::condition_variable changed;
  int answer = 0;
};

ChainsTold& TheChainsTold() {
  static ChainsTold* told = new ChainsTold;  // never destroyed: a warm-up may wait on it at exit
  return *told;
}

}  // namespace

SearchWarmUp::SearchWarmUp(bool untilTold) {
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;  // once per process
  // No thread of the pool is started here: a run starts those its jobs are worth.
  // Out of memory here is left to the run: what failed is made again on its first use, on the
  // caller's thread, which meets the same shortage there and reports it.
  try {
    ChainsTold* told = untilTold ? &TheChainsTold() : nullptr;
    started_ = StartThreadNow(&thread_, nullptr, [told] {
                 try {
                   const PoolWidth alone(1);  // beside the caller's reading, on this thread only
                   InitDetectionTables();
                   // The dictionary's pages mapped now, by one thread, rather than by every thread
                   // of the search at once, which would queue them for the same page locks.
                   PrefetchWordForms();
                   // And the lane tables' likewise: they are the letter model the search reads, made
                   // at build time, and need nothing of the chains; not where no search is to come.
                   if (told) {
                     std::lock_guard<std::mutex> lock(told->mutex);
                     if (told->answer == 2) return;
                   }
                   PrefetchPages(OwnSearchLanes(), sizeof(float) * kUnitSlots * kUnitSlots * LaneCount(kTableCount));
                   PrefetchPages(PublishedSearchLanes(),
                                 sizeof(float) * kUnitSlots * kUnitSlots * LaneCount(kPublishedCount));
                   if (told) {
                     std::unique_lock<std::mutex> lock(told->mutex);
                     told->changed.wait(lock, [told] { return told->answer != 0; });
                     if (told->answer != 1) return;
                   }
                   TheFamilies();
                 } catch (const std::bad_alloc&) {
                 }
               }) == 0;
    waits_ = started_ && untilTold;
  } catch (const std::bad_alloc&) {
  }
}

void SearchWarmUp::MakeChains(bool wanted) {
  ChainsTold& told = TheChainsTold();
  {
    std::lock_guard<std::mutex> lock(told.mutex);
    if (told.answer == 0) told.answer = wanted ? 1 : 2;
  }
  told.changed.notify_one();
}

SearchWarmUp::~SearchWarmUp() {
  if (waits_) MakeChains(false);
  if (started_) pthread_join(thread_, nullptr);
}
