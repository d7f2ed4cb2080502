// The one UTF-8 codec: what is well-formed (glibc's iconv as the oracle), what an ill-formed byte
// decodes to, encoding, cut sequences and character starts.
#include <iconv.h>

#include <random>
#include <string>

#include "engine/pages/unicode_pages.h"
#include "engine/pages/utf8.h"
#include "engine/pages/win1251_literal.h"
#include "tests/engine/test_support.h"

namespace {

constexpr char32_t R = kReplacementCharacter;

struct Case {
  const char* what;
  std::string bytes;
  std::u32string chars;  // as Utf8ToCodePoints gives them
};

// Each ill-formed byte is one U+FFFD; whatever follows decodes as it stands.
const Case kCases[] = {
    {"empty", "", U""},
    {"ASCII and a zero", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    {"two bytes", "\xD0\x9F\xD1\x80", U"\u041F\u0440"},
    {"three bytes", "\xE2\x80\x94", U"\u2014"},
    {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
    {"lowest of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", U"\u0080\u0800\U00010000"},
    {"highest of each length", "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\u07FF\uFFFF\U0010FFFF"},
    {"last before the surrogates", "\xED\x9F\xBF", U"\uD7FF"},
    {"first after the surrogates", "\xEE\x80\x80", U"\uE000"},
    {"overlong slash in two", "\xC0\xAF", {R, R}},
    {"overlong C1", "\xC1\xBF", {R, R}},
    {"overlong in three", "\xE0\x80\xAF", {R, R, R}},
    {"overlong in three, highest", "\xE0\x9F\xBF", {R, R, R}},
    {"overlong in four", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
    {"high surrogate", "\xED\xA0\x80", {R, R, R}},
    {"low surrogate", "\xED\xBF\xBF", {R, R, R}},
    {"surrogate pair encoded apart", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}},
    {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"F5 lead", "\xF5\x80\x80\x80", {R, R, R, R}},
    {"five-byte form", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
    {"FE and FF", "\xFE\xFF", {R, R}},
    {"cut two at the end", "a\xD0", {U'a', R}},
    {"cut three before ASCII", "\xE2\x80x", {R, R, U'x'}},
    {"cut four before ASCII", "\xF0\x9F\x98x", {R, R, R, U'x'}},
    {"cut three before a sequence", "\xE2\x80\xD0\x9F", {R, R, U'\u041F'}},
    {"lone continuations", "\x80\xBF", {R, R}},
    {"Windows-1251 text", "\xCF\xF0\xE8", {R, R, R}},
};

std::u32string Decoded(const std::string& bytes) {
  std::u32string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Step step = NextUtf8(bytes.data() + i, bytes.size() - i);
    out.push_back(step.c);
    i += static_cast<std::size_t>(step.length);
  }
  return out;
}

}  // namespace

TEST(Utf8, TableOfWellAndIllFormedBytes) {
  for (const Case& c : kCases) {
    const bool wellFormed = c.chars.find(R) == std::u32string::npos;
    EXPECT_EQ(IsValidUtf8(c.bytes), wellFormed) << c.what;
    std::string out;
    EXPECT_EQ(IconvConvert("UTF-8", "UTF-32LE", c.bytes, out), wellFormed) << c.what << ": iconv disagrees";
    EXPECT_EQ(Utf8ToCodePoints(c.bytes), c.chars) << c.what;
    EXPECT_EQ(Decoded(c.bytes), c.chars) << c.what;
    EXPECT_EQ(Utf8CharacterCount(c.bytes), c.chars.size()) << c.what;
    if (wellFormed) {
      std::string again;
      for (char32_t ch : c.chars) AppendUtf8(again, ch);
      EXPECT_BYTES(again, c.bytes) << c.what << ": encoding gives the bytes back";
    }
  }
}

// Every scalar value encodes as iconv encodes it and decodes back; surrogates are no characters.
TEST(Utf8, EveryScalarValueAgainstIconv) {
  std::u32string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c)
    if (c < 0xD800 || c > 0xDFFF) all.push_back(c);
  std::string ours;
  for (char32_t c : all) AppendUtf8(ours, c);
  const std::string utf32(reinterpret_cast<const char*>(all.data()), all.size() * 4);
  std::string theirs;
  ASSERT_TRUE(IconvConvert("UTF-32LE", "UTF-8", utf32, theirs));
  EXPECT_TRUE(ours == theirs) << "the UTF-8 of some scalar value differs from iconv's";
  EXPECT_TRUE(Utf8ToCodePoints(ours) == all);
  EXPECT_TRUE(IsValidUtf8(ours));
}

// glibc's decoder, one U+FFFD put in for each byte where it stops: the rule told independently.
std::u32string IconvCodePoints(const std::string& bytes) {
  std::u32string out;
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return U"<no iconv>";
  std::size_t at = 0;
  while (at < bytes.size()) {
    char* src = const_cast<char*>(bytes.data()) + at;
    std::size_t srcLeft = bytes.size() - at;
    std::u32string chunk(srcLeft, U'\0');
    char* dst = reinterpret_cast<char*>(chunk.data());
    std::size_t dstLeft = chunk.size() * 4;
    const bool done = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    chunk.resize(chunk.size() - dstLeft / 4);
    out += chunk;
    at = bytes.size() - srcLeft;
    if (done) break;
    out.push_back(R);  // the byte it stopped at
    ++at;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

// Random bytes, mostly high ones: decoded as glibc decodes them, each byte it refuses one U+FFFD.
TEST(Utf8, RandomBytesDecodeAsIconvWithOneReplacementPerByte) {
  std::mt19937 random(22);
  std::uniform_int_distribution<int> length(1, 12), byte(0, 255), high(0x80, 0xFF);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string s;
    const int n = length(random);
    for (int k = 0; k < n; ++k) s += static_cast<char>(k % 3 == 0 ? byte(random) : high(random));
    const std::u32string want = IconvCodePoints(s);
    ASSERT_EQ(IsValidUtf8(s), want.find(R) == std::u32string::npos) << trial;
    ASSERT_TRUE(Utf8ToCodePoints(s) == want) << trial;
  }
}

TEST(Utf8, CutTailsAndCharacterStarts) {
  struct Tail {
    const char* what;
    std::string bytes;
    std::size_t cut;
  };
  const Tail tails[] = {
      {"whole", "a\xD0\x9F", 0},
      {"lead of two", "a\xD0", 1},
      {"two of three", "a\xE2\x80", 2},
      {"three of four", "\xF0\x9F\x98", 3},
      {"lead of four", "ab\xF0", 1},
      {"can never finish (overlong)", "a\xE0\x80", 0},
      {"can never finish (surrogate)", "a\xED\xA0", 0},
      {"lone continuation", "a\x80", 0},
      {"ASCII", "abc", 0},
      {"empty", "", 0},
  };
  for (const Tail& t : tails) EXPECT_EQ(Utf8CutTail(t.bytes), t.cut) << t.what;

  const std::string text = "a\xD0\x9F\xF0\x9F\x98\x80z";  // a П 😀 z
  const std::size_t starts[] = {0, 1, 1, 3, 3, 3, 3, 7};
  for (std::size_t pos = 0; pos < text.size(); ++pos) EXPECT_EQ(Utf8CharacterStart(text, pos), starts[pos]) << pos;
  // More continuation bytes than a character can have: the fourth back is not a lead of this one.
  EXPECT_EQ(Utf8CharacterStart("a\x80\x80\x80\x80", 4), 4u);
}

// A literal converted while compiling goes through the same codec and the same table.
TEST(Utf8, CompileTimeWindows1251Literals) {
  constexpr auto text = Win1251("Ёж — №1, «ёлка»");
  EXPECT_BYTES(text.str(), std::string("\xA8\xE6 \x97 \xB9" "1, \xAB\xB8\xEB\xEA\xE0\xBB"));
}

// The table the literals are made with is the one the conversions use, and iconv's: every byte's
// character finds that byte again (0x98, which iconv leaves undefined, travels as U+0098).
TEST(Utf8, TheOneWindows1251TableAgainstIconv) {
  for (int b = 0; b < 256; ++b) {
    const char32_t c = CharOfByte(CodePage::Win1251, static_cast<unsigned char>(b));
    EXPECT_EQ(Win1251ByteOf(c), b) << b;
    EXPECT_EQ(ByteOfChar(CodePage::Win1251, c), b) << b;
    std::string utf8, back;
    if (b == 0x98) {
      EXPECT_EQ(c, U'\u0098');
      continue;
    }
    ASSERT_TRUE(IconvConvert("CP1251", "UTF-8", std::string(1, static_cast<char>(b)), utf8)) << b;
    std::string ours;
    AppendUtf8(ours, c);
    EXPECT_BYTES(ours, utf8) << b;
    ASSERT_TRUE(IconvConvert("UTF-8", "CP1251", utf8, back)) << b;
    EXPECT_BYTES(back, std::string(1, static_cast<char>(b))) << b;
  }
  EXPECT_EQ(Win1251ByteOf(U'\u00BD'), -1);
}
