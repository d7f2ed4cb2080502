// The two scores the accurate detection gives a listed line.
#pragma once

struct AccurateScores {
  double knownShare = 0;  // share of Cyrillic letters that stand in known word forms, 0..1
  double ngram = 0;       // n-gram log-probability per letter pair
};
