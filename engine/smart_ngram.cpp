#include "engine/smart_ngram.h"

#include <cstddef>

const float g_pairLogP[kSymbolCount][kSymbolCount] =
#include "engine/model/ngram_model.inc"
    ;
const float g_letterPairLogP[kSymbolCount][kSymbolCount] =
#include "engine/model/ngram_letters_model.inc"
    ;

void CountUnitPairs(const std::vector<uint8_t>& units, std::vector<UnitPair>& pairs) {
  pairs.clear();
  // Index of each (first, second) pair in `pairs`, by the two unit values: kept from call to call
  // and cleared entry by entry, since a fresh 256 KB table costs more than the counting.
  thread_local std::vector<int> slot(256 * 256, -1);
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    // Two ASCII runs never meet, and no table moves them: such pairs would score alike everywhere.
    if (units[i] < 0x80 && units[i + 1] < 0x80) continue;
    const int key = units[i] << 8 | units[i + 1];
    if (slot[key] < 0) {
      slot[key] = static_cast<int>(pairs.size());
      pairs.push_back({units[i], units[i + 1], 0.0f});
    }
    pairs[slot[key]].count += 1;
  }
  for (const UnitPair& p : pairs) slot[p.first << 8 | p.second] = -1;
}

double PairScore(const std::vector<UnitPair>& pairs, const unsigned char table[128],
                 const float (&logp)[kSymbolCount][kSymbolCount]) {
  double sum = 0;
  for (const UnitPair& p : pairs) sum += p.count * logp[UnitSymbol(p.first, table)][UnitSymbol(p.second, table)];
  return sum;
}
