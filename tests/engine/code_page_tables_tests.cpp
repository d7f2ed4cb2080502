// The byte tables against glibc iconv, and their shape (permutations, inverses).
#include <set>
#include <string>

#include "engine/pages/filters.h"
#include "tests/engine/test_support.h"

namespace {

// Checks the engine's byte tables, where entry byte - 0x80 of a row gives the target for a high
// source byte. The Russian letters are compared with iconv's conversions. The Latin tables, whose
// code characters get no name here, are skipped there and tested as inverses of each other and
// against CP850. The other tests look at the shape of the rows.
const char* IconvName(char page) {
  switch (page) {
    case 'a': return "CP866";
    case 'k': return "KOI8-R";
    case 'i': return "ISO-8859-5";
    case 'w': return "CP1251";
    case 'm': return "MACCYRILLIC";
    default: return nullptr;
  }
}

const char* const kRussianLetters[] = {
    "А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П", "Р", "С", "Т", "У", "Ф",
    "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я", "а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "й",
    "к", "л", "м", "н", "о", "п", "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"};

// The letter's byte in a code page; this system's ISO 8859-5 has Ё at 0xA0 and ё at 0xF0.
unsigned char LetterByte(char page, const std::string& utf8) {
  if (page == 'i' && utf8 == "Ё") return 0xA0;
  if (page == 'i' && utf8 == "ё") return 0xF0;
  std::string out;
  EXPECT_TRUE(IconvConvert("UTF-8", IconvName(page), utf8, out)) << utf8 << " in " << page;
  EXPECT_EQ(out.size(), 1u);
  // An empty conversion gives 0, which the caller's ASSERT_GE on the source byte catches before it
  // computes an index below zero.
  return out.empty() ? 0 : static_cast<unsigned char>(out[0]);
}

bool IsPermutation(const unsigned char* table) {
  std::set<unsigned char> seen(table, table + 128);
  // The set is sorted, so its first element is the minimum: 128 distinct bytes from 0x80 up can
  // only be all of 0x80 to 0xFF.
  return seen.size() == 128 && *seen.begin() >= 0x80;
}

}  // namespace

TEST(CodePageTables, RussianLettersAgreeWithIconv) {
  int checked = 0;
  for (int id = 0; id < kTableCount; ++id) {
    const char* code = FilterCode(id);
    if (!IconvName(code[0])) continue;
    for (const char* letter : kRussianLetters) {
      const unsigned char from = LetterByte(code[0], letter), to = LetterByte(code[1], letter);
      ASSERT_GE(from, 0x80);
      EXPECT_EQ(g_codePageTables[id][from - 0x80], to) << code << " letter " << letter;
      ++checked;
    }
  }
  // Twenty tables times 33 capitals and 33 small letters, so a table skipped by mistake fails
  // here.
  EXPECT_EQ(checked, 20 * 66);
}

TEST(CodePageTables, PermutationsAndTheOthers) {
  const std::set<std::string> permutations = {"aw", "ia", "iw", "wa", "wm", "am", "im", "41", "14"};
  for (int id = 0; id < kTableCount; ++id) {
    // Comparing the two booleans also fails when an unlisted table turns out to be a permutation.
    EXPECT_EQ(IsPermutation(g_codePageTables[id]), permutations.count(FilterCode(id)) == 1) << FilterCode(id);
  }
}

TEST(CodePageTables, EveryEntryIsAHighByte) {
  for (int id = 0; id < kTableCount; ++id) {
    for (int k = 0; k < 128; ++k) EXPECT_GE(g_codePageTables[id][k], 0x80) << FilterCode(id) << " " << k;
  }
}

TEST(CodePageTables, LatinTablesAreInverseAndFollowCp850AndLatin1) {
  const unsigned char* t41 = g_codePageTables[FilterIdOfCode("41")];
  const unsigned char* t14 = g_codePageTables[FilterIdOfCode("14")];
  int shared = 0;
  for (int x = 0x80; x < 0x100; ++x) {
    EXPECT_EQ(t14[t41[x - 0x80] - 0x80], x);
    EXPECT_EQ(t41[t14[x - 0x80] - 0x80], x);
    std::string latin1;
    // Results below 0xA0 are left out; 0xA0 to 0xFF gives the 96 matches counted below.
    if (IconvConvert("CP850", "ISO-8859-1", std::string(1, static_cast<char>(x)), latin1) && latin1.size() == 1 &&
        static_cast<unsigned char>(latin1[0]) >= 0xA0) {
      EXPECT_EQ(t41[x - 0x80], static_cast<unsigned char>(latin1[0])) << std::hex << x;
      ++shared;
    }
  }
  EXPECT_EQ(shared, 96);
}
