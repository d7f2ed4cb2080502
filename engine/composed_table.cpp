#include "engine/composed_table.h"

#include <cstdint>
#include <cstring>

#include "engine/filters.h"

void ComposeTables(unsigned char out[256], const int* ids, int count, bool blankControls) {
  for (int x = 0; x < 256; ++x) {
    unsigned char y = static_cast<unsigned char>(x);
    for (int i = 0; i < count; ++i) {
      if (y >= 0x80) {
        y = g_codePageTables[ids[i]][y - 0x80];
      } else if (blankControls && y < 15) {
        y = ' ';
      }
    }
    out[x] = y;
  }
}

void ApplyTable(const unsigned char table[256], unsigned char* text, unsigned long size) {
  // Eight bytes per step; words without a byte of 0x80 or above are left as they are when the
  // table keeps every byte below 0x80.
  bool lowIdentity = true;
  for (int x = 0; x < 0x80; ++x) lowIdentity = lowIdentity && table[x] == x;
  unsigned long i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text + i, 8);
    if (lowIdentity && (w & 0x8080808080808080ull) == 0) continue;
    for (int k = 0; k < 8; ++k) text[i + k] = table[text[i + k]];
  }
  for (; i < size; ++i) text[i] = table[text[i]];
}
