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

// The stored schemes and every chain of the search, scored on their letter pairs; the best `keep`
// re-scored on their words; best first. Stops early as BestByPairs does.
// The weights of the letter model, of word frequency and of the chain's prior beside the share of
// known letters.
struct RankWeights {
  double pairs;
  double words;
  double prior;
};
RankWeights DefaultRankWeights();
void SetRankWeights(RankWeights weights);  // for measuring other weights

std::vector<SmartCandidate> RankCandidates(const SmartSample& sample, const std::vector<SmartCandidate>& schemes,
                                           int keep);

// Is the first of `ranked` a reading the letter model alone vouches for, when the dictionary knows too
// few of its words (names, rare words)? Its score per pair must lie where real Russian text lies, and
// its score with the chain's prior must beat every other candidate and the text as it stands by a
// margin that grows with "Precision" (never at 9). `schemes` as in RankCandidates.
bool ClearBestByLetters(const SmartSample& sample, const std::vector<SmartCandidate>& ranked, int schemes,
                        int precision);
