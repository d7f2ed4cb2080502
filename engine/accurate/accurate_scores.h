// The two scores the accurate detection gives a listed line.
#pragma once

struct AccurateScores {
  double knownShare = 0;  // share of Cyrillic letters that stand in known word forms, 0..1
  double ngram = 0;       // n-gram log-probability per letter pair
};

// The weights of the letter model, of word frequency and of the chain's prior beside the share of
// known letters, in the accurate detection's order of its list.
struct RankWeights {
  double pairs = 0.3;
  double words = 0.02;
  double prior = 4.0;
};
