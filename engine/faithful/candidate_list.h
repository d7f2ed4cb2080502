// The listing half of scoring a candidate: duplicate check, ranking among the best five, list line.
#pragma once

#include <string>

#include "engine/run_state.h"

// Lists a candidate of the run that passed the precision test: `window` is its recoded sample.
void ListCandidate(RunState& run, const unsigned char* window, double score, const std::string& variant);
