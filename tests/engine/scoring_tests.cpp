// Word lists, separators, probe words and sample, folding and the precision test.
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "engine/faithful/word_lists.h"
#include "tests/engine/test_support.h"

namespace {

// Splits at each comma and keeps empty pieces: "a," gives "a" and "", and an empty list gives one
// empty word. A stray comma in a word list therefore shows up as a word of the wrong length.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    words.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The tables must be built before a sample is prepared, so each call ensures them first. The
// length passed leaves out the terminating zero that c_str() provides.
ProbeSample Prepare(const std::string& text) {
  EnsureDetectionTables();
  ProbeSample probe;
  PrepareProbeSample(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()), probe);
  return probe;
}

// Copies out the probe words of m letters in the order they were taken; any m other than 2 or 3
// reads the four-letter slots. On the way it checks that each word ends in a zero right behind its
// m letters.
std::vector<std::string> Probes(const ProbeSample& p, int m) {
  std::vector<std::string> out;
  const int n = m == 2 ? p.n2 : m == 3 ? p.n3 : p.n4;
  for (int r = 0; r < n; ++r) {
    const unsigned char* w = m == 2 ? p.probe2[r] : m == 3 ? p.probe3[r] : p.probe4[r];
    EXPECT_EQ(w[m], 0);
    out.push_back(Bytes(w, static_cast<std::size_t>(m)));
  }
  return out;
}

// Reads up to the first zero byte, so the size of the returned string is also the length of the
// prepared sample.
std::string Sample(const ProbeSample& p) { return std::string(reinterpret_cast<const char*>(p.sample)); }

}  // namespace

TEST(WordLists, TextsAndCounts) {
  EnsureDetectionTables();
  struct Case {
    const std::string* list;
    std::size_t words, length;
  };
  const Case cases[] = {{&g_dictWords2, 25, 2}, {&g_dictWords3, 181, 3}, {&g_dictWords4, 448, 4}};
  for (const Case& c : cases) {
    const auto words = Split(*c.list);
    EXPECT_EQ(words.size(), c.words);
    for (const std::string& w : words) {
      ASSERT_EQ(w.size(), c.length) << HexBytes(w);
      // 0xC0 to 0xDF are the capitals А to Я in Windows-1251. Ё lies outside that range, at 0xA8,
      // so no listed word may contain it.
      for (unsigned char b : w) EXPECT_TRUE(b >= 0xC0 && b <= 0xDF) << HexBytes(w);
    }
  }
  EXPECT_EQ(g_dictWords2.substr(0, 8), W1251("СО,ЖЕ,ВО"));
  EXPECT_EQ(g_dictWords3.substr(g_dictWords3.size() - 7), W1251("ЮГО,ЯХТ"));
  EXPECT_EQ(g_dictWords4.substr(0, 9), W1251("АЗИИ,АЗОТ"));
  EXPECT_NE(g_dictWords4.find(W1251("КНИГ,КОГО")), std::string::npos);
  EXPECT_NE(g_dictWords4.find(W1251("САНИ,СБОЙ")), std::string::npos);
  EXPECT_EQ(g_dictWords4.substr(g_dictWords4.size() - 4), W1251("ЯЩИК"));
  // A length that has no list gives an empty text.
  EXPECT_EQ(WordListString(4), "");
}

// The letter sets answer as the substring search of the list texts: every 2- and 3-letter word and
// every 4-letter word over a sample of letters, plus every listed word.
TEST(WordLists, LookupAnswersAsTheListText) {
  EnsureDetectionTables();
  for (int m = 2; m <= 4; ++m) {
    const std::string& list = m == 2 ? g_dictWords2 : m == 3 ? g_dictWords3 : g_dictWords4;
    // All four-letter words would be 2^20 lookups, each with a search of the text, so only every
    // seventh is tried. As 7 and 32 share no factor, the last letter still takes all 32 values.
    const int step = m == 4 ? 7 : 1;
    const long total = 1L << (5 * m);
    for (long i = 0; i < total; i += step) {
      unsigned char w[4];
      // Five bits per letter, the first letter in the highest bits: for m = 2, i = 33 gives 1 and
      // 1, the bytes 0xC1 0xC1.
      for (int k = 0; k < m; ++k) w[k] = static_cast<unsigned char>(0xC0 | ((i >> (5 * (m - 1 - k))) & 31));
      // A match cannot straddle two words, because a comma stands between them and the tried bytes
      // are all letters. Any hit is thus a whole listed word.
      const bool inText = list.find(reinterpret_cast<const char*>(w), 0, static_cast<std::size_t>(m)) != std::string::npos;
      ASSERT_EQ(IsListedWord(w, m), inText) << HexBytes(Bytes(w, static_cast<std::size_t>(m)));
    }
    // The step of 7 passes over most listed four-letter words, so every listed word is also looked
    // up directly.
    for (const std::string& word : Split(list)) {
      EXPECT_TRUE(IsListedWord(reinterpret_cast<const unsigned char*>(word.data()), m));
    }
  }
  // These bytes have the same low five bits as the listed "СО" (0xD1 0xCE), so a lookup that only
  // masked the letters would accept them.
  const unsigned char lower[] = {0xF1, 0xEE};  // "со" is not folded here
  EXPECT_FALSE(IsListedWord(lower, 2));
}

// The three-letter filter in front of the four-letter set holds exactly the beginnings of listed words.
TEST(WordLists, FourLetterPrefixesAreTheListedBeginnings) {
  EnsureDetectionTables();
  std::string beginnings;
  for (const std::string& word : Split(g_dictWords4)) beginnings += word.substr(0, 3) + ',';
  int set = 0;
  for (std::uint32_t i = 0; i < (1u << 15); ++i) {
    const char w[3] = {static_cast<char>(0xC0 | (i >> 10)), static_cast<char>(0xC0 | ((i >> 5) & 31)),
                       static_cast<char>(0xC0 | (i & 31))};
    bool listed = false;
    // Each beginning takes four bytes, three letters and a comma, hence the step of 4.
    for (std::size_t at = 0; !listed && at + 3 < beginnings.size(); at += 4) listed = beginnings.compare(at, 3, w, 3) == 0;
    ASSERT_EQ(TestBit(g_wordPrefix4, i), listed) << HexBytes(std::string(w, 3));
    set += listed;
  }
  // With an empty list and an empty filter every comparison above would agree; this count rules
  // that out.
  EXPECT_GT(set, 100);
}

// The loop collects members in byte order, so the expected text must be in that order too. Tab,
// underscore, the angle brackets and zero are not among them.
TEST(Separators, ExactlyThe32) {
  EnsureDetectionTables();
  std::string members;
  for (int c = 0; c < 256; ++c) {
    if (g_isSeparator[c]) members += static_cast<char>(c);
  }
  EXPECT_BYTES(members, "\n\r !\"#$%&'()*+,-./:;=?@[\\]^`{|}~");
}

// Only 0xE0 to 0xFF move down, by 0x20; ё (0xB8) stays. Folding works in place and stops at the
// first zero, so the letter behind it is unchanged.
TEST(UpperCaseCyrillic, FoldsOnlyLowerLetters) {
  unsigned char text[] = "\xE0\xFF\xB8\xC0z\xDF";
  UpperCaseCyrillic(text);
  EXPECT_BYTES(Bytes(text, 6), "\xC0\xDF\xB8\xC0z\xDF");
  unsigned char stop[] = {0xE0, 0, 0xE0, 0};
  UpperCaseCyrillic(stop);
  EXPECT_EQ(stop[2], 0xE0);
}

TEST(PrepareProbeSample, ProbeWordCases) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> two, three, four;
    std::string sampleStart;
  };
  // A probe word needs a separator or an end of the text on both sides, so a tab, digit or Latin
  // letter touching it rules it out. Repeats differing only in case count once, in the spelling
  // met first. The sample may start at a word that is no probe, as with "страна".
  const Case cases[] = {
      {"plain", W1251("он был дома"), {W1251("он")}, {W1251("был")}, {W1251("дома")}, W1251("он был")},
      {"tabs", W1251("он был\tдома\tты, мы"), {W1251("он"), W1251("мы")}, {}, {}, W1251("он")},
      {"tab after the first", W1251("он\tбыл мы"), {W1251("мы")}, {}, {}, W1251("он")},
      {"digit or latin after", W1251("он1 был5 домаx ты"), {W1251("ты")}, {}, {}, W1251("он1")},
      {"five letters", W1251("страна мы"), {W1251("мы")}, {}, {}, W1251("страна")},
      {"case twice", W1251("Он он ОН мы"), {W1251("Он"), W1251("мы")}, {}, {}, W1251("Он")},
      {"single letter first", W1251("x я мы"), {W1251("мы")}, {}, {}, W1251("я мы")},
      {"at the end", W1251("так"), {}, {W1251("так")}, {}, W1251("так")},
      {"long run split", W1251("абвгдеж, ок"), {W1251("ок")}, {}, {}, W1251("абвгдеж")},
      {"after a digit", W1251("5он ок"), {W1251("ок")}, {}, {}, W1251("ок")},
  };
  for (const Case& c : cases) {
    const ProbeSample p = Prepare(c.text);
    EXPECT_EQ(Probes(p, 2), c.two) << c.what;
    EXPECT_EQ(Probes(p, 3), c.three) << c.what;
    EXPECT_EQ(Probes(p, 4), c.four) << c.what;
    EXPECT_EQ(Sample(p).substr(0, c.sampleStart.size()), c.sampleStart) << c.what;
  }
}

TEST(PrepareProbeSample, FiveOfEachLength) {
  std::string text;
  for (int i = 0; i < 7; ++i) {
    text += static_cast<char>(0xC0 + i);
    text += static_cast<char>(0xC0 + i);
    text += ' ';
  }
  const ProbeSample seven = Prepare(text);
  ASSERT_EQ(seven.n2, 5);
  // The fifth pair is 0xC4 0xC4: the first five words are kept and later ones do not replace them.
  EXPECT_EQ(Probes(seven, 2).back(), "\xC4\xC4");
  // Once all three lengths are full the taking stops; until then a sixth word of one length is ignored.
  const ProbeSample p = Prepare(W1251("аа бб вв гг дд ее ааа ббб ввв ггг ддд аааа бббб вввв гггг дддд ж"));
  EXPECT_EQ(p.n2, 5);
  EXPECT_EQ(p.n3, 5);
  EXPECT_EQ(p.n4, 5);
  EXPECT_EQ(Probes(p, 2).back(), W1251("дд"));
}

TEST(PrepareProbeSample, SampleRules) {
  const ProbeSample empty = Prepare("");
  // Short samples are filled with spaces to 200 bytes.
  EXPECT_EQ(Sample(empty), std::string(200, ' '));
  EXPECT_FALSE(empty.HasProbeWords());

  // No probe word: the sample is the start of the text.
  EXPECT_EQ(Sample(Prepare("hello, world")), "hello, world" + std::string(188, ' '));

  std::string longText = "ab " + W1251("мы ") + std::string(600, 'x');
  const ProbeSample longOne = Prepare(longText);
  // From "мы " on, 603 bytes remain, and the sample is cut to 499.
  EXPECT_EQ(Sample(longOne).size(), 499u);
  EXPECT_EQ(Sample(longOne).substr(0, 3), W1251("мы "));

  // The nine bytes before the probe word are dropped, leaving 2 letters and 198 spaces.
  EXPECT_EQ(Sample(Prepare("12345678 " + W1251("ты"))), W1251("ты") + std::string(198, ' '));
}

// For this probe, full marks in the two-, three- and four-letter words add 5, 2 and 1, and each
// share falls with the square of its percentage. A score passes when it reaches the threshold
// times the full 8: at precision 7 that is 0.25 * 8 = 2.
TEST(Scoring, ScoreAndThreshold) {
  const ProbeSample p = Prepare(W1251("аа бб вв гг дд ааа ббб ввв ггг ддд аааа бббб вввв гггг дддд"));
  EXPECT_NEAR(ScoreOf(p, 100, 100, 100), 8.0, 1e-4);
  EXPECT_TRUE(PassesThreshold(p, 7, 100, 0, 0));   // 5 >= 2
  EXPECT_TRUE(PassesThreshold(p, 7, 0, 100, 100)); // 3 >= 2
  EXPECT_FALSE(PassesThreshold(p, 7, 0, 0, 100));  // 1 < 2
  EXPECT_FALSE(PassesThreshold(p, 9, 0, 0, 100));  // 0.4 * 8 = 3.2
  // The threshold at precision 0 is 0 and equality passes, so even a zero score is accepted.
  EXPECT_TRUE(PassesThreshold(p, 0, 0, 0, 0));
  for (auto [precision, clamped] : {std::pair{-5, 0}, {-1, 0}, {0, 0}, {9, 9}, {10, 9}, {1000, 9}}) {
    EXPECT_EQ(ClampPrecision(precision), clamped);
    EXPECT_EQ(PassesThreshold(p, precision, 0, 0, 100), PassesThreshold(p, clamped, 0, 0, 100));
  }
  EXPECT_TRUE(PassesThreshold(p, -3, 0, 0, 0));
  EXPECT_FALSE(PassesThreshold(p, 42, 60, 0, 0));  // 0.0001*5*3600 = 1.8 < 3.2
  const float expected[10] = {0, 0.015f, 0.025f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g_thresholds[i], expected[i]);
}
