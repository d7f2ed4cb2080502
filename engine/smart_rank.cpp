#include "engine/smart_rank.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/scoring.h"
#include "engine/smart_exact.h"

namespace {

constexpr int kExactMin = 48;
constexpr int kExactMax = 1024;
constexpr int kExactWordBudget = 12288;

// The list's order: the share of known letters, with the letter model's score per pair and the words'
// mean log frequency added at small weights, so that they settle near-ties (a capital or two in a
// short text can make a wrong reading as "known" as the right one); then the shorter chain, then the
// search order.
// The prior of a chain, in the letter model's units: every depth equally likely, and the chains of one
// depth alike, so a long chain needs more evidence (a short text often has a long chain that differs
// from the right one in a capital or two). Stored schemes count as single filters.
constexpr RankWeights kDefaultWeights = {0.3, 0.02, 4.0};
constexpr double kChainsAtDepth[5] = {22, 22, 462, 9642, 201282};
std::atomic<double> g_pairWeight{kDefaultWeights.pairs};
std::atomic<double> g_wordWeight{kDefaultWeights.words};
std::atomic<double> g_priorWeight{kDefaultWeights.prior};

double LogPrior(const SmartCandidate& c, int schemes) {
  const int depth = c.order < schemes ? 1 : c.count;
  return -std::log(kChainsAtDepth[std::clamp(depth, 1, 4)]);
}

struct RanksAbove {
  int pairs;
  int schemes;
  double pairWeight = g_pairWeight.load(), wordWeight = g_wordWeight.load(), priorWeight = g_priorWeight.load();
  double Score(const SmartCandidate& c) const {
    return c.known + pairWeight * (c.letterPairs + priorWeight * LogPrior(c, schemes)) / pairs +
           wordWeight * c.frequency;
  }
  bool operator()(const SmartCandidate& a, const SmartCandidate& b) const {
    const double ra = Score(a), rb = Score(b);
    if (ra != rb) return ra > rb;
    if (a.count != b.count) return a.count < b.count;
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

}  // namespace

bool ClearBestByLetters(const SmartSample& sample, const std::vector<SmartCandidate>& ranked, int schemes,
                        int precision) {
  precision = ClampPrecision(precision);
  if (ranked.empty() || precision >= 9) return false;
  const double margin = precision == 8 ? 2 * kLettersOnlyMargin : kLettersOnlyMargin;
  const int pairs = SamplePairCount(sample);
  const SmartCandidate& best = ranked.front();
  // Both forms of the model: the letters-only form forgives the signs a chain writes for ё and marks,
  // the full form does not forgive a text turned into signs.
  if (best.letterPairs / pairs < kLettersOnlyMinPerPair || best.pairScore / pairs < kLettersOnlyMinPerPair)
    return false;
  const double priorWeight = g_priorWeight.load();
  auto evidence = [&](const SmartCandidate& c) { return c.letterPairs + priorWeight * LogPrior(c, schemes); };
  const double lead = evidence(best) - margin;
  for (size_t i = 1; i < ranked.size(); ++i)
    if (evidence(ranked[i]) > lead) return false;
  // The text as it stands, priced as one filter: a text in another Cyrillic language is not to be
  // "repaired" by a chain that only moves its capitals.
  unsigned char same[128];
  for (int i = 0; i < 128; ++i) same[i] = static_cast<unsigned char>(0x80 + i);
  const double asItStands = PairScore(sample.pairs, same, g_letterPairLogP) - priorWeight * std::log(kChainsAtDepth[1]);
  return asItStands <= lead;
}

RankWeights DefaultRankWeights() { return kDefaultWeights; }

void SetRankWeights(RankWeights weights) {
  g_pairWeight = weights.pairs;
  g_wordWeight = weights.words;
  g_priorWeight = weights.prior;
}

int ExactCandidateCount(const SmartSample& sample, int totalShow) {
  const int words = std::max(1, static_cast<int>(sample.words.size()));
  return std::clamp(std::max(kExactWordBudget / words, totalShow), kExactMin, kExactMax);
}

int SamplePairCount(const SmartSample& sample) {
  double n = 0;
  for (const UnitPair& p : sample.pairs) n += p.count;
  return std::max(1, static_cast<int>(n));
}

std::vector<SmartCandidate> RankCandidates(const SmartSample& sample, const std::vector<SmartCandidate>& schemes,
                                           int keep) {
  std::vector<SmartCandidate> ranked = BestByPairs(sample, schemes, keep);
  for (SmartCandidate& c : ranked) {
    unsigned char table[128];
    ComposeHigh(table, c.slots, c.count);
    const WordScores words = ScoreWords(sample, table);
    c.known = words.known;
    c.frequency = words.frequency;
    c.letterPairs = PairScore(sample.pairs, table, g_letterPairLogP);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   RanksAbove{SamplePairCount(sample), static_cast<int>(schemes.size())});
  return ranked;
}
