// "wl": Windows-1251 Russian in Latin letters, with the switch around English runs when asked.
#include <array>
#include <atomic>
#include <string>

#include "engine/pages/transliteration.h"
#include "engine/pages/win1251_literal.h"

namespace {

constexpr auto kLetters = Win1251(
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
// Both Latin tables follow the letter order of kLetters, Ё in seventh place included; moving an
// entry in one alone shifts the forms behind it.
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
    // Capitals fill indexes 0..32 and small letters 33..65: ж stands at 40, so it takes
    // kLatinLower[7], "zh".
    forms[kLetters[i]] = i < 33 ? kLatinUpper[i] : kLatinLower[i - 33];
  }
  return forms;
}
constexpr std::array<const char*, 256> kForms = MakeForms();

std::atomic<SeparateEnglishReader> g_separateEnglishReader{nullptr};

// `stopAtZero`: the window's text ends at its first zero byte. In a document a zero is kept and
// starts a new text (in Cyrillic mode), so up to its first zero a document reads as the window does.
template <typename Put>
void Transliterate(CyrillicToLatinState& state, const unsigned char* in, std::size_t count, bool blankControls,
                   bool stopAtZero, Put&& put) {
  bool cyrillic = state.cyrillic;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char b = in[i];
    if (b == 0) {
      if (stopAtZero) break;
      put(0);
      // No switch is written here, because the "lw" reader also returns to Cyrillic by itself
      // behind a zero.
      cyrillic = true;
      continue;
    }
    if (const char* form = kForms[b]) {
      if (!cyrillic) {
        put('\\');
        put(' ');
        cyrillic = true;
      }
      for (; *form; ++form) put(static_cast<unsigned char>(*form));
    } else {
      const unsigned char c = (b < 15 && blankControls) ? ' ' : b;
      // The range also takes in the six signs between Z and a, such as [ and _, so they open an
      // English run too; digits do not.
      if (state.separateEnglish && cyrillic && b >= 0x41 && b <= 0x7A) {
        put('\\');
        put(' ');
        cyrillic = false;
      }
      put(c);
    }
  }
  // Written back so that the next block goes on in the same mode and repeats no switch.
  state.cyrillic = cyrillic;
}

}  // namespace

void SetSeparateEnglishReader(SeparateEnglishReader reader) { g_separateEnglishReader.store(reader); }

int ReadSeparateEnglish() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it
  // meanwhile.
  SeparateEnglishReader reader = g_separateEnglishReader.load();
  return reader ? reader() : 0;
}

CyrillicToLatinState StartCyrillicToLatin() {
  CyrillicToLatinState state;
  state.separateEnglish = ReadSeparateEnglish();
  return state;
}

// `out` needs room for 4 * count + 1 bytes: a letter such as ж behind an English run gives a
// switch and "zh", four bytes, and a zero closes the text. It must not overlap `in`, since the
// output can outrun the reading.
int CyrillicToLatin(unsigned char* out, const unsigned char* in, int count, bool blankControls) {
  out[0] = 0;
  CyrillicToLatinState state = StartCyrillicToLatin();
  if (count <= 0) return 0;
  int written = 0;
  Transliterate(state, in, static_cast<std::size_t>(count), blankControls, true,
                [&](unsigned char c) { out[written++] = c; });
  out[written] = 0;
  return written;
}

// Every byte is consumed, as no rule looks ahead; one state must serve all blocks of a document in
// order.
void AppendCyrillicToLatinBlock(CyrillicToLatinState& state, std::string& out, const unsigned char* in,
                                std::size_t count) {
  Transliterate(state, in, count, false, false, [&](unsigned char c) { out.push_back(static_cast<char>(c)); });
}

// Zero bytes survive even with `blankControls`, because they are handled before the blanking.
void AppendCyrillicToLatin(std::string& out, const unsigned char* in, std::size_t count, bool blankControls) {
  CyrillicToLatinState state = StartCyrillicToLatin();
  Transliterate(state, in, count, blankControls, false, [&](unsigned char c) { out.push_back(static_cast<char>(c)); });
}
