// The listing half of scoring a candidate: duplicate check, ranking among the best five, list line.
#pragma once

#include <string>

constexpr int kWindowBytes = 200;  // the sample window: 199 bytes and a zero
constexpr int kTopScores = 5;

// The five best scores of the run, best first, each stored as score + 0.000001.
extern float g_topScores[kTopScores];

// Lists a candidate that passed the precision test: `window` is its recoded sample.
void ListCandidate(const unsigned char* window, double score, const std::string& variant);
