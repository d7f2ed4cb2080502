// Accurate detection: n-gram pre-score and dictionary re-score over the same candidates as the search.
#pragma once

#include <atomic>
#include <string>

#include "engine/accurate/accurate_scores.h"

class SchemeSource;

// The setting "Smart detection" (section "Recoding Parameters", default 1), copied in by the caller.
extern std::atomic<int> g_bAccurateDetection;

// Takes what the accurate scorer needs from the whole source (called by PrepareSample).
void PrepareAccurateSample(const unsigned char* text, int length);
// True when a run can be started on the prepared source: probe words in the faithful mode,
// any Cyrillic-looking byte in the accurate mode.
bool DetectionPossible();
// True when the prepared source already reads as Russian in Windows-1251.
bool SourceReadsAsRussian();

// Scores of a line listed by the last accurate run, found by its variant string.
bool AccurateScoresOf(const std::string& variant, AccurateScores& out);

// The run of the accurate mode, in place of the faithful one when g_bAccurateDetection is set: the same
// candidates, ordered by the share of known words, listed through g_hVariantList. Returns 0.
int AccurateDetectionWorker(SchemeSource* schemes);
// The least share of known letters a line needs at a "Precision" (clamped to 0..9).
double MinKnownShare(int precision);
