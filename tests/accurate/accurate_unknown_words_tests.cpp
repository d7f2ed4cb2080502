// Texts whose words the dictionary does not know (names, rare words): the letter model alone may vouch
// for the clear best repair, but never for noise, text of another alphabet or text that already reads
// well as it stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/accurate/accurate_detection.h"
#include "tests/accurate/accurate_support.h"

namespace {

class AccurateUnknownWords : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

// Sentences written for these tests: names and rare words that the dictionary knows few or none of.
const char* const kNameSentences[] = {
    "Тюлькин, Мамонтенко, Загоруйко.",
    "Айгуль Сагитовна Хабибуллина.",
    "Бахтияр Жумабеков.",
    "Нурсултан Токтогулов.",
    "Гульнара Шайхутдинова, Ильдар Мухаметшин.",
    "Чебурашкин, Гвоздикова, Штольц.",
    "Оксанка, Вовчик и Димыч.",
};
// Mac Cyrillic keeps the small letters where Windows-1251 has them, so a text of names read that way
// is nearly as likely as it stands: such a text is left to the dictionary.
const std::vector<Reading> kOneStep[] = {{{'k', 'w'}}, {{'a', 'w'}}, {{'i', 'w'}}};

// The lines of a run on `text` whose share of known letters is below the minimum of "Precision".
std::vector<std::string> LinesBelowTheMinimum(const DetectResult& result, int precision) {
  std::vector<std::string> below;
  for (const Candidate& c : result.candidates) {
    EXPECT_TRUE(c.hasAccurate);
    if (c.accurate.knownShare < MinKnownShare(precision)) below.push_back(VariantOfLine(c.line));
  }
  return below;
}

TEST_F(AccurateUnknownWords, NamesGarbledOnceComeBackThoughTheDictionaryKnowsTooFewOfThem) {
  int checked = 0, vouched = 0;
  for (const char* text : kNameSentences) {
    const std::string original = Cp1251(text);
    for (const std::vector<Reading>& path : kOneStep) {
      std::string garbled;
      if (!Garble(original, path, garbled)) continue;  // DOS 866 bytes Windows-1251 has no place for
      ++checked;
      const DetectResult result = DetectBytes(garbled, RunOptions(1));
      std::vector<std::string> lines;
      for (const Candidate& c : result.candidates) lines.push_back(c.line);
      const std::string variant = BestVariant(lines);
      ASSERT_TRUE(!variant.empty() && GivesBack(original, Recode(garbled, variant), ThroughIso(path)))
          << text << " along " << PathText(path) << " gave '" << variant << "'\n  garbled " << Hex(garbled);
      ASSERT_TRUE(result.candidates.front().hasAccurate);
      vouched += result.candidates.front().accurate.knownShare < MinKnownShare(7);
    }
  }
  EXPECT_GE(checked, 15);
  // The dictionary alone would have listed nothing, or something else first, for most of them.
  EXPECT_GE(vouched, checked / 2);
}

TEST_F(AccurateUnknownWords, TheStrictestPrecisionListsOnlyWhatTheDictionaryKnows) {
  for (const char* text : kNameSentences) {
    std::string garbled;
    ASSERT_TRUE(Garble(Cp1251(text), {{'k', 'w'}}, garbled));
    EXPECT_TRUE(LinesBelowTheMinimum(DetectBytes(garbled, RunOptions(1, 9)), 9).empty()) << text;
  }
  // At 8 the lead asked for is larger, but a clear one still does.
  const std::string original = Cp1251("Тюлькин, Мамонтенко, Загоруйко.");
  std::string garbled;
  ASSERT_TRUE(Garble(original, {{'k', 'w'}}, garbled));
  EXPECT_EQ(Recode(garbled, BestVariant(RunDetection(garbled, RunOptions(1, 8)))), original);
}

TEST_F(AccurateUnknownWords, TextWithoutCyrillicLooksListsNothing) {
  EXPECT_TRUE(RunDetection("Plain ASCII text, version 2.4 (no letters above 0x7F).", 1).empty());
}

TEST_F(AccurateUnknownWords, RandomHighBytesGetNoLineTheDictionaryWouldNotList) {
  const int trials = std::max(20, VELTRIX_TEST_TRIALS / 5);
  const unsigned seed = 20261222;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(12, 160), high(0x80, 0xFF), blank(0, 6);
  int silent = 0;
  for (int t = 0; t < trials; ++t) {
    std::string text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) text += blank(rng) == 0 ? ' ' : static_cast<char>(high(rng));
    const DetectResult result = DetectBytes(text, RunOptions(1));
    silent += result.candidates.empty();
    EXPECT_TRUE(LinesBelowTheMinimum(result, 7).empty()) << "seed " << seed << " trial " << t << ": " << Hex(text);
  }
  // Noise rarely has a reading of enough known letters either.
  EXPECT_GE(silent, trials * 9 / 10);
}

// Windows-1251 bytes of a text in another code page, read as Windows-1251.
std::string ReadAsWindows1251(const char* utf8, const char* page) {
  std::string bytes;
  EXPECT_TRUE(IconvConvert(page, "UTF-8", utf8, bytes)) << utf8;
  return bytes;
}

TEST_F(AccurateUnknownWords, OtherAlphabetsAndTextThatReadsWellAsItStandsGetNoVouchedLine) {
  struct Case {
    const char* text;
    const char* page;
  };
  const Case cases[] = {
      // Greek, in both of its code pages.
      {"Καλημέρα σας, τι ώρα φεύγει το τρένο για τη Θεσσαλονίκη;", "CP1253"},
      {"Η βιβλιοθήκη κλείνει νωρίς το Σάββατο.", "ISO-8859-7"},
      // Ukrainian and Bulgarian that Windows-1251 already shows right: a chain that only moves their
      // capitals must not be offered as a repair.
      {"Їжачок біжить через поле до лісу, а сонце сідає.", "CP1251"},
      {"Утре сутринта ще пътуваме към морето с влака.", "CP1251"},
  };
  for (const Case& c : cases) {
    const std::string text = ReadAsWindows1251(c.text, c.page);
    EXPECT_TRUE(LinesBelowTheMinimum(DetectBytes(text, RunOptions(1)), 7).empty()) << c.text << " in " << c.page;
  }
}

}  // namespace
