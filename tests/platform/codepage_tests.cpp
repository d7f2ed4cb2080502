/*
 * Checks conversion between Windows-1251 and both UTF-8 and UTF-16. Single bytes are compared with
 * iconv in each direction, then one string of 256 byte values makes the round trip, and a table
 * covers text that Windows-1251 cannot hold or that is not valid UTF-8. The expected replacement
 * is one "?" per unmappable character, but one per byte where the input is ill-formed.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's own conversion, the independent oracle.
std::string Iconv(const char* to, const char* from, const std::string& in, bool* ok) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *ok = false;
    return {};
  }
  // Four output bytes per input byte plus eight always hold the result here, so one iconv call is
  // enough: a single byte gets 12, and if 10 stay unused the string is cut to 2.
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  *ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

TEST(CodePage, EveryByteAgreesWithIconv) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;  // no character in the code page
    const std::string byte(1, static_cast<char>(b));
    bool ok = false;
    const std::string want = Iconv("UTF-8", "CP1251", byte, &ok);
    ASSERT_TRUE(ok) << "byte " << b;
    EXPECT_EQ(Cp1251ToUtf8(byte), want) << "byte " << b;
    EXPECT_EQ(Utf8ToCp1251(want), byte) << "byte " << b;
    const std::u16string u = Cp1251ToUtf16(byte);
    ASSERT_EQ(u.size(), 1u);
    const std::string want16 = Iconv("UTF-16LE", "CP1251", byte, &ok);
    ASSERT_EQ(want16.size(), 2u);
    // UTF-16LE puts the low byte first: 0xC0 gives 10 04, joined as 0x0410. Without the unsigned
    // casts a byte above 0x7F would sign-extend and spoil the upper bits.
    EXPECT_EQ(u[0], static_cast<char16_t>(static_cast<unsigned char>(want16[0]) |
                                          (static_cast<unsigned char>(want16[1]) << 8)))
        << "byte " << b;
    EXPECT_EQ(Utf16ToCp1251(u), byte);
  }
}

TEST(CodePage, AllBytesRoundTrip) {
  // Includes the NUL byte and 0x98, which the comparison with iconv skips.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
}

TEST(CodePage, UnmappableAndBrokenInputBecomesQuestionMarks) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string cp1251;
  } cases[] = {
      {"Russian", "Привет, Ёж!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6!"},
      {"CJK", "a漢b", "a?b"},
      {"outside the BMP", "x😀y", "x?y"},
      {"lone lead byte", "a\xC3", "a?"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"encoded surrogate", "\xED\xA0\x80", "???"},
      {"euro and dash", "€—", "\x88\x97"},
      {"German umlaut", "ä", "?"},
      // Each ill-formed byte is one '?', and what follows still decodes.
      {"cut sequence before ASCII", "\xE2\x80x", "??x"},
      {"cut sequence before Cyrillic", "\xF0\x9F\xD0\x96", "??\xC6"},
      {"overlong in three", "\xE0\x80\xAF!", "???" "!"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"five-byte form", "\xF8\x88\x80\x80\x80", "?????"},
      {"lone continuation", "\x80\xC0", "??"},
      {"undefined 0x98 travels as U+0098", "\xC2\x98", "\x98"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.what;
  // A surrogate pair is one character and gives one "?". The literal is split because "b" would
  // otherwise be read as another hex digit of the escape.
  EXPECT_EQ(Utf16ToCp1251(u"a\xD83D\xDE00" u"b"), "a?b");
  EXPECT_EQ(Utf16ToCp1251(u"a\xDC00" u"b"), "a?b");
  EXPECT_EQ(Utf16ToCp1251(std::u16string(1, u'\0')), std::string(1, '\0'));
}

}  // namespace
