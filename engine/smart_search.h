// The cheap stage of the accurate detection: the stored schemes and every chain of the search, each
// scored by the letter-pair model over the sample's pair histogram; the best distinct ones go on.
#pragma once

#include <string>
#include <vector>

#include "engine/filters.h"
#include "engine/smart_sample.h"

constexpr int kSearchChainCount = 211408;

struct SmartCandidate {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int count = 0;
  int order = 0;        // stored schemes first, then the chains in the order the search meets them
  std::string variant;  // a scheme's stored variant string; empty for a chain until it is listed
  double pairScore = 0;
  // Set by the exact stage: the share of known letters, the mean log frequency of the words, and the
  // pair score with all non-letters as one symbol.
  double known = 0;
  double frequency = 0;
  double letterPairs = 0;
};

// The chains of the search in the order it meets them.
struct SearchChain {
  int ids[4];
  int depth;
};
const std::vector<SearchChain>& SearchChains();
// Position (0..211407) of a chain of `depth` filters among the chains of the search.
int SearchOrderIndex(const int* ids, int depth);
// The table of a chain of byte tables for the bytes 0x80..0xFF (entry k replaces 0x80 + k).
void ComposeHigh(unsigned char out[128], const int* ids, int count);
// The chain's variant string as the search writes it: each code followed by a blank.
std::string SearchVariantOf(const int* ids, int count);

// The best `keep` candidates by pair score (ties: search order), one per recoded text (the first the
// search meets), best first. `schemes` come first in search order. Adds 0.1 to g_dProgress per chain
// and stops when g_bRunOver is set, keeping what it scored. `chainScores`, when given, receives the
// pair score of every chain by search position.
std::vector<SmartCandidate> BestByPairs(const SmartSample& sample, const std::vector<SmartCandidate>& schemes,
                                        int keep, std::vector<float>* chainScores = nullptr);

// The same selection done literally: every chain in search order, its table made by ApplyChain,
// scored by PairScore. The oracle of the fast form.
std::vector<SmartCandidate> BestByPairsLiteral(const SmartSample& sample,
                                               const std::vector<SmartCandidate>& schemes, int keep);
