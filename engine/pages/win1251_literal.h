// Windows-1251 text written as UTF-8 in the source, converted while compiling.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
struct Win1251Text {
  char bytes[N] = {};  // never longer than the UTF-8 text
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
  std::string str() const { return std::string(bytes, size); }
  constexpr unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(bytes[i]); }
};

// ASCII, the Russian letters and "№"; any other character does not compile.
template <std::size_t N>
consteval Win1251Text<N> Win1251(const char (&utf8)[N]) {
  Win1251Text<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned code;
    if (c < 0x80) {
      code = c;
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      i += 2;
    } else if ((c & 0xF0) == 0xE0) {
      code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      i += 3;
    } else {
      throw "character without a Windows-1251 byte";
    }
    unsigned byte;
    if (code < 0x80) byte = code;
    else if (code >= 0x410 && code <= 0x44F) byte = code - 0x410 + 0xC0;
    else if (code == 0x401) byte = 0xA8;   // Ё
    else if (code == 0x451) byte = 0xB8;   // ё
    else if (code == 0x2116) byte = 0xB9;  // №
    else throw "character without a Windows-1251 byte";
    out.bytes[out.size++] = static_cast<char>(byte);
  }
  return out;
}
