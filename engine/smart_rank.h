// Both stages of the accurate detection together: the candidates of a sample, ranked best first.
#pragma once

#include <vector>

#include "engine/smart_sample.h"
#include "engine/smart_search.h"

// How many of the best candidates by pair score the dictionary re-scores: a few dozen, more for a
// text of few words (within a budget of word look-ups), and at least `totalShow` within a cap.
int ExactCandidateCount(const SmartSample& sample, int totalShow);

// Letter pairs the model read in the sample (at least 1): the pair score per pair is pairScore / this.
int SamplePairCount(const SmartSample& sample);

// The weights of the letter model, of word frequency and of the chain's prior beside the share of
// known letters.
struct RankWeights {
  double pairs;
  double words;
  double prior;
};
RankWeights DefaultRankWeights();
void SetRankWeights(RankWeights weights);  // for measuring other weights

// The stored schemes and every chain of the search, scored on their letter pairs; the best `keep`
// re-scored on their words (over the thread pool); best first, each reading once: a candidate that
// differs from a better one only where that one has a capital or a sign is left out. Of readings that
// give the same letters in another case, a shorter chain with more known letters goes first. Stops
// early as BestByPairs does.
// `aside`: work of the caller's that runs beside the search (see BestByPairs).
std::vector<SmartCandidate> RankCandidates(const SmartSample& sample, const std::vector<SmartCandidate>& schemes,
                                           int keep, const AsideWork* aside = nullptr);

// Does reading `worse` differ from `better` only where `better` writes a capital letter or a sign, at a
// few of the sample's distinct bytes: a broken capital, a sign shown another way, or another capital
// that makes fewer words known (`worseKnowsFewer`)? Tables as ComposeHigh.
bool NearDuplicateReading(const SmartSample& sample, const unsigned char better[128], const unsigned char worse[128],
                          bool worseKnowsFewer);

// Is the first of `ranked` a reading the letter model alone vouches for, when the dictionary knows too
// few of its words (names, rare words)? Its score per pair must lie where real Russian text lies, and
// its score with the chain's prior must beat every other candidate and the text as it stands by a
// margin that grows with "Precision" (never at 9). `schemes` as in RankCandidates.
bool ClearBestByLetters(const SmartSample& sample, const std::vector<SmartCandidate>& ranked, int schemes,
                        int precision);
