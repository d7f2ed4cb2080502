/*
 * Composes page-to-page byte tables by going through Unicode, then serves them from one shared
 * cache filled on the first request.
 */
#include "engine/pages/published_tables.h"

#include <array>

namespace {

int CyrillicIndex(CodePage page) {
  for (int i = 0; i < 5; ++i) {
    if (kCyrillicPages[i] == page) return i;
  }
  return -1;
}

using Table = std::array<unsigned char, 128>;

Table Build(CodePage from, CodePage to) {
  Table t{};
  for (int k = 0; k < 128; ++k) {
    const unsigned char b = static_cast<unsigned char>(0x80 + k);
    // Slot k stands for byte 0x80 + k, so callers must subtract 0x80 before indexing and leave
    // ASCII alone.
    const int target = ByteOfChar(to, CharOfByte(from, b));
    t[k] = target < 0 ? b : static_cast<unsigned char>(target);
  }
  return t;
}

}  // namespace

const unsigned char* PublishedTable(CodePage from, CodePage to) {
  // Static storage keeps the returned pointers valid until the program ends; callers don't free
  // them.
  static const std::array<std::array<Table, 5>, 5> tables = [] {
    std::array<std::array<Table, 5>, 5> all{};
    for (int f = 0; f < 5; ++f) {
      for (int t = 0; t < 5; ++t) all[f][t] = Build(kCyrillicPages[f], kCyrillicPages[t]);
    }
    return all;
  }();
  const int f = CyrillicIndex(from), t = CyrillicIndex(to);
  if (f < 0 || t < 0) return nullptr;
  return tables[f][t].data();
}
