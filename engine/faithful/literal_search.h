// The detection run written as plainly as it is described: per chain, ApplyChain on each probe word,
// a search of the list texts, ApplyChain on the sample, a search of the listed text. Slow, and the
// measure of the real run: both must give the same list, line for line.
#pragma once

#include "engine/faithful/detection.h"

// Same inputs and outputs as FaithfulDetection.
void LiteralDetection(const ProbeSample& probe, RunState& run, SchemeSource* schemes);
