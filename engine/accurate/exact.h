// The exact stage of the accurate detection: how much of a candidate's text is known Russian words.
#pragma once

#include <vector>

#include "engine/accurate/sample.h"

// Weights of a known word by how its case fits (a word of small letters at a sentence's start, a
// name in small letters, an abbreviation not in capitals, a common word in capitals among small letters).
constexpr double kRightCaseWeight = 1.0;
constexpr double kWrongCaseWeight = 0.5;
// A common word in small letters at a sentence's start, or with a capital in the middle of a sentence.
constexpr double kCaseSlipWeight = 0.8;

// Share (0..1) of the sample's word bytes that the byte table turns into letters of known word forms,
// each word weighted by how well its case fits, or into a dash standing alone between words. A word with a capital inside it, touching a byte that
// is neither a letter nor a typographic mark, or with a letter that the table also writes for another
// byte of the sample, is not known.
double KnownShare(const AccurateSample& sample, const unsigned char table[128]);

// KnownShare(sample, table) <= bound, the words looked up only until the answer is certain.
bool KnownShareAtMost(const AccurateSample& sample, const unsigned char table[128], double bound);

struct WordScores {
  double known = 0;      // KnownShare
  double frequency = 0;  // mean natural-log frequency of the words (an unknown word counts as rare)
};
// `perWord`, when given, receives the weighted known letters of each of the sample's words (a dash
// standing alone counts one).
WordScores ScoreWords(const AccurateSample& sample, const unsigned char table[128],
                      std::vector<double>* perWord = nullptr);
