/*
 * Precomputes what lets a chain be scored by lookups: Build packs the probe words into one byte
 * row, recodes it through each filter and ordered pair, and tabulates the threshold test. Outer
 * folds further filters into one byte-to-letter map, which Letters applies to a recoded row.
 */
#include "engine/search_tables.h"

#include <algorithm>

namespace {

unsigned char Through(int id, unsigned char b) { return b >= 0x80 ? g_codePageTables[id][b - 0x80] : b; }

// Rounds down, so 2 hits of 3 give 66; an empty list gives 0 instead of a division by zero.
int Percent(int hits, int words) { return words > 0 ? 100 * hits / words : 0; }

}  // namespace

SearchTables SearchTables::Build() {
  SearchTables t;
  t.passes = std::max({g_nProbe2, g_nProbe3, g_nProbe4});
  auto add = [&t](const unsigned char* word, int m) {
    const int at = t.bytes;
    for (int i = 0; i < m; ++i) t.probe_[t.bytes++] = word[i];
    return at;
  };
  for (int r = 0; r < g_nProbe2; ++r) t.offset2[r] = add(g_probe2[r], 2);
  for (int r = 0; r < g_nProbe3; ++r) t.offset3[r] = add(g_probe3[r], 3);
  for (int r = 0; r < g_nProbe4; ++r) t.offset4[r] = add(g_probe4[r], 4);

  // Both cases share a code: 0xC1 and 0xE1 give 1.
  for (int x = 0; x < 256; ++x) t.letterOf_[x] = x >= 0xC0 ? (x & 0x1F) : kNoLetter;
  for (int f1 = 0; f1 < kTableCount; ++f1) {
    for (int k = 0; k < t.bytes; ++k) t.after1_[f1][k] = Through(f1, t.probe_[k]);
  }
  // Reads after1_, which must be filled by now.
  for (int f2 = 0; f2 < kTableCount; ++f2) {
    for (int f1 = 0; f1 < kTableCount; ++f1) {
      for (int k = 0; k < t.bytes; ++k) t.after2_[f2][f1][k] = Through(f2, t.after1_[f1][k]);
    }
  }
  for (int p = 0; p < 10; ++p) {
    // Inclusive bounds, since every word may hit.
    for (int h4 = 0; h4 <= g_nProbe4; ++h4) {
      for (int h3 = 0; h3 <= g_nProbe3; ++h3) {
        for (int h2 = 0; h2 <= g_nProbe2; ++h2) {
          t.passes_[p][h4][h3][h2] =
              PassesThresholdAt(p, Percent(h4, g_nProbe4), Percent(h3, g_nProbe3), Percent(h2, g_nProbe2));
        }
      }
    }
  }
  return t;
}

void SearchTables::Outer(unsigned char out[256], const int* ids, int count) const {
  for (int x = 0; x < 256; ++x) {
    unsigned char y = static_cast<unsigned char>(x);
    // With count 0 only the folding remains.
    for (int i = 0; i < count; ++i) y = Through(ids[i], y);
    out[x] = letterOf_[y];
  }
}
