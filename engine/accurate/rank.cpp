#include "engine/accurate/rank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/pages/filters.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/exact.h"
#include "engine/threads/thread_pool.h"

namespace {

constexpr int kExactMin = 48;
constexpr int kExactMax = 1024;
constexpr int kExactWordBudget = 12288;
// A candidate's own work in the exact stage (its table, its letter pairs, its near-duplicate check),
// as measured beside the look-up of its words: about twelve of them. The stage's work is bounded by
// that of the widest list on a text of two words, so that a short text costs no more than a page.
constexpr int kExactCandidateWork = 12;
constexpr int kExactWorkBudget = kExactMax * (2 + kExactCandidateWork);

// The list's order: the share of known letters (every word of the sample, weighted by how its case
// fits), with the letter model's score per pair (the full model, so a reading that shows « » — and ё as
// they are beats one that shows other signs there) and the chain's prior, and the words' mean log
// frequency at a small weight; then the shorter chain, then the search order.
// The prior of a chain: every depth equally likely, and the chains of one depth alike, so a long chain
// needs more evidence (a text read wrongly once is far commoner than one read wrongly three times, and
// a short text often has a long chain that gives other words as well known: "Это рано встаёт" for
// "Кто рано встаёт"). It weighs in the letter model's units, at its full weight where the dictionary
// knows few of the text's words (names: the letters and the chain are all there is to go by), at half
// of it where the dictionary knows them all, so that there a known word of four letters outweighs the
// difference between one wrong reading and three ("Есть люди" beats "Усть люди"). Stored schemes
// count as single filters.
// (The weights are RankWeights' defaults: 0.3 for the letter model, 0.02 for the words' frequency,
// 4.0 for the prior.)

// Chains of each depth the search scores in both families.
constexpr double kChainsAtDepth[5] = {42, 42, 462 + 320, 9642 + 5120, 201282};

double LogPrior(const AccurateCandidate& c, int schemes) {
  const int depth = c.order < schemes ? 1 : c.count;
  return -std::log(kChainsAtDepth[std::clamp(depth, 1, 4)]);
}

struct RanksAbove {
  int pairs;
  int schemes;
  double bestKnown;  // the highest share of known letters among the candidates
  const RankWeights& weights;
  double pairWeight = weights.pairs, wordWeight = weights.words, priorWeight = weights.prior * (1.0 - 0.5 * bestKnown);
  double Score(const AccurateCandidate& c) const {
    return c.known + pairWeight * (c.pairScore + priorWeight * LogPrior(c, schemes)) / pairs +
           wordWeight * c.frequency;
  }
  // Does `a` (of score `ra`) rank above `b` (of score `rb`)?
  bool Above(const AccurateCandidate& a, double ra, const AccurateCandidate& b, double rb) const {
    if (ra != rb) return ra > rb;
    if (a.count != b.count) return a.count < b.count;
    // Readings that differ only where no score looks (signs beyond the sample): the one through the
    // published tables moves them as the pages do.
    const bool publishedA = a.order >= schemes && a.count > 0 && IsPublishedTable(a.slots[0]);
    const bool publishedB = b.order >= schemes && b.count > 0 && IsPublishedTable(b.slots[0]);
    if (publishedA != publishedB) return publishedA;
    return a.order < b.order;
  }
};

// The letter model's score per pair that right repairs reach: measured on repairs of text the
// dictionary barely knows (Ukrainian and Bulgarian read through a wrong Cyrillic page), 99 % of them
// score above this, while random high bytes and Greek read as Windows-1251 stay below it nearly always.
constexpr double kLettersOnlyMinPerPair = -4.3;
// The lead, in the letter model's log units with the prior, over the runner-up and over the text as it
// stands; a "Precision" of 8 asks twice as much, 9 turns the fallback off.
constexpr double kLettersOnlyMargin = 10.0;
// The weight of the chain's prior in that lead: a long chain needs more evidence of its own when the
// dictionary cannot vouch for it.
constexpr double kLettersOnlyPriorWeight = 7.0;

// A reading is a near duplicate of a better one at no more than this many of the sample's distinct bytes.
constexpr int kNearDuplicateBytes = 4;

bool IsSmallLetter(unsigned char b) { return b >= 0xE0 || b == 0xB8; }
bool IsLetter(unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }
unsigned char SmallOf(unsigned char b) { return b >= 0xC0 && b <= 0xDF ? b + 0x20 : b == 0xA8 ? 0xB8 : b; }
bool SameLetter(unsigned char a, unsigned char b) { return SmallOf(a) == SmallOf(b); }

using Table = std::array<unsigned char, 128>;

// The text's own ASCII says it is written in small letters, not in capitals: it has Latin words of
// small letters and none of capitals ("Debian", "/home/anna", "report.pdf" beside the Cyrillic), or a
// comma between words (a sentence, which headings and labels in capitals seldom are). A byte table
// leaves ASCII as it is, so this holds for every reading of the sample alike.
bool WrittenInSmallLetters(const AccurateSample& sample) {
  const std::vector<unsigned char>& t = sample.text;
  bool latinSmall = false, latinCapitals = false, comma = false;
  int latinLetters = 0;
  for (size_t i = 0; i < t.size();) {
    const auto isAsciiLetter = [](unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); };
    if (!isAsciiLetter(t[i])) {
      comma = comma || (t[i] == ',' && i > 0 && t[i - 1] >= 0x80 && i + 2 < t.size() && t[i + 1] == ' ' &&
                        t[i + 2] >= 0x80);
      ++i;
      continue;
    }
    size_t end = i, upper = 0;
    for (; end < t.size() && isAsciiLetter(t[end]); ++end) upper += t[end] <= 'Z';
    if (end - i >= 2) (upper == end - i ? latinCapitals : latinSmall) = true;
    latinLetters += static_cast<int>(end - i);
    i = end;
  }
  // Latin words tell only in a text mostly of Cyrillic: an English text may well hold a heading in
  // Russian capitals.
  return (latinSmall && !latinCapitals && latinLetters <= sample.wordBytes) || comma;
}

// How many letters of the sample's words a reading writes as capitals.
long CapitalsOf(const AccurateSample& sample, const Table& table) {
  long capitals = 0;
  for (uint8_t b : sample.highBytes) {
    const unsigned char x = table[b - 0x80];
    if ((x >= 0xC0 && x <= 0xDF) || x == 0xA8) capitals += sample.wordByteCounts[b - 0x80];
  }
  return capitals;
}

// Readings that give the same letters, some in the other case (a heading in capitals, or in small
// letters): the letter model, made from running text, prefers small letters by far more than the
// prior of a chain weighs. Where a shorter chain gives the same letters with more of them known words
// in a case that fits, the longer one only adds a misreading to explain the case: the shorter goes to
// the first place the readings hold, the others after it as they stood. `order` holds the places of
// `ranked` best first; `tables` are the candidates' tables.
void OrderCaseVariantsByWords(const AccurateSample& sample, int schemes, const std::vector<AccurateCandidate>& ranked,
                              const std::vector<Table>& tables, std::vector<int>& order) {
  auto depth = [&](const AccurateCandidate& c) { return c.order < schemes ? 1 : c.count; };
  // Where the text is written in small letters, a reading in capitals is not the heading the words
  // would otherwise make of it: the letter model and the prior decide, as for any two readings.
  const bool small = WrittenInSmallLetters(sample);
  // Each place's letters in one case, in one block; the places grouped by them, each group in the
  // order the places hold.
  const size_t m = sample.highBytes.size(), n = order.size();
  std::vector<unsigned char> letters(n * m);
  for (size_t p = 0; p < n; ++p) {
    const Table& table = tables[order[p]];
    for (size_t k = 0; k < m; ++k) letters[p * m + k] = SmallOf(table[sample.highBytes[k] - 0x80]);
  }
  std::vector<size_t> byLetters(n);
  for (size_t p = 0; p < n; ++p) byLetters[p] = p;
  std::stable_sort(byLetters.begin(), byLetters.end(), [&](size_t a, size_t b) {
    return std::memcmp(letters.data() + a * m, letters.data() + b * m, m) < 0;
  });
  std::vector<size_t> places;
  for (size_t g = 0; g < n;) {
    size_t end = g + 1;
    while (end < n && std::memcmp(letters.data() + byLetters[g] * m, letters.data() + byLetters[end] * m, m) == 0) ++end;
    places.assign(byLetters.begin() + static_cast<long>(g), byLetters.begin() + static_cast<long>(end));
    g = end;
    const AccurateCandidate& head = ranked[order[places[0]]];
    size_t better = 0;
    for (size_t k = 1; k < places.size() && better == 0; ++k) {
      const AccurateCandidate& c = ranked[order[places[k]]];
      if (depth(c) < depth(head) && c.known > head.known &&
          !(small && CapitalsOf(sample, tables[order[places[k]]]) > CapitalsOf(sample, tables[order[places[0]]])))
        better = k;
    }
    if (better == 0) continue;
    const int moved = order[places[better]];
    for (size_t k = better; k > 0; --k) order[places[k]] = order[places[k - 1]];
    order[places[0]] = moved;
  }
}

// Readings of a chain of the system's own tables and of a chain as long of the published ones that
// write the same Russian letters everywhere and differ only in signs: the published tables move the
// signs as the pages do ("·" of KOI8-R stays "·"), where an own table may keep a sign's byte, which
// Windows-1251 shows as a letter of another Cyrillic alphabet standing alone ("$5 ћ Ура!"). Where the
// published reading shows fewer such lone letters, it goes first; otherwise the order stands (the own
// tables keep quotes where a text garbled by them has them). Only the head of the order is looked at:
// the list's first line comes from there.
constexpr size_t kPublishedLook = 16;

bool SameLettersOtherSigns(const AccurateSample& sample, const Table& own, const Table& published) {
  bool differ = false;
  for (uint8_t b : sample.highBytes) {
    const unsigned char x = own[b - 0x80], y = published[b - 0x80];
    if (x == y) continue;
    if (IsLetter(x) || IsLetter(y)) return false;
    differ = true;
  }
  return differ;
}

// Letters of other Cyrillic alphabets in Windows-1251 (Serbian, Macedonian, Ukrainian, Belarusian).
bool IsOtherCyrillicLetter(unsigned char b) {
  static constexpr unsigned char kLetters[] = {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A,
                                               0x9C, 0x9D, 0x9E, 0x9F, 0xA1, 0xA2, 0xA3, 0xA5, 0xAA, 0xAF,
                                               0xB2, 0xB3, 0xB4, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF};
  return std::find(std::begin(kLetters), std::end(kLetters), b) != std::end(kLetters);
}

// How many letters of other alphabets the reading shows alone, with no letter on either side.
int LoneOtherLetters(const AccurateSample& sample, const Table& table) {
  const std::vector<unsigned char>& t = sample.text;
  const auto out = [&](size_t i) { return t[i] < 0x80 ? t[i] : table[t[i] - 0x80]; };
  const auto letter = [&](size_t i) {
    const unsigned char b = out(i);
    return IsLetter(b) || IsOtherCyrillicLetter(b) || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
  };
  int lone = 0;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] >= 0x80 && IsOtherCyrillicLetter(out(i)) && (i == 0 || !letter(i - 1)) && (i + 1 == t.size() || !letter(i + 1)))
      ++lone;
  return lone;
}

void PublishedSignsFirst(const AccurateSample& sample, int schemes, const std::vector<AccurateCandidate>& ranked,
                         const std::vector<Table>& tables, std::vector<int>& order) {
  // 0: the system's own tables only; 1: the published ones only; -1: a stored scheme, or both kinds.
  const auto family = [&](const AccurateCandidate& c) {
    if (c.order < schemes || c.count == 0) return -1;
    int published = 0;
    for (int i = 0; i < c.count; ++i) published += IsPublishedTable(c.slots[i]);
    return published == 0 ? 0 : published == c.count ? 1 : -1;
  };
  for (size_t p = 0; p < std::min(order.size(), kPublishedLook); ++p) {
    const AccurateCandidate& own = ranked[order[p]];
    if (family(own) != 0) continue;
    for (size_t q = p + 1; q < order.size(); ++q) {
      const AccurateCandidate& published = ranked[order[q]];
      if (published.count != own.count || family(published) != 1 ||
          !SameLettersOtherSigns(sample, tables[order[p]], tables[order[q]]))
        continue;
      if (LoneOtherLetters(sample, tables[order[q]]) >= LoneOtherLetters(sample, tables[order[p]])) break;
      std::rotate(order.begin() + static_cast<long>(p), order.begin() + static_cast<long>(q),
                  order.begin() + static_cast<long>(q) + 1);
      ++p;  // the own reading, now after it, is its near duplicate
      break;
    }
  }
}

}  // namespace

bool NearDuplicateReading(const AccurateSample& sample, const unsigned char better[128], const unsigned char worse[128],
                          bool worseKnowsFewer) {
  int differing = 0;
  for (uint8_t b : sample.highBytes) {
    const unsigned char x = better[b - 0x80], y = worse[b - 0x80];
    if (x == y) continue;
    if (IsSmallLetter(x) || ++differing > kNearDuplicateBytes) return false;
    // Another capital where the words are as known as in the better reading is another reading.
    if (!worseKnowsFewer && IsLetter(x) && IsLetter(y) && !SameLetter(x, y)) return false;
  }
  return true;
}

NearDuplicates::NearDuplicates(const AccurateSample& sample, const std::vector<const unsigned char*>& tables,
                               const std::vector<double>& known)
    : known_(&known), seen_(tables.size(), -1) {
  const size_t m = sample.highBytes.size();
  places_ = static_cast<int>(m);
  stride_ = static_cast<int>((m + 15) / 16 * 16);
  const size_t words = static_cast<size_t>(stride_) / 64 + 1;
  letters_.assign(tables.size() * static_cast<size_t>(stride_), 0);  // the padding is alike in all
  small_.assign(tables.size() * words, 0);
  size_t slots = 16;
  while (slots < 2 * kBlocks * tables.size()) slots *= 2;  // at most half full
  slotKeys_.assign(slots, 0);
  slotHeads_.assign(slots, -1);
  kept_.reserve(kBlocks * tables.size());
  for (size_t r = 0; r < tables.size(); ++r) {
    unsigned char* row = letters_.data() + r * static_cast<size_t>(stride_);
    for (size_t k = 0; k < m; ++k) {
      row[k] = tables[r][sample.highBytes[k] - 0x80];
      if (IsSmallLetter(row[k])) small_[r * words + k / 64] |= 1ULL << (k % 64);
    }
  }
}

bool NearDuplicates::Near(int better, int worse, bool worseKnowsFewer) const {
  const unsigned char* x = letters_.data() + static_cast<size_t>(better) * static_cast<size_t>(stride_);
  const unsigned char* y = letters_.data() + static_cast<size_t>(worse) * static_cast<size_t>(stride_);
  const size_t words = static_cast<size_t>(stride_) / 64 + 1;
  const unsigned long long* small = small_.data() + static_cast<size_t>(better) * words;
  // The places where the readings differ, as bits; none may be a small letter of the better one, and
  // there may be only a few.
  unsigned long long differ[3] = {0, 0, 0};
  for (int j = 0; j < stride_; j += 16) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + j));
    const unsigned bits = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFFu;
#else
    unsigned bits = 0;
    for (int k = 0; k < 16; ++k) bits |= (x[j + k] != y[j + k] ? 1u : 0u) << k;
#endif
    differ[j / 64] |= static_cast<unsigned long long>(bits) << (j % 64);
  }
  int differing = 0;
  for (size_t w = 0; w < words; ++w) {
    if (differ[w] & small[w]) return false;
    differing += __builtin_popcountll(differ[w]);
  }
  if (differing > kNearDuplicateBytes) return false;
  if (worseKnowsFewer) return true;
  for (size_t w = 0; w < words; ++w)
    for (unsigned long long d = differ[w]; d; d &= d - 1) {
      const size_t k = w * 64 + static_cast<size_t>(__builtin_ctzll(d));
      if (IsLetter(x[k]) && IsLetter(y[k]) && !SameLetter(x[k], y[k])) return false;
    }
  return true;
}

unsigned long long NearDuplicates::BlockKey(int reading, int block) const {
  const unsigned char* row = letters_.data() + static_cast<size_t>(reading) * static_cast<size_t>(stride_);
  unsigned long long h = 1469598103934665603ULL ^ static_cast<unsigned long long>(block);
  for (int k = block * places_ / kBlocks; k < (block + 1) * places_ / kBlocks; ++k) h = (h ^ row[k]) * 1099511628211ULL;
  return h;
}

size_t NearDuplicates::SlotOf(unsigned long long key) const {
  const size_t mask = slotKeys_.size() - 1;
  size_t at = static_cast<size_t>(key ^ (key >> 29)) & mask;
  while (slotHeads_[at] >= 0 && slotKeys_[at] != key) at = (at + 1) & mask;
  return at;  // the key's slot, or the empty one where it would go
}

bool NearDuplicates::Keep(int i) {
  static_assert(kBlocks == kNearDuplicateBytes + 1, "one block is the same in two near readings");
  ++keeps_;
  unsigned long long keys[kBlocks];
  for (int b = 0; b < kBlocks; ++b) {
    keys[b] = BlockKey(i, b);
    for (int e = slotHeads_[SlotOf(keys[b])]; e >= 0; e = kept_[static_cast<size_t>(e)].next) {
      const int k = kept_[static_cast<size_t>(e)].reading;
      if (seen_[static_cast<size_t>(k)] == keeps_) continue;
      seen_[static_cast<size_t>(k)] = keeps_;
      if (Near(k, i, (*known_)[static_cast<size_t>(i)] < (*known_)[static_cast<size_t>(k)])) return false;
    }
  }
  // No reading is kept twice under one key (two of its blocks may have the same one).
  for (int b = 0; b < kBlocks; ++b) {
    const size_t at = SlotOf(keys[b]);
    int& head = slotHeads_[at];
    if (head >= 0 && kept_[static_cast<size_t>(head)].reading == i) continue;
    slotKeys_[at] = keys[b];
    kept_.push_back({i, head});
    head = static_cast<int>(kept_.size()) - 1;
  }
  return true;
}

bool ClearBestByLetters(const AccurateSample& sample, const std::vector<AccurateCandidate>& ranked, int schemes,
                        int precision) {
  precision = ClampPrecision(precision);
  if (ranked.empty() || precision >= 9) return false;
  const double margin = precision == 8 ? 2 * kLettersOnlyMargin : kLettersOnlyMargin;
  const int pairs = SamplePairCount(sample);
  const AccurateCandidate& best = ranked.front();
  // Both forms of the model: the letters-only form forgives the signs a chain writes for ё and marks,
  // the full form does not forgive a text turned into signs.
  if (best.letterPairs / pairs < kLettersOnlyMinPerPair || best.pairScore / pairs < kLettersOnlyMinPerPair)
    return false;
  // The lead is taken on the full model: with the published tables in the search, a right reading shows
  // ё and the marks as they are, and a reading that writes signs of other alphabets in words loses.
  auto evidence = [&](const AccurateCandidate& c) {
    return c.pairScore + kLettersOnlyPriorWeight * LogPrior(c, schemes);
  };
  const double lead = evidence(best) - margin;
  for (size_t i = 1; i < ranked.size(); ++i)
    if (evidence(ranked[i]) > lead) return false;
  // The text as it stands, priced as one filter: a text in another Cyrillic language is not to be
  // "repaired" by a chain that only moves its capitals.
  const double asItStands = PairScore(sample.pairs, IdentityTable()) - kLettersOnlyPriorWeight * std::log(kChainsAtDepth[1]);
  return asItStands <= lead;
}

int ExactCandidateCount(const AccurateSample& sample, int totalShow) {
  const int words = std::max(1, static_cast<int>(sample.words.size()));
  const int byWork = std::min(kExactWordBudget / words, kExactWorkBudget / (words + kExactCandidateWork));
  return std::clamp(std::max(byWork, totalShow), kExactMin, kExactMax);
}

int SamplePairCount(const AccurateSample& sample) { return sample.pairCount; }

std::vector<AccurateCandidate> RankCandidates(const AccurateSample& sample, const std::vector<AccurateCandidate>& schemes,
                                           int keep, const RankWeights& weights, const AsideWork* aside,
                                           RunControl* control) {
  std::vector<AccurateCandidate> ranked = BestByPairs(sample, schemes, keep, nullptr, aside, control);
  // Each candidate on its own: the same scores with any number of threads. Its table is kept for
  // the order and the reading's check below.
  std::vector<Table> tables(ranked.size());
  ParallelFor(static_cast<int>(ranked.size()), [&](int i) {
    AccurateCandidate& c = ranked[i];
    unsigned char* table = tables[i].data();
    ComposeHigh(table, c.slots, c.count);
    const WordScores words = ScoreWords(sample, table);
    c.known = words.known;
    c.frequency = words.frequency;
    c.letterPairs = PairScore(sample.pairs, table, g_letterPairLogP);
  });
  double bestKnown = 0;
  for (const AccurateCandidate& c : ranked) bestKnown = std::max(bestKnown, c.known);
  const int schemeCount = static_cast<int>(schemes.size());
  const RanksAbove above{SamplePairCount(sample), schemeCount, bestKnown, weights};
  std::vector<int> order(ranked.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::vector<double> score(ranked.size());
  for (size_t i = 0; i < ranked.size(); ++i) score[i] = above.Score(ranked[i]);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return above.Above(ranked[a], score[a], ranked[b], score[b]); });
  OrderCaseVariantsByWords(sample, schemeCount, ranked, tables, order);
  PublishedSignsFirst(sample, schemeCount, ranked, tables, order);
  // Each reading once, in its best form: a reading is left out when it is a near duplicate of one
  // kept before it. Only the kept ones are compared with it, which for a short text (many candidates,
  // few of them distinct) is a small part of all the pairs.
  std::vector<const unsigned char*> readings(ranked.size());
  std::vector<double> known(ranked.size());
  for (size_t i = 0; i < ranked.size(); ++i) {
    readings[i] = tables[i].data();
    known[i] = ranked[i].known;
  }
  NearDuplicates near(sample, readings, known);
  std::vector<int> kept;  // candidates, in order
  for (const int i : order)
    if (near.Keep(i)) kept.push_back(i);
  std::vector<AccurateCandidate> distinct;
  distinct.reserve(kept.size());
  for (const int i : kept) distinct.push_back(std::move(ranked[i]));
  return distinct;
}
