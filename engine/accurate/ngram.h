// The letter-pair model of Russian (engine/model/ngram_model.inc, made by tools/make_ngram_model.sh).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/accurate/symbols.h"

// log P(next | previous) over the symbols of accurate/symbols.h.
extern const float g_pairLogP[kSymbolCount][kSymbolCount];
// The same with every non-letter of 0x80 and above, and ё and Ё, as one symbol: for readings that
// differ only in how they show such bytes (which this system's tables do not always show as the
// published pages do).
extern const float g_letterPairLogP[kSymbolCount][kSymbolCount];

// A text as the model sees it: the distinct neighbouring unit pairs and how often each occurs.
struct UnitPair {
  uint8_t first, second;
  float count;
};
void CountUnitPairs(const std::vector<uint8_t>& units, std::vector<UnitPair>& pairs);

// Log-likelihood of the text after the byte table (entry k replaces byte 0x80 + k).
double PairScore(const std::vector<UnitPair>& pairs, const unsigned char table[128],
                 const float (&logp)[kSymbolCount][kSymbolCount] = g_pairLogP);
