// The letter model's alphabet and the prepared sample.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pages/filter_algebra.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/sample.h"
#include "engine/accurate/symbols.h"
#include "engine/prepared_source.h"
#include "tests/accurate/accurate_support.h"

namespace {

std::vector<uint8_t> Units(const std::string& text) {
  std::vector<uint8_t> units;
  TextUnits(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), units);
  return units;
}

PreparedSource Prepare(const std::string& text) {
  InitDetectionTables();
  PreparedSource source;
  PrepareBytes(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()), source);
  return source;
}

TEST(AccurateSymbols, LettersKeepTheirCaseAndMarksTheirKind) {
  const std::string w = Cp1251("аяАЯёЁ«—…");
  // Each character is one byte in w, so i walks both lists together. Small letters count up from 0
  // for а to 31 for я, and capitals repeat that order from kSymUpperFirst; ё and Ё lie outside
  // those byte ranges and have symbols of their own.
  const int expected[] = {0, 31, kSymUpperFirst, kSymUpperFirst + 31, kSymLowerYo, kSymUpperYo,
                          kSymQuote, kSymDash, kSymMark};
  for (size_t i = 0; i < w.size(); ++i)
    EXPECT_EQ(g_highSymbol[static_cast<unsigned char>(w[i]) - 0x80], expected[i]) << i;
  EXPECT_EQ(g_highSymbol[0x98 - 0x80], kSymJunk);  // no character in Windows-1251
  EXPECT_EQ(g_highSymbol[0xB3 - 0x80], kSymJunk);  // і: not a Russian letter
}

TEST(AccurateSymbols, AsciiRunsBecomeOneUnitOfTheirClass) {
  const std::string text = Cp1251("Да. Нет, 25 штук Linux-пакетов ...");
  const std::vector<uint8_t> units = Units(text);
  const std::string d = Cp1251("Д"), a = Cp1251("а");
  const std::vector<uint8_t> head = {kSymSentence, static_cast<uint8_t>(d[0]), static_cast<uint8_t>(a[0]),
                                     kSymSentence};
  // Stops the test on a short result, since std::equal and the size() - 2 index below read units
  // without a check.
  ASSERT_GE(units.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), units.begin()));
  // ", 25 " is a digit run, " Linux-" a Latin one, " ..." at the end closes a sentence.
  EXPECT_NE(std::find(units.begin(), units.end(), kSymDigit), units.end());
  EXPECT_NE(std::find(units.begin(), units.end(), kSymLatin), units.end());
  // The text ends in a dot, yet a kSymSpace follows the closing sentence unit: the end of the text
  // counts as a blank.
  EXPECT_EQ(units[units.size() - 2], kSymSentence);
  EXPECT_EQ(units.back(), kSymSpace);
}

TEST(AccurateSymbols, BlanksBeforeTheFirstLetterLeaveTheTextStart) {
  const std::vector<uint8_t> units = Units(Cp1251("   Мир"));
  ASSERT_GE(units.size(), 2u);
  EXPECT_EQ(units[0], kSymSentence);
  // Letters stay in the units as their own bytes, so a value from 0x80 up means М follows the
  // start directly, with no kSymSpace for the three blanks.
  EXPECT_GE(units[1], 0x80);
}

// A false ReadsAsRussian does not by itself mean that a text needs repair: ASCII has no byte from
// 0x80 up, so there is nothing to search under either setting.
TEST(AccurateSample, TextWithoutCyrillicCannotBeAutoRecoded) {
  const PreparedSource ascii = Prepare("Plain ASCII text, nothing to repair.");
  EXPECT_FALSE(DetectionPossible(ascii, true));
  EXPECT_FALSE(ReadsAsRussian(ascii));
  EXPECT_FALSE(DetectionPossible(ascii, false));
}

TEST(AccurateSample, EmptyTextCannotBeAutoRecodedAndListsNothing) {
  const PreparedSource empty = Prepare("");
  EXPECT_FALSE(DetectionPossible(empty, true));
  EXPECT_FALSE(ReadsAsRussian(empty));
  const DetectResult result = Detector("", SourceKind::Bytes).Run(RunOptions(1));
  EXPECT_TRUE(result.candidates.empty());
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(result.verdict, RunVerdict::NothingToRepair);
}

// Detection stays possible for text that is already right, so ReadsAsRussian has to be asked
// separately; a single seven-letter word is enough for it.
TEST(AccurateSample, CorrectWindows1251ReadsAsRussian) {
  const PreparedSource letter = Prepare(Cp1251("Это письмо уже написано правильно, его не нужно перекодировать."));
  EXPECT_TRUE(DetectionPossible(letter, true));
  EXPECT_TRUE(ReadsAsRussian(letter));
  EXPECT_TRUE(ReadsAsRussian(Prepare(Cp1251("Сегодня"))));
  // The detection says so too.
  EXPECT_TRUE(Detector(Cp1251("Сегодня"), SourceKind::Bytes).Run(RunOptions(0)).readsAsRussian);
}

TEST(AccurateSample, GarbledTextDoesNotReadAsRussian) {
  const std::string original = Cp1251("Это письмо пришло в другой кодировке, его нужно перекодировать.");
  for (char page : {'k', 'a', 'i', 'm'}) {
    std::string garbled;
    ASSERT_TRUE(Garble(original, {{page, 'w'}}, garbled));
    const PreparedSource source = Prepare(garbled);
    EXPECT_TRUE(DetectionPossible(source, true)) << page;
    EXPECT_FALSE(ReadsAsRussian(source)) << page;
  }
}

TEST(AccurateSample, OneCyrillicWordIsSearchedAndRepaired) {
  const std::string original = Cp1251("Здравствуйте");
  std::string garbled;
  ASSERT_TRUE(Garble(original, {{'k', 'w'}}, garbled));
  const PreparedSource source = Prepare(garbled);
  EXPECT_FALSE(DetectionPossible(source, false));  // a word of more than four letters is no probe word
  EXPECT_TRUE(DetectionPossible(source, true));
  const std::string variant = BestVariant(RunDetection(garbled, 1));
  // Compares the recoded bytes and not the variant string, as different chains may give the same
  // text back.
  EXPECT_EQ(Recode(garbled, variant), original) << variant;
}

TEST(AccurateSample, LongSourcesAreReadOnlyAsFarAsTheCap) {
  // The sentence is 44 bytes in Windows-1251, so the loop stops after 228 copies, at 10032 bytes.
  std::string text;
  while (text.size() < 10000) text += Cp1251("Длинный текст повторяется много раз подряд. ");
  AccurateSample sample;
  BuildAccurateSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), sample);
  EXPECT_LE(static_cast<int>(sample.text.size()), kAccurateTextMaxBytes);
  EXPECT_LE(static_cast<int>(sample.words.size()), kMaxCheckedWords);
  // Judged for a prepared source, on the same sample.
  PreparedSource prepared;
  PrepareBytes(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()), prepared);
  EXPECT_EQ(prepared.accurate.text, sample.text);
  EXPECT_TRUE(ReadsAsRussian(prepared));
  // The run under way at the cap is finished, not cut.
  const unsigned char last = sample.text.back();
  // Either the sample ends on a byte below 0x80 or the source goes on with one, so no run of high
  // bytes is split. The sample's size serves as an index into the source, which works only while
  // the sample is an unaltered prefix of it.
  EXPECT_TRUE(last < 0x80 || static_cast<unsigned char>(text[sample.text.size()]) < 0x80);
}

TEST(AccurateSample, SentenceStartsAreTheTextStartAndAfterAStopAndABlank) {
  const std::string text = Cp1251("Один. два... три! четыре,пять");
  AccurateSample sample;
  BuildAccurateSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), sample);
  ASSERT_EQ(sample.words.size(), 5u);
  // Один opens the text, два follows a stop and a blank, and четыре an exclamation mark and a
  // blank. три comes after an ellipsis, which closes no sentence here, and пять after a comma
  // without a blank.
  const bool expected[] = {true, true, false, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sample.words[i].sentenceStart, expected[i]) << i;
}

}  // namespace
