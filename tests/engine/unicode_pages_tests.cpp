// The six pages' characters against glibc iconv, UTF-8 validation and the crossings both ways.
#include <string>

#include "engine/pages/unicode_pages.h"
#include "tests/engine/test_support.h"

namespace {

// Holds the conversions between six single-byte pages, Unicode and UTF-8 to what iconv gives for
// the same bytes. kPages pairs each CodePage with the name iconv opens it by, and the byte-by-byte
// test and the crossing test both loop over it. Fixed literals cover the rest: characters a page
// lacks, ill-formed and cut UTF-8, error offsets and page names. Each test builds its own strings,
// so the tests can run in any order.
struct PageCase {
  CodePage page;
  const char* iconvName;
};
constexpr PageCase kPages[] = {
    {CodePage::Win1251, "CP1251"}, {CodePage::Win1252, "CP1252"},        {CodePage::Koi8r, "KOI8-R"},
    {CodePage::Ibm866, "CP866"},   {CodePage::Iso88595, "ISO-8859-5"}, {CodePage::MacCyrillic, "MACCYRILLIC"},
};

std::string Utf8Of(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

}  // namespace

// Every byte of every page reads as iconv reads it; a byte iconv leaves undefined is its C1 control.
TEST(UnicodePages, EveryByteAsIconvHasIt) {
  for (const PageCase& p : kPages) {
    // b is an int because an unsigned char would wrap from 255 to 0 and the loop would never end.
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      std::string utf8;
      const char32_t c = CharOfByte(p.page, static_cast<unsigned char>(b));
      // A refusal by iconv marks the byte as undefined in that page. CharOfByte must then return
      // the byte's own value, so 0x98 in CP1251 gives U+0098, and such bytes may lie only in 0x80
      // to 0x9F.
      if (IconvConvert(p.iconvName, "UTF-8", byte, utf8)) {
        EXPECT_BYTES(Utf8Of(c), utf8) << p.iconvName << " byte " << b;
      } else {
        EXPECT_EQ(c, static_cast<char32_t>(b)) << p.iconvName << " undefined byte " << b << " is its C1 control";
        EXPECT_GE(b, 0x80);
        EXPECT_LT(b, 0xA0);
      }
      // The way back is checked for undefined bytes too, so no two bytes of a page may share a
      // character.
      EXPECT_EQ(ByteOfChar(p.page, c), b) << p.iconvName << " byte " << b << " round-trips";
    }
  }
}

// EveryByteAsIconvHasIt takes its C1 branch wherever iconv refuses, so the expected refusals are
// spelled out here by value. The two ISO-8859-5 letters are fixed without iconv: 0xA1 + 0x360 =
// 0x401 and 0xF1 + 0x360 = 0x451.
TEST(UnicodePages, UndefinedBytesAreTheOnesWindowsLeavesOpen) {
  std::string out;
  for (int b : {0x98}) EXPECT_FALSE(IconvConvert("CP1251", "UTF-8", std::string(1, static_cast<char>(b)), out));
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_FALSE(IconvConvert("CP1252", "UTF-8", std::string(1, static_cast<char>(b)), out)) << b;
  EXPECT_EQ(CharOfByte(CodePage::Iso88595, 0xA1), U'\u0401');  // Ё as published
  EXPECT_EQ(CharOfByte(CodePage::Iso88595, 0xF1), U'\u0451');
}

// A missing character gives -1, which can't be confused with a byte, since those run from 0 to
// 255.
TEST(UnicodePages, CharactersAPageLacks) {
  EXPECT_EQ(ByteOfChar(CodePage::Win1251, U'\u00BD'), -1);  // ½
  EXPECT_EQ(ByteOfChar(CodePage::Koi8r, U'\u2116'), -1);    // №
  // This character needs more than 16 bits; a lookup that cut it down would search for U+F600
  // instead.
  EXPECT_EQ(ByteOfChar(CodePage::Win1251, U'\U0001F600'), -1);
  EXPECT_EQ(ByteOfChar(CodePage::Win1252, U'\u0416'), -1);
  // U+0450 lies between U+044F and U+0451, both of which Windows-1251 has, so a range taken one
  // too wide shows here.
  EXPECT_EQ(ByteOfChar(CodePage::Win1251, U'\u0450'), -1);  // ѐ
  EXPECT_EQ(ByteOfChar(CodePage::Koi8r, U'\u0404'), -1);    // Є
  EXPECT_EQ(ByteOfChar(CodePage::Ibm866, U'\u045F'), -1);   // џ
}

TEST(UnicodePages, Utf8Validation) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  // The row with a zero passes its length, as a string built from a bare literal ends at the first
  // zero. Limits worked out: F4 8F BF BF is U+10FFFF and F4 90 80 80 would be 0x110000; C0 AF
  // would spell the slash 0x2F in two bytes; ED A0 80 would be the surrogate U+D800.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII and a zero", std::string("a\0b", 3), true},
      {"Russian", "\xD0\x9F\xD1\x80\xD0\xB8", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"highest", "\xF4\x8F\xBF\xBF", true},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"overlong two", "\xC0\xAF", false},
      {"overlong two C1", "\xC1\xBF", false},
      {"overlong three", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"cut sequence", "\xD0", false},
      {"lone continuation", "\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"Windows-1251 text", "\xCF\xF0\xE8\xE2\xE5\xF2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
    std::string out;
    // iconv agrees on what is UTF-8
    EXPECT_EQ(IconvConvert("UTF-8", "UTF-32LE", c.bytes, out), c.valid) << c.what;
  }
  EXPECT_FALSE(HasNonAscii("plain\n"));
  EXPECT_TRUE(HasNonAscii("\xD0\x9F"));
}

TEST(UnicodePages, PrefixesOfSequences) {
  // Three sequences lie end to end: a whole four-byte character at 0, E0 80 at 4 and ED A0 at 6. A
  // prefix must be unfinished and still able to finish.
  const auto* p = reinterpret_cast<const unsigned char*>("\xF0\x9F\x98\x80\xE0\x80\xED\xA0");
  EXPECT_TRUE(IsUtf8Prefix(p, 1));
  EXPECT_TRUE(IsUtf8Prefix(p, 3));
  EXPECT_FALSE(IsUtf8Prefix(p, 4));      // complete
  EXPECT_FALSE(IsUtf8Prefix(p + 4, 2));  // E0 80 can never complete
  EXPECT_FALSE(IsUtf8Prefix(p + 6, 2));  // a surrogate
  EXPECT_FALSE(IsUtf8Prefix(p + 1, 1));  // a continuation byte
}

// Russian text crosses into each Cyrillic page and back as iconv does it.
TEST(UnicodePages, CrossingsAgreeWithIconv) {
  // Windows-1251 and Mac Cyrillic hold this whole line, while KOI8-R has the letters but neither
  // the guillemets nor the long dash, so both branches below run.
  const std::string russian = "\xD0\xAD\xD1\x82\xD0\xBE \xD1\x91\xD0\xB6, \xC2\xAB\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\xC2\xBB "
                              "\xE2\x80\x94 \xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0!\r\n";  // Это ёж, «Ёлка» — Щука!
  for (const PageCase& p : kPages) {
    std::string expected, ours;
    const bool fits = IconvConvert("UTF-8", p.iconvName, russian, expected);
    const Utf8ToPageResult r = Utf8ToPage(p.page, russian, ours);
    EXPECT_EQ(r.ok(), fits) << p.iconvName;
    EXPECT_EQ(PageHoldsText(p.page, russian), fits) << p.iconvName;
    if (fits) {
      EXPECT_BYTES(ours, expected) << p.iconvName;
      EXPECT_BYTES(PageToUtf8(p.page, ours), russian) << p.iconvName;
    } else {
      // The text is well-formed UTF-8, so a page that can't hold it must report Missing, not
      // NotUtf8.
      EXPECT_EQ(r.error, Utf8ToPageError::Missing) << p.iconvName;
    }
  }
  std::string out;
  // The offset counts input bytes from zero: a and b take 0 and 1, and the cut lead byte stands at
  // 2.
  const Utf8ToPageResult bad = Utf8ToPage(CodePage::Win1251, "ab\xD0", out);
  EXPECT_EQ(bad.error, Utf8ToPageError::NotUtf8);
  EXPECT_EQ(bad.offset, 2u);
  // C2 BD decodes to U+00BD, and the offset points at its first byte, 1.
  const Utf8ToPageResult half = Utf8ToPage(CodePage::Win1251, "a\xC2\xBD", out);  // ½
  EXPECT_EQ(half.error, Utf8ToPageError::Missing);
  EXPECT_EQ(half.missing, U'\u00BD');
  EXPECT_EQ(half.offset, 1u);
}

TEST(UnicodePages, Names) {
  // page is compared only when known is true; in the other rows it merely fills the field.
  struct Case {
    const char* name;
    bool known;
    CodePage page;
  };
  const Case cases[] = {
      {"windows-1251", true, CodePage::Win1251}, {"CP1251", true, CodePage::Win1251},
      {"Windows-1252", true, CodePage::Win1252}, {"cp1252", true, CodePage::Win1252},
      {"KOI8-R", true, CodePage::Koi8r},          {"ibm866", true, CodePage::Ibm866},
      {"CP866", true, CodePage::Ibm866},          {"ISO-8859-5", true, CodePage::Iso88595},
      {"mac-cyrillic", true, CodePage::MacCyrillic}, {"MacCyrillic", true, CodePage::MacCyrillic},
      {"x-mac-cyrillic", true, CodePage::MacCyrillic}, {"utf-8", false, CodePage::Win1251},
      {"koi8", false, CodePage::Win1251},          {"", false, CodePage::Win1251},
  };
  for (const Case& c : cases) {
    CodePage page = CodePage::Win1251;
    EXPECT_EQ(ParseCodePageName(c.name, page), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(page, c.page) << c.name;
      CodePage again = CodePage::Win1251;
      // The name CodePageName gives must itself parse, and to the same page, whichever alias was
      // read first.
      EXPECT_TRUE(ParseCodePageName(CodePageName(page), again));
      EXPECT_EQ(again, page);
    }
  }
}
