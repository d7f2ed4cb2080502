#include "engine/accurate/symbols.h"

namespace {

constexpr bool IsBlank(unsigned char c) { return c == ' ' || c < 15; }
constexpr bool IsLatin(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The kind of a typographic mark that Russian text in Windows-1251 carries between its words, or
// kSymJunk for any other byte that is not a letter.
constexpr uint8_t MarkSymbol(unsigned char b) {
  switch (b) {
    case 0x82: case 0x84: case 0x8B: case 0x91: case 0x92: case 0x93: case 0x94: case 0x9B:
    case 0xAB: case 0xBB:
      return kSymQuote;
    case 0x96: case 0x97:
      return kSymDash;
    case 0x85: case 0x95: case 0x99: case 0xA0: case 0xA7: case 0xA9: case 0xAE: case 0xB0:
    case 0xB1: case 0xB7: case 0xB9:
      return kSymMark;
    default:
      return kSymJunk;
  }
}

struct HighSymbols {
  uint8_t s[128];
  constexpr HighSymbols() : s() {
    for (int i = 0; i < 128; ++i) {
      const unsigned char b = static_cast<unsigned char>(0x80 + i);
      if (b >= 0xE0) s[i] = static_cast<uint8_t>(b - 0xE0);
      else if (b >= 0xC0) s[i] = static_cast<uint8_t>(kSymUpperFirst + b - 0xC0);
      else if (b == 0xB8) s[i] = kSymLowerYo;
      else if (b == 0xA8) s[i] = kSymUpperYo;
      else s[i] = MarkSymbol(b);
    }
  }
};
constexpr HighSymbols kHighSymbols;

}  // namespace

const uint8_t g_highSymbol[128] = {
#define ROW(k) kHighSymbols.s[k], kHighSymbols.s[k + 1], kHighSymbols.s[k + 2], kHighSymbols.s[k + 3], \
    kHighSymbols.s[k + 4], kHighSymbols.s[k + 5], kHighSymbols.s[k + 6], kHighSymbols.s[k + 7]
    ROW(0),  ROW(8),  ROW(16), ROW(24), ROW(32), ROW(40), ROW(48), ROW(56),
    ROW(64), ROW(72), ROW(80), ROW(88), ROW(96), ROW(104), ROW(112), ROW(120),
#undef ROW
};

int AsciiRunSymbol(const unsigned char* begin, const unsigned char* end, bool endsText) {
  bool latin = false, digit = false, punct = false, sentence = false;
  for (const unsigned char* p = begin; p < end; ++p) {
    const unsigned char c = *p;
    if (c == '.' || c == '!' || c == '?') {
      // A sentence ends where its mark is followed by a blank or by the end of the text.
      if (p + 1 < end ? IsBlank(p[1]) : endsText) sentence = true;
      punct = true;
    } else if (IsLatin(c)) {
      latin = true;
    } else if (IsDigit(c)) {
      digit = true;
    } else if (!IsBlank(c)) {
      punct = true;
    }
  }
  if (sentence) return kSymSentence;
  if (latin) return kSymLatin;
  if (digit) return kSymDigit;
  if (punct) return kSymPunct;
  return kSymSpace;
}

void TextUnits(const unsigned char* text, int length, std::vector<uint8_t>& units) {
  units.clear();
  units.push_back(kSymSentence);
  int i = 0;
  while (i < length) {
    if (text[i] >= 0x80) {
      units.push_back(text[i]);
      ++i;
      continue;
    }
    int j = i;
    while (j < length && text[j] < 0x80) ++j;
    const int symbol = AsciiRunSymbol(text + i, text + j, j == length);
    // Blanks before the first letter leave the text's start as the letter's neighbour.
    if (!(i == 0 && symbol == kSymSpace)) units.push_back(static_cast<uint8_t>(symbol));
    i = j;
  }
  if (units.back() != kSymSpace) units.push_back(kSymSpace);
}
