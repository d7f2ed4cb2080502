// The published-table filters and "uw"/"wu": against iconv, their codes, names, parsing and algebra.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"
#include "engine/recode/recode_text.h"
#include "tests/engine/test_support.h"

namespace {

// The page of each code letter of the published family, as iconv names it.
const char* IconvPage(char letter) {
  switch (letter) {
    case 'd': return "CP866";
    case 's': return "ISO-8859-5";
    case 'r': return "KOI8-R";
    case 'c': return "CP1251";
    case 'x': return "MACCYRILLIC";
  }
  return nullptr;
}

// What iconv makes of one byte from one page to another: the target byte, or -1 when either page
// lacks the character (the source byte is undefined, or the target has no place for it).
int IconvByte(const char* from, const char* to, unsigned char b) {
  std::string out;
  if (!IconvConvert(from, to, std::string(1, static_cast<char>(b)), out) || out.size() != 1) return -1;
  return static_cast<unsigned char>(out[0]);
}

std::string Fold(const char* code) {
  std::string s = code;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Bytes read as Windows-1251 and written as UTF-8, by iconv byte by byte; 0x98, which CP1251 leaves
// undefined, as its C1 control U+0098 (the reading every byte needs to survive a second garbling).
std::string ReadAs1251(const std::string& bytes) {
  std::string out, one;
  for (char c : bytes) {
    if (c == '\x98') {
      out += "\xC2\x98";
    } else {
      EXPECT_TRUE(IconvConvert("CP1251", "UTF-8", std::string(1, c), one));
      out += one;
    }
  }
  return out;
}

std::string Recode(const std::string& variant, const std::string& text) { return RecodeVariant(text, variant, 0, 0).text; }

}  // namespace

TEST(PublishedFilters, EveryByteAsIconvMovesIt) {
  int filters = 0;
  for (int id = kFirstPublished; id < kByteTableCount; ++id) {
    const char* code = FilterCode(id);
    ASSERT_NE(code, nullptr) << id;
    const char* from = IconvPage(code[0]);
    const char* to = IconvPage(code[1]);
    ASSERT_TRUE(from && to) << code;
    const unsigned char* table = ByteTable(id);
    for (int b = 0; b < 256; ++b) {
      const int expected = IconvByte(from, to, static_cast<unsigned char>(b));
      const int ours = b < 0x80 ? b : table[b - 0x80];
      // Where iconv has no answer the byte stays (CP1251 0x98 is the one undefined source byte here).
      EXPECT_EQ(ours, expected < 0 ? b : expected) << code << " byte " << b;
    }
    ++filters;
  }
  EXPECT_EQ(filters, kPublishedCount);
}

TEST(PublishedFilters, AFilterAndItsReverseGiveBackEveryByteBothPagesHold) {
  for (int id = kFirstPublished; id < kByteTableCount; ++id) {
    const char* code = FilterCode(id);
    const std::string reverse = {code[1], code[0]};
    ASSERT_EQ(InverseFilterOf(id), FilterIdOfCode(reverse)) << code;
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const std::string there = Recode(code, byte);
      const std::string back = Recode(reverse, there);
      const bool shared = b < 0x80 || IconvByte(IconvPage(code[0]), IconvPage(code[1]), static_cast<unsigned char>(b)) >= 0;
      if (shared) {
        EXPECT_BYTES(back, byte) << code << " then " << reverse << " byte " << b;
      }
    }
    // The same through one variant string, over the whole upper half at once.
    std::string all;
    for (int b = 0x80; b < 256; ++b) all += static_cast<char>(b);
    const std::string twice = Recode(std::string(code) + " " + reverse, all);
    for (int b = 0x80; b < 256; ++b) {
      if (IconvByte(IconvPage(code[0]), IconvPage(code[1]), static_cast<unsigned char>(b)) >= 0) {
        EXPECT_EQ(static_cast<unsigned char>(twice[b - 0x80]), b) << code << " " << reverse << " byte " << b;
      }
    }
  }
}

TEST(PublishedFilters, CodesNeverClashWithTheSystemsUnderFolding) {
  std::set<std::string> system, all;
  for (int i = 0; i < 25; ++i) system.insert(Fold(g_filters[i].code));
  for (const FilterInfo& f : g_filters) {
    EXPECT_EQ(std::string(f.code).size(), 2u) << f.code;
    for (char c : std::string(f.code)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << f.code;
    EXPECT_TRUE(all.insert(Fold(f.code)).second) << f.code << " equals another code with A-Z folded";
    EXPECT_EQ(FilterIdOfCode(f.code), f.id) << f.code;
  }
  for (int i = 25; i < kFilterCount; ++i) EXPECT_EQ(system.count(Fold(g_filters[i].code)), 0u) << g_filters[i].code;
  // Upper-case forms of the new codes are no codes at all.
  EXPECT_EQ(FilterIdOfCode("RC"), kNoFilter);
  EXPECT_EQ(FilterIdOfCode("UW"), kNoFilter);
}

TEST(PublishedFilters, CodesIdsAndNames) {
  struct Case {
    const char* code;
    int id;
    const char* name;
    bool table, lengthChanging;
  };
  const Case cases[] = {
      {"ds", 22, "Alt->Iso (std)", true, false}, {"rc", 30, "Koi->Win (std)", true, false},
      {"cr", 33, "Win->Koi (std)", true, false}, {"xc", 34, "Mac->Win (std)", true, false},
      {"rx", 41, "Koi->Mac (std)", true, false}, {"uw", kFilterUw, "Utf8->Win", false, true},
      {"wu", kFilterWu, "Win->Utf8", false, true}, {"kw", 8, "Koi->Win", true, false},
      {"qw", kFilterQw, "Quoted-printable->Win", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilterIdOfCode(c.code), c.id) << c.code;
    EXPECT_STREQ(FilterCode(c.id), c.code);
    EXPECT_STREQ(FilterName(c.id), c.name);
    EXPECT_EQ(IsByteTable(c.id), c.table) << c.code;
    EXPECT_EQ(IsLengthChanging(c.id), c.lengthChanging) << c.code;
  }
  // Each published table sits 22 ids above the system's table between the same pages.
  for (int id = 0; id < 20; ++id) {
    const std::string own = FilterName(id), published = FilterName(PublishedCounterpart(id));
    EXPECT_EQ(published, own + " (std)");
  }
  EXPECT_TRUE(EndsChain(kFilterWu));
  EXPECT_TRUE(EndsChain(kFilterWl));
  EXPECT_FALSE(EndsChain(kFilterUw));
  EXPECT_EQ(FilterName(-7), nullptr);
  EXPECT_EQ(FilterName(42), nullptr);
  EXPECT_EQ(ByteTable(42), nullptr);
}

TEST(PublishedFilters, UserListHoldsEveryFilterOnceSystemsOrderFirst) {
  const std::vector<int>& ids = UserFilterIds();
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kFilterCount));
  std::set<int> seen(ids.begin(), ids.end());
  EXPECT_EQ(seen.size(), ids.size());
  for (const FilterInfo& f : g_filters) EXPECT_EQ(seen.count(f.id), 1u) << f.code;
  const char* first[] = {"ai", "ak", "aw", "am", "ia", "ik", "iw", "im", "ka", "ki", "kw", "km", "wa",
                         "wi", "wk", "wm", "ma", "mi", "mk", "mw", "wl", "lw", "qw", "41", "14"};
  for (std::size_t i = 0; i < std::size(first); ++i) EXPECT_STREQ(FilterCode(ids[i]), first[i]) << i;
}

TEST(PublishedFilters, VariantsMixingBothFamiliesParse) {
  struct Case {
    std::string variant;
    int count;
    std::vector<int> slots;
    int lengthChanging;
    std::string names;
  };
  const Case cases[] = {
      {"kw rc", 2, {8, 30}, 0, "Koi->Win  Koi->Win (std)  "},
      {"uw xc wk cr", 4, {kFilterUw, 34, 11, 33}, 1, "Utf8->Win  Mac->Win (std)  Win->Koi  Win->Koi (std)  "},
      {"kw wu", 2, {8, kFilterWu}, 1, "Koi->Win  Win->Utf8  "},
      {"rc RC", 1, {30}, 0, "Koi->Win (std)  "},
  };
  for (const Case& c : cases) {
    int slots[kChainSlots] = {-1, -1, -1, -1, -1};
    std::string text = c.variant;
    int lc = 7;
    EXPECT_EQ(ParseVariant(slots, text, &lc, false), c.count) << c.variant;
    EXPECT_EQ(text, c.names) << c.variant;
    EXPECT_EQ(lc, c.lengthChanging) << c.variant;
    for (int i = 0; i < kChainSlots; ++i)
      EXPECT_EQ(slots[i], i < static_cast<int>(c.slots.size()) ? c.slots[i] : -1) << c.variant << " slot " << i;
  }
}

TEST(PublishedFilters, AlgebraWithinEachFamily) {
  EnsureDetectionTables();
  for (int id = 0; id < kTableCount; ++id) {
    EXPECT_EQ(InverseFilterOf(id), g_inverseFilter[id]) << FilterCode(id);
    for (int q = 0; q < kTableCount; ++q) EXPECT_EQ(ClosingFilterOf(id, q), g_closingFilter[id][q]);
  }
  for (int id = 0; id < 20; ++id) {
    const int p = PublishedCounterpart(id);
    EXPECT_EQ(InverseFilterOf(InverseFilterOf(p)), p);
    EXPECT_EQ(InverseFilterOf(p), PublishedCounterpart(g_inverseFilter[id]));
    int entries = 0;
    for (int q = 0; q < kByteTableCount; ++q) {
      const int close = ClosingFilterOf(p, q);
      if (q < kTableCount) {
        EXPECT_EQ(close, kNoFilter) << "families are not mixed";
      }
      if (close == kNoFilter) continue;
      ++entries;
      EXPECT_EQ(close, PublishedCounterpart(g_closingFilter[id][q - kFirstPublished]));
    }
    EXPECT_EQ(entries, 3) << FilterCode(p);
  }
  const int rc = FilterIdOfCode("rc"), cd = FilterIdOfCode("cd");
  EXPECT_EQ(ClosingFilterOf(rc, cd), FilterIdOfCode("dr"));  // Koi->Win, Win->Alt, back by Alt->Koi
  EXPECT_EQ(InverseFilterOf(kFilterUw), kNoFilter);
  EXPECT_EQ(ClosingFilterOf(FilterIdOfCode("kw"), cd), kNoFilter);
}

// "uw" reads UTF-8 into Windows-1251 and "wu" writes Windows-1251 as UTF-8, as iconv does for Russian.
TEST(Utf8Filters, RussianTextAgainstIconv) {
  const std::string texts[] = {
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80!",  // Привет, мир!
      "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xE2\x80\x94 \xC2\xAB\xD1\x91\xD0\xB6\xC2\xBB \xE2\x84\x96 5\r\n",  // Ёлка — «ёж» № 5
      "\xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0 \xD0\xB8 \xD1\x8D\xD1\x85\xD0\xBE\t\xE2\x80\xA6",
  };
  for (const std::string& utf8 : texts) {
    std::string cp1251;
    ASSERT_TRUE(IconvConvert("UTF-8", "CP1251", utf8, cp1251));
    const RecodeResult r = RecodeVariant(utf8, "uw", 0, 0);
    EXPECT_BYTES(r.text, cp1251);
    EXPECT_EQ(r.keptUtf8, 0u);
    EXPECT_BYTES(Recode("wu", cp1251), utf8);
    // KOI8-R bytes to UTF-8 in one scheme, as iconv -f KOI8-R -t UTF-8 gives them
    std::string koi, fromKoi;
    if (IconvConvert("UTF-8", "KOI8-R", utf8, koi) && IconvConvert("KOI8-R", "UTF-8", koi, fromKoi)) {
      EXPECT_BYTES(Recode("kw wu", koi), fromKoi);
    }
  }
  // UTF-8 read as Windows-1251, then that read as Windows-1251 again: "uw uw" gives the text back.
  std::string once, twice;
  once = ReadAs1251(texts[0]);  // the UTF-8 bytes taken for Windows-1251 letters
  twice = ReadAs1251(once);
  std::string expected;
  ASSERT_TRUE(IconvConvert("UTF-8", "CP1251", texts[0], expected));
  EXPECT_BYTES(Recode("uw", once), texts[0]);
  EXPECT_BYTES(Recode("uw uw", once), expected);
  EXPECT_BYTES(Recode("uw uw uw", twice), expected);
}

TEST(Utf8Filters, WhatUwKeepsAndPasses) {
  struct Case {
    const char* what;
    std::string in, out;
    std::size_t kept;
  };
  const Case cases[] = {
      {"not UTF-8 passes", "\xCF\xF0\xE8", "\xCF\xF0\xE8", 0},
      {"half a character at the end passes", "\xD0\x9F\xD0", "\xCF\xD0", 0},
      {"one half sign is kept as UTF-8", "a\xC2\xBD" "b", "a\xC2\xBD" "b", 1},
      {"an emoji is kept", "\xF0\x9F\x98\x80\xD0\xB0", "\xF0\x9F\x98\x80\xE0", 1},
      {"two Chinese characters are kept", "\xE6\xBC\xA2\xE5\xAD\x97", "\xE6\xBC\xA2\xE5\xAD\x97", 2},
      {"zero bytes are text", std::string("\xD0\xB0\0\xD0\xB1", 5), std::string("\xE0\0\xE1", 3), 0},
      {"U+0098 is 1251's undefined byte", "\xC2\x98", "\x98", 0},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", "\xED\xA0\x80", 0},
  };
  for (const Case& c : cases) {
    const RecodeResult r = RecodeVariant(c.in, "uw", 0, 0);
    EXPECT_BYTES(r.text, c.out) << c.what;
    EXPECT_EQ(r.keptUtf8, c.kept) << c.what;
  }
  // Every Windows-1251 byte crosses "wu" then "uw" unchanged.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Recode("wu", all);
  EXPECT_BYTES(Recode("uw", utf8), all);
  EXPECT_BYTES(Recode("wu kw", "\xE0"), "\xD0\xB0") << "nothing follows wu";
}
