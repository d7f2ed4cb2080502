// engine/accurate/: the accurate detection: the letter-pair pre-score and the dictionary re-score
// over the same candidates as the faithful search, the text as it stands, the models of scripts and
// languages, word forms and their frequency, the ranking, and its literal oracle.
#pragma once

#include <string>

#include "engine/accurate/accurate_scores.h"
#include "engine/recode/ways_in.h"

class SchemeSource;
class RunState;
struct PreparedSource;

// The run of the accurate mode: the same candidates as the faithful search, ordered by the share of
// known words, listed in the run's state with their scores and verdict.
void AccurateDetection(const PreparedSource& source, RunState& run, SchemeSource* schemes);
// The verdict on a source no run repaired: correct as it stands, nothing to repair, or hopeless.
RunVerdict VerdictAsItStands(const PreparedSource& source);
// The verdict of a faithful run that found `found` lines.
RunVerdict FaithfulVerdict(const PreparedSource& source, int found);
// The least share of known letters a line needs at a "Precision" (clamped to 0..9).
double MinKnownShare(int precision);
