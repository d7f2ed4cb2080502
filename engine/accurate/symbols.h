// The alphabet of the letter model: Russian letters with their case, and a few classes for everything
// between them. A text becomes a sequence of units: each byte of 0x80 or above is a unit of its own
// (a code page may move it), each run of ASCII bytes is one unit of its class (no filter moves ASCII).
#pragma once

#include <cstdint>
#include <vector>

// Symbols 0..31 а..я, 32 ё, 33..64 А..Я, 65 Ё, then the classes.
constexpr int kSymLowerYo = 32;
constexpr int kSymUpperFirst = 33;
constexpr int kSymUpperYo = 65;
constexpr int kSymSpace = 66;     // blanks and line ends only
constexpr int kSymSentence = 67;  // a run that ends a sentence ("." "!" "?" and a blank), or the text's start
constexpr int kSymPunct = 68;     // other ASCII punctuation
constexpr int kSymDigit = 69;
constexpr int kSymLatin = 70;
// The typographic marks of Windows-1251, in three kinds that stand differently next to letters.
constexpr int kSymQuote = 71;     // « » „ “ ” ‘ ’ ‚ ‹ ›
constexpr int kSymDash = 72;      // – —
constexpr int kSymMark = 73;      // … № § © ® ™ ± ° · • and the no-break space
constexpr int kSymJunk = 74;      // a byte of 0x80 or above that is neither a letter nor a typographic mark
constexpr int kSymbolCount = 75;

inline bool IsLetterSymbol(int s) { return s < kSymSpace; }
inline bool IsTypographicSymbol(int s) { return s >= kSymQuote && s <= kSymMark; }

// Symbol of a Windows-1251 byte of 0x80 or above (the table has 128 entries, index byte - 0x80).
extern const uint8_t g_highSymbol[128];
// Symbol of a single ASCII byte taken as a run of its own.
int AsciiRunSymbol(const unsigned char* begin, const unsigned char* end, bool endsText);

// Units: a value of 0x80..0xFF is that byte; a value below 0x80 is a class symbol of an ASCII run.
// The sequence starts with kSymSentence and ends with kSymSpace, so the first and last letters have
// neighbours as they do in running text.
void TextUnits(const unsigned char* text, int length, std::vector<uint8_t>& units);

// Symbol of a unit after a byte table (entry k replaces byte 0x80 + k).
inline int UnitSymbol(uint8_t unit, const unsigned char table[128]) {
  if (unit < 0x80) return unit;
  unsigned char b = table[unit - 0x80];
  if (b >= 0x80) return g_highSymbol[b - 0x80];
  return AsciiRunSymbol(&b, &b + 1, false);
}
