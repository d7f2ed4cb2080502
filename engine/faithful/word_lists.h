// The three lists of common Russian words and a lookup that answers as a search of the list texts.
#pragma once

#include <cstdint>
#include <string>

// The string resources that hold the lists (1, 2, 3, 5, 6), Windows-1251; "" for any other id.
std::string WordListString(int id);

// Fills g_dictWords2..4 from the strings, once; later calls return at once.
void LoadWordLists();

// A listed word's letters are А..Я (0xC0..0xDF); letter code = byte & 0x1F. The sets have one bit per
// tuple of letter codes, first letter in the highest bits: (l0 << 5 | l1), (l0 << 10 | l1 << 5 | l2), ...
// Made from the lists when the program is built (tools/make_word_sets).
extern const std::uint64_t g_wordSet2[(1u << 10) / 64];
extern const std::uint64_t g_wordSet3[(1u << 15) / 64];
extern const std::uint64_t g_wordSet4[(1u << 20) / 64];
// The first three letters of the four-letter words: small enough to stay in the first-level cache,
// and it turns away nearly every tuple before the large set is looked at.
extern const std::uint64_t g_wordPrefix4[(1u << 15) / 64];

inline bool TestBit(const std::uint64_t* set, std::uint32_t index) {
  return (set[index >> 6] >> (index & 63)) & 1u;
}

// True when the m bytes (m = 2, 3 or 4) are a word of the list of that length.
bool IsListedWord(const unsigned char* word, int m);
