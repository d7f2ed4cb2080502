#include "engine/smart_rank.h"

#include <algorithm>
#include <atomic>
#include <cmath>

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

}  // namespace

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
