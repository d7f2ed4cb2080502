// Windows-1251 text written as UTF-8 in the source, converted while compiling.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/pages/utf8.h"
#include "engine/pages/win1251_table.h"

template <std::size_t N>
struct Win1251Text {
  char bytes[N] = {};  // never longer than the UTF-8 text
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
  std::string str() const { return std::string(bytes, size); }
  constexpr unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(bytes[i]); }
};

// A character Windows-1251 lacks, or text that is not UTF-8, does not compile.
template <std::size_t N>
consteval Win1251Text<N> Win1251(const char (&utf8)[N]) {
  Win1251Text<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {
    char32_t c = 0;
    const int len = DecodeUtf8(utf8 + i, N - 1 - i, c);
    if (len == 0) throw "not UTF-8";
    const int byte = Win1251ByteOf(c);
    if (byte < 0) throw "character without a Windows-1251 byte";
    out.bytes[out.size++] = static_cast<char>(byte);
    i += static_cast<std::size_t>(len);
  }
  return out;
}
