#include "engine/pages/composed_table.h"

#include <cstring>

#include "engine/pages/filters.h"

namespace {

// From this size on, a table of byte pairs pays for itself: one lookup per two bytes.
constexpr std::size_t kPairTableFrom = 1 << 16;

}  // namespace

void ComposeTables(unsigned char out[256], const int* ids, int count, bool blankControls) {
  const unsigned char* tables[kChainSlots];
  if (count > kChainSlots) count = kChainSlots;
  for (int i = 0; i < count; ++i) tables[i] = ByteTable(ids[i]);
  for (int x = 0; x < 256; ++x) {
    unsigned char y = static_cast<unsigned char>(x);
    for (int i = 0; i < count; ++i) {
      if (y >= 0x80) {
        y = tables[i][y - 0x80];
      } else if (blankControls && y < 15) {
        y = ' ';
      }
    }
    out[x] = y;
  }
}

void PairTable::Build(const unsigned char table[256]) {
  std::memcpy(bytes, table, 256);
  pairs.resize(1 << 16);
  // The byte order of the machine does not matter: each pair is built as it lies in memory.
  for (unsigned v = 0; v < (1u << 16); ++v) {
    const std::uint16_t value = static_cast<std::uint16_t>(v);
    unsigned char b[2];
    std::memcpy(b, &value, 2);
    b[0] = table[b[0]];
    b[1] = table[b[1]];
    std::memcpy(&pairs[v], b, 2);
  }
}

void PairTable::Apply(const unsigned char* in, unsigned char* out, std::size_t size) const {
  std::size_t i = 0;
  if (!pairs.empty()) {
    const std::uint16_t* pair = pairs.data();
    for (; i + 8 <= size; i += 8) {
      std::uint16_t w[4];
      std::memcpy(w, in + i, 8);
      w[0] = pair[w[0]];
      w[1] = pair[w[1]];
      w[2] = pair[w[2]];
      w[3] = pair[w[3]];
      std::memcpy(out + i, w, 8);
    }
  }
  for (; i < size; ++i) out[i] = bytes[in[i]];
}

void TranslateBytes(const unsigned char table[256], const unsigned char* in, unsigned char* out, std::size_t size) {
  if (size >= kPairTableFrom) {
    PairTable t;
    t.Build(table);
    t.Apply(in, out, size);
    return;
  }
  for (std::size_t i = 0; i < size; ++i) out[i] = table[in[i]];
}
