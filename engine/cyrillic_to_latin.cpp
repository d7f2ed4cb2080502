// "wl": Windows-1251 Russian in Latin letters, with the switch around English runs when asked.
#include <array>
#include <atomic>
#include <string>

#include "engine/transliteration.h"
#include "engine/win1251_literal.h"

namespace {

// Turns Windows-1251 Russian into Latin letters byte by byte: a table made at compile time gives
// each Russian letter its form, and other bytes pass through. Both entry points read the English
// switch once per call and share one loop, which stops at a zero byte. The switch comes from a
// reader function set for the whole process, and is off until one is set.
constexpr auto kLetters = Win1251(
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
constexpr const char* kLatinUpper[33] = {"A", "B", "V", "G", "D",  "E", "Yo", "Zh", "Z", "I",  "J",
                                         "K", "L", "M", "N", "O",  "P", "R",  "S",  "T", "U",  "F",
                                         "X", "C", "Ch", "Sh", "W", "~", "Y",  "'",  "E'", "Yu", "Ya"};
constexpr const char* kLatinLower[33] = {"a", "b", "v", "g", "d",  "e", "yo", "zh", "z", "i",  "j",
                                         "k", "l", "m", "n", "o",  "p", "r",  "s",  "t", "u",  "f",
                                         "x", "c", "ch", "sh", "w", "~", "y",  "'",  "e'", "yu", "ya"};

// Latin form of each byte, nullptr for bytes that are no Russian letter.
constexpr std::array<const char*, 256> MakeForms() {
  std::array<const char*, 256> forms{};
  for (std::size_t i = 0; i < kLetters.size; ++i) {
    // The capitals come first, then the small letters, 33 of each: i = 34 is б and takes
    // kLatinLower[1], "b".
    forms[kLetters[i]] = i < 33 ? kLatinUpper[i] : kLatinLower[i - 33];
  }
  return forms;
}
constexpr std::array<const char*, 256> kForms = MakeForms();

std::atomic<SeparateEnglishReader> g_separateEnglishReader{nullptr};

template <typename Put>
void Transliterate(const unsigned char* in, std::size_t count, bool blankControls, int separateEnglish,
                   Put&& put) {
  bool cyrillic = true;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char b = in[i];
    if (b == 0) break;
    if (const char* form = kForms[b]) {
      if (!cyrillic) {
        put('\\');
        put(' ');
        cyrillic = true;
      }
      for (; *form; ++form) put(static_cast<unsigned char>(*form));
    } else {
      const unsigned char c = (b < 15 && blankControls) ? ' ' : b;
      if (separateEnglish && cyrillic && b >= 0x41 && b <= 0x7A) {
        put('\\');
        put(' ');
        cyrillic = false;
      }
      put(c);
    }
  }
}

}  // namespace

void SetSeparateEnglishReader(SeparateEnglishReader reader) { g_separateEnglishReader.store(reader); }

int ReadSeparateEnglish() {
  // Loaded once, so that the pointer tested is the one called.
  SeparateEnglishReader reader = g_separateEnglishReader.load();
  return reader ? reader() : 0;
}

int CyrillicToLatin(unsigned char* out, const unsigned char* in, int count, bool blankControls) {
  // `out` must not overlap `in`, and needs 4 * count + 1 bytes: at worst a marker and a two-letter
  // form per byte, then the zero.
  out[0] = 0;
  const int separateEnglish = ReadSeparateEnglish();
  if (count <= 0) return 0;
  int written = 0;
  Transliterate(in, static_cast<std::size_t>(count), blankControls, separateEnglish,
                [&](unsigned char c) { out[written++] = c; });
  out[written] = 0;
  return written;
}

void AppendCyrillicToLatin(std::string& out, const unsigned char* in, std::size_t count, bool blankControls) {
  const int separateEnglish = ReadSeparateEnglish();
  Transliterate(in, count, blankControls, separateEnglish,
                [&](unsigned char c) { out.push_back(static_cast<char>(c)); });
}
