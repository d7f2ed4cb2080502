// The one output-encoding policy: the encoding the setting chooses, and characters the target lacks
// refused with their place or, with consent, written as "?" and counted. glibc's iconv is the oracle
// of what converts.
#include "platform/encoding_policy.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>

namespace {

constexpr Encoding kKoi8r{false, CodePage::Koi8r};
constexpr Encoding kWin1252{false, CodePage::Win1252};

std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  const bool ok = cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  out.resize(out.size() - room);
  return ok ? out : "<iconv failed>";
}

TEST(EncodingPolicy, TheSettingChoosesTheTarget) {
  struct Case {
    int stored;
    bool textSource;
    Encoding result, target;
  } const cases[] = {
      {0, false, kKoi8r, kKoi8r},         {0, true, kWin1251Encoding, kUtf8Encoding},
      {1, false, kKoi8r, kUtf8Encoding},  {1, true, kUtf8Encoding, kUtf8Encoding},
      {2, false, kKoi8r, kWin1251Encoding}, {2, true, kUtf8Encoding, kWin1251Encoding},
      {7, false, kKoi8r, kKoi8r},         {-1, true, kWin1251Encoding, kUtf8Encoding},  // out of range: as the source
  };
  for (const Case& c : cases)
    EXPECT_TRUE(TargetEncoding(OutputEncodingOfValue(c.stored), c.textSource, c.result) == c.target)
        << c.stored << " " << c.textSource;
}

TEST(EncodingPolicy, CharactersTheTargetLacks) {
  struct Case {
    const char* what;
    std::string text;
    Encoding from, to;
    std::string refusedBefore;  // what was converted before the refusal
    char32_t first;
    unsigned long long line, column;
    std::string replaced;       // the whole text with Unfit::Replace
    std::u32string all;         // every character replaced
  } const cases[] = {
      {"UTF-8 into Windows-1251", "Цена ½ 😀\nи ½", kUtf8Encoding, kWin1251Encoding, "\xD6\xE5\xED\xE0 ", U'½', 1, 6,
       "\xD6\xE5\xED\xE0 ? ?\n\xE8 ?", U"½😀½"},
      {"on a later line", "ab\ncd\n\tЖ漢", kUtf8Encoding, kKoi8r, "ab\ncd\n\t\xF6", U'漢', 3, 3, "ab\ncd\n\t\xF6?", U"漢"},
      {"a page into another page", "\xC0\xE1\xE2 Z", kWin1251Encoding, kWin1252, "", U'А', 1, 1, "??? Z", U"Абв"},
      {"nothing lacking", "Ёж", kUtf8Encoding, kKoi8r, Iconv("KOI8-R", "UTF-8", "Ёж"), 0, 0, 0,
       Iconv("KOI8-R", "UTF-8", "Ёж"), U""},
  };
  for (const Case& c : cases) {
    const EncodedText refused = EncodeText(c.text, c.from, c.to, Unfit::Refuse);
    EXPECT_EQ(refused.ok, c.first == 0) << c.what;
    EXPECT_EQ(refused.bytes, c.refusedBefore) << c.what;
    if (c.first) {
      EXPECT_EQ(refused.failedChar, c.first) << c.what;
      EXPECT_EQ(refused.failedPlace.line, c.line) << c.what;
      EXPECT_EQ(refused.failedPlace.column, c.column) << c.what;
    }
    const EncodedText replaced = EncodeText(c.text, c.from, c.to, Unfit::Replace);
    EXPECT_TRUE(replaced.ok) << c.what;
    EXPECT_EQ(replaced.bytes, c.replaced) << c.what;
    EXPECT_EQ(std::u32string(replaced.replaced.begin(), replaced.replaced.end()), c.all) << c.what;
  }
}

// Bytes that are not UTF-8 where UTF-8 is read: refused, or with consent to replace each ill-formed
// byte is one "?" too (counted as U+FFFD), never passed through as it is.
TEST(EncodingPolicy, BytesThatAreNotUtf8) {
  const EncodedText refused = EncodeText("ab\xE2\x82x\xD0", kUtf8Encoding, kWin1251Encoding, Unfit::Refuse);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.failedChar, 0u);
  EXPECT_EQ(refused.failedPlace.column, 3u);
  const EncodedText replaced = EncodeText("ab\xE2\x82x\xD0", kUtf8Encoding, kWin1251Encoding, Unfit::Replace);
  EXPECT_TRUE(replaced.ok);
  EXPECT_EQ(replaced.bytes, "ab??x?");
  EXPECT_EQ(replaced.replaced.size(), 3u);
}

// Fed in pieces of any size, the result, the refusal and its place are those of the whole text, and
// what converts converts as iconv has it.
TEST(EncodingPolicy, PiecesOfAnySizeGiveTheWholeTextsAnswer) {
  const std::string text = "Строка один\nвторая — «кавычки» ½\r\nтретья ё 😀 конец\n";
  std::mt19937 random(5);
  for (const Unfit unfit : {Unfit::Refuse, Unfit::Replace}) {
    const EncodedText whole = EncodeText(text, kUtf8Encoding, kWin1251Encoding, unfit);
    for (int trial = 0; trial < 200; ++trial) {
      EncodingConverter converter(kUtf8Encoding, kWin1251Encoding, unfit);
      std::string out;
      bool ok = true;
      for (size_t at = 0; ok && at < text.size();) {
        const size_t n = std::uniform_int_distribution<size_t>(1, 7)(random);
        ok = converter.Feed(std::string_view(text).substr(at, n), out);
        at += n;
      }
      ok = ok && converter.Finish(out);
      ASSERT_EQ(ok, whole.ok) << trial;
      ASSERT_EQ(out, whole.bytes) << trial;
      if (!ok) {
        EXPECT_EQ(converter.failedChar(), U'½');
        EXPECT_EQ(converter.failedPlace().line, 2u);
        EXPECT_EQ(converter.failedPlace().column, 20u);
      } else {
        EXPECT_EQ(converter.replacedCount(), 2u);
        EXPECT_EQ(converter.firstReplaced(), U'½');
        EXPECT_EQ(converter.firstReplacedPlace().column, 20u);
      }
    }
  }
  const std::string fits = "Строка ё — «да»\n";
  EXPECT_EQ(EncodeText(fits, kUtf8Encoding, kWin1251Encoding, Unfit::Refuse).bytes, Iconv("CP1251", "UTF-8", fits));
  EXPECT_EQ(EncodeText(Iconv("CP1251", "UTF-8", fits), kWin1251Encoding, kUtf8Encoding, Unfit::Refuse).bytes, fits);
}

}  // namespace
