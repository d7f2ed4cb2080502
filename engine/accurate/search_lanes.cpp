/*
 * Turns each slot into its symbol under each filter first, so that the loop over slot pairs only
 * looks up logP by two symbols.
 */
#include "engine/accurate/search_lanes.h"

#include <cstddef>

#include "engine/accurate/ngram.h"

namespace {

int SymbolOfSlot(int slot, const unsigned char* table) {
  // The table has no entries for the ASCII classes: slot 130 gives 66 + 2, kSymPunct, under any
  // filter.
  if (slot >= 128) return kSymSpace + slot - 128;
  const unsigned char b = table[slot];
  // A high byte turned into "." gives kSymPunct, not kSymSentence, since endsText is false.
  return b >= 0x80 ? g_highSymbol[b - 0x80] : AsciiRunSymbol(&b, &b + 1, false);
}

}  // namespace

std::vector<float> ComputeSearchLanes(const std::vector<const unsigned char*>& tables) {
  const int n = static_cast<int>(tables.size());
  const int lanes = LaneCount(n);
  // The symbol of each slot after each filter, found once.
  std::vector<int> symbols(static_cast<size_t>(kUnitSlots) * lanes, 0);
  for (int f = 0; f < n; ++f)
    for (int a = 0; a < kUnitSlots; ++a) symbols[a * lanes + f] = SymbolOfSlot(a, tables[f]);
  std::vector<float> lane(static_cast<size_t>(kUnitSlots) * kUnitSlots * lanes, 0.0f);
  for (int a = 0; a < kUnitSlots; ++a) {
    const int* symA = &symbols[a * lanes];
    for (int b = 0; b < kUnitSlots; ++b) {
      const int* symB = &symbols[b * lanes];
      float* out = &lane[(static_cast<size_t>(a) * kUnitSlots + b) * lanes];
      // With 5 filters there are 8 lanes; the last 3 keep their initial 0.
      for (int f = 0; f < n; ++f) out[f] = g_pairLogP[symA[f]][symB[f]];
    }
  }
  return lane;
}
