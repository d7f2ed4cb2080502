// What the fuzz targets share: a reader over the fuzzer's bytes, the filter ids the engine knows, and
// a check that prints the failing input as \x.. bytes before it stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pages/filters.h"

namespace fuzz {

// Takes leading bytes as choices; what is left is the text.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  std::string_view Rest() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  const uint8_t* data_;
  size_t size_;
};

inline std::string Hex(std::string_view bytes, size_t most = 256) {
  std::string out;
  char buf[8];
  for (size_t i = 0; i < bytes.size() && i < most; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  if (bytes.size() > most) out += "...";
  return out;
}

[[noreturn]] inline void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n  %s\n", what, Hex(detail, 4096).c_str());
  std::abort();
}

#define FUZZ_CHECK(cond, detail) \
  do {                           \
    if (!(cond)) ::fuzz::Fail(#cond, (detail)); \
  } while (0)

// Every filter id a two-character code names, found once by asking the engine about every pair of
// printable characters, so filters added later are fuzzed too.
inline const std::vector<int>& KnownFilterIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> found;
    for (int a = 0x21; a < 0x7F; ++a)
      for (int b = 0x21; b < 0x7F; ++b) {
        const char code[2] = {static_cast<char>(a), static_cast<char>(b)};
        const int id = FilterIdOfCode(std::string_view(code, 2));
        if (id == kNoFilter) continue;
        bool seen = false;
        for (int f : found) seen = seen || f == id;
        if (!seen) found.push_back(id);
      }
    return found;
  }();
  return ids;
}

// A chain of up to five slots from the input; -1 fills the rest. A choice byte past the known
// filters leaves an empty slot, so short and broken chains are tried too.
inline int ChooseChain(Input& in, int slots[kChainSlots]) {
  const std::vector<int>& ids = KnownFilterIds();
  const int wanted = in.Byte() % (kChainSlots + 1);
  int n = 0;
  for (int s = 0; s < kChainSlots; ++s) slots[s] = kNoFilter;
  for (int s = 0; s < wanted; ++s) {
    const size_t pick = in.Byte() % (ids.size() + 1);
    slots[s] = pick < ids.size() ? ids[pick] : kNoFilter;
    ++n;
  }
  return n;
}

}  // namespace fuzz
