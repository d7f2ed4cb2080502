#include "engine/accurate/ngram.h"

#include <cstddef>

const float g_pairLogP[kSymbolCount][kSymbolCount] =
#include "engine/model/ngram_model.inc"
    ;
const float g_letterPairLogP[kSymbolCount][kSymbolCount] =
#include "engine/model/ngram_letters_model.inc"
    ;

void CountUnitPairs(const std::vector<uint8_t>& units, std::vector<UnitPair>& pairs) {
  pairs.clear();
  // Index of each (first, second) pair in `pairs`, by a hash of the two unit values: a table of a few
  // kilobytes sized by the text, since one of every possible pair would cost more than the counting.
  std::size_t capacity = 64;
  while (capacity < 2 * units.size()) capacity *= 2;
  std::vector<int> slot(capacity, -1);
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    // Two ASCII runs never meet, and no table moves them: such pairs would score alike everywhere.
    if (units[i] < 0x80 && units[i + 1] < 0x80) continue;
    const unsigned key = units[i] << 8 | units[i + 1];
    std::size_t at = (key * 0x9E3779B1u) >> 7 & mask;
    while (slot[at] >= 0 && static_cast<unsigned>(pairs[slot[at]].first << 8 | pairs[slot[at]].second) != key)
      at = (at + 1) & mask;
    if (slot[at] < 0) {
      slot[at] = static_cast<int>(pairs.size());
      pairs.push_back({units[i], units[i + 1], 0.0f});
    }
    pairs[slot[at]].count += 1;
  }
}

double PairScore(const std::vector<UnitPair>& pairs, const unsigned char table[128],
                 const float (&logp)[kSymbolCount][kSymbolCount]) {
  double sum = 0;
  for (const UnitPair& p : pairs) sum += p.count * logp[UnitSymbol(p.first, table)][UnitSymbol(p.second, table)];
  return sum;
}
