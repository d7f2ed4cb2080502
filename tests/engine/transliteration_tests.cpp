// "lw" and "wl".
#include <string>

#include "engine/pages/transliteration.h"
#include "tests/engine/test_support.h"

namespace {

// Checks the Latin to Cyrillic conversion and its reverse on Windows-1251 bytes. Lw and Wl give
// the converters their buffers and return the result as a string, so the table tests need only
// input and expected text. The reverse direction also reads a setting through a registered
// function, here ReadSeparate, which returns g_separate. Tests that register it set the reader
// back to null, so that later tests do not inherit it.
std::string Lw(const std::string& in, int wAsVe = 0, int noSj = 0, bool blank = false, int limit = -1) {
  // Zeroed, because LatinToCyrillic appends after the text its output already holds.
  std::string out(in.size() + 2, '\0');
  std::string src = in;
  src.push_back('\0');
  // The limit is two more than the letters it lets through (3 allows one, 2 none), so the default
  // of size + 2 allows one per input byte.
  const int written = LatinToCyrillic(wAsVe, noSj, reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(src.data()),
                                      limit < 0 ? static_cast<int>(in.size()) + 2 : limit, blank);
  out.resize(static_cast<std::size_t>(written));
  return out;
}

int g_separate = 0;
int ReadSeparate() { return g_separate; }

std::string Wl(const std::string& in, bool blank = false, int count = -1) {
  // Filled with a nonzero byte, so the check for a closing zero passes only if the converter wrote
  // it. The size is four bytes per input byte plus that zero.
  std::string out(in.size() * 4 + 1, '\x77');
  const int written = CyrillicToLatin(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(in.data()),
                                      count < 0 ? static_cast<int>(in.size()) : count, blank);
  EXPECT_EQ(out[static_cast<std::size_t>(written)], '\0');
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace

TEST(LatinToCyrillic, Cases) {
  struct Case {
    std::string in;
    // With wAsVe set, "w" gives в while "q" still gives щ; with noSj set, "sj" no longer gives щ.
    int wAsVe, noSj;
    std::string expected;
  };
  const Case cases[] = {
      {"Privet", 0, 0, W1251("Привет")},
      {"Shchuka", 0, 0, W1251("Шчука")},
      {"zhuk", 0, 0, W1251("жук")},
      {"ZHUK", 0, 0, W1251("ЖУК")},
      {"Zhuk", 0, 0, W1251("Жук")},
      {"zHuk", 0, 0, W1251("Жук")},
      {"sjest", 0, 0, W1251("щест")},
      {"sjest", 0, 1, W1251("сест")},
      {"w", 0, 0, W1251("щ")},
      {"w", 1, 0, W1251("в")},
      {"W", 1, 0, W1251("В")},
      {"q", 1, 0, W1251("щ")},
      {"e'to", 0, 0, W1251("это")},
      {"obq~ekt", 0, 0, W1251("общъект")},
      {"mat'", 0, 0, W1251("мать")},
      {"'a'", 0, 0, W1251("'аь")},
      {"x 'a", 0, 0, W1251("х 'а")},
      {"s\\hema", 0, 0, W1251("схема")},
      {"\\\\", 0, 0, "\\"},
      {"\\ Hello world\\ mir", 0, 0, W1251("Hello worldмир")},
      {"^~", 0, 0, W1251("Ъ")},
      {"_'", 0, 0, W1251("ь")},
      {"_@", 0, 0, W1251("э")},
      {"a^bc", 0, 0, W1251("а^ц")},
      {"^^~", 0, 0, W1251("^Ъ")},
      {"\\x", 0, 0, W1251("х")},
      {"\\1", 0, 0, "1"},
      {"\\@", 0, 0, "@"},
      {"\\\\a", 0, 0, W1251("\\а")},
      {"`a", 0, 0, W1251("`а")},
      {"it's", 0, 0, W1251("итьс")},
      {"~", 0, 0, W1251("Ъ")},
      {"~a", 0, 0, W1251("ъа")},
      {"@", 0, 0, W1251("Э")},
      {"a@", 0, 0, W1251("аэ")},
      {"ju ja jo j' j` yu ya yo ch", 0, 0, W1251("ю я ё й й ю я ё ч")},
      {"Ja JA jA", 0, 0, W1251("Я Я Я")},
      {"x\\", 0, 0, W1251("х")},
      {"x^", 0, 0, W1251("х")},
      {"x_", 0, 0, W1251("х")},
      {W1251("уже ok"), 0, 0, W1251("уже ок")},
      {"1+2=3.", 0, 0, "1+2=3."},
      {"a\r\nb", 0, 0, W1251("а\r\nб")},
  };
  for (const Case& c : cases) {
    EXPECT_BYTES(Lw(c.in, c.wAsVe, c.noSj), c.expected) << c.in;
  }
}

TEST(LatinToCyrillic, BlankControlsAndLimits) {
  EXPECT_BYTES(Lw("a\r\nb", 0, 0, true), W1251("а  б"));
  EXPECT_BYTES(Lw("a", 0, 0, false, 3), W1251("а"));
  EXPECT_BYTES(Lw("a", 0, 0, false, 2), "");
  EXPECT_BYTES(Lw("ab", 0, 0, false, 3), W1251("а"));
  // Without the flag a zero ends the text; with it the zero is a blank and only the limit ends it.
  EXPECT_BYTES(Lw(std::string("a\0b", 3), 0, 0, false), W1251("а"));
  EXPECT_BYTES(Lw(std::string("a\0b", 3), 0, 0, true), W1251("а б"));
}

TEST(LatinToCyrillic, AppendsToWhatTheBufferHolds) {
  unsigned char out[16] = {'X', 0};
  const unsigned char in[] = "ab";
  EXPECT_EQ(LatinToCyrillic(0, 0, out, in, 4, false), 2);
  // The 2 returned above counts the new letters only; the four bytes here are the old X, both
  // letters and the closing zero.
  EXPECT_BYTES(Bytes(out, 4), std::string("X") + W1251("аб") + '\0');
}

TEST(CyrillicToLatin, Cases) {
  struct Case {
    std::string in;
    int separate;
    std::string expected;
  };
  // With separate at 1, a backslash and a blank mark a switch of alphabet. "a1 б" opens with them
  // because it starts in Latin, while the digits in "мир 42 мир" cause no switch.
  const Case cases[] = {
      {W1251("Щука"), 0, "Wuka"},
      {W1251("Жёлтый"), 0, "Zhyoltyj"},
      {W1251("объём"), 0, "ob~yom"},
      {W1251("Эхо"), 0, "E'xo"},
      {W1251("Юля"), 0, "Yulya"},
      {W1251("ЪЬ ъь Ё"), 0, "~' ~' Yo"},
      {W1251("Привет world"), 0, "Privet world"},
      {W1251("Привет world мир"), 1, "Privet \\ world \\ mir"},
      {W1251("мир 42 мир"), 1, "mir 42 mir"},
      {W1251("a1 б"), 1, "\\ a1 \\ b"},
      {W1251("№ 5"), 0, W1251("№ 5")},
      {W1251("аbвc"), 1, "a\\ b\\ v\\ c"},
      {W1251("а\r\nб"), 0, "a\r\nb"},
  };
  for (const Case& c : cases) {
    g_separate = c.separate;
    SetSeparateEnglishReader(&ReadSeparate);
    EXPECT_BYTES(Wl(c.in), c.expected) << c.in;
  }
  SetSeparateEnglishReader(nullptr);
  EXPECT_EQ(ReadSeparateEnglish(), 0);
}

TEST(CyrillicToLatin, BlankControlsZeroAndCount) {
  SetSeparateEnglishReader(nullptr);
  EXPECT_BYTES(Wl(W1251("а\r\nб"), true), "a  b");
  // The explicit length keeps the inner zero in the string; conversion ends there although the
  // count is 3.
  EXPECT_BYTES(Wl(std::string("\xE0\0\xE1", 3)), "a");
  EXPECT_BYTES(Wl(W1251("абв"), false, 2), "ab");
  EXPECT_BYTES(Wl(W1251("абв"), false, 0), "");
}

TEST(CyrillicToLatin, AlternatingLettersGrowFourfold) {
  g_separate = 1;
  SetSeparateEnglishReader(&ReadSeparate);
  // Six letters and five switches of two characters each make 6 + 10 = 16 bytes, within the
  // fourfold bound of 24.
  const std::string in = W1251("аbаbаb");
  const std::string out = Wl(in);
  SetSeparateEnglishReader(nullptr);
  EXPECT_EQ(out, "a\\ b\\ a\\ b\\ a\\ b");
  EXPECT_LE(out.size(), 4 * in.size());
}
