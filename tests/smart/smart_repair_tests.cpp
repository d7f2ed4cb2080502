// Short real sentences garbled one, two and three times by iconv, each repaired by the smart run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/detection.h"
#include "engine/scoring.h"
#include "engine/smart_detection.h"
#include "tests/smart/smart_support.h"

namespace {

// Sentences written for these tests. The ones marked have no word of two to four letters, so the
// faithful search takes no probe word from them.
struct Sentence {
  const char* text;
  bool noShortWords;
};
const Sentence kSentences[] = {
    {"Завтра утром мы поедем на дачу к бабушке.", false},
    {"Пожалуйста, позвоните мне после обеда.", false},
    {"Электричка опаздывает примерно двадцать минут.", true},
    {"Документация написана понятным языком.", true},
    {"Вечером обязательно позвоните родителям!", true},
    {"Кошка спит на подоконнике, солнце светит.", false},
    {"Сегодня в Москве идёт снег.", false},
    {"Купите хлеба, молока и немного сыра.", false},
    {"Библиотека закрывается ровно в восемь.", false},
    {"Он сказал, что придёт позже.", false},
    {"Счастливого пути и хорошей погоды!", false},
    {"Наш поезд отправляется с третьего пути.", false},
    {"Пришлите, пожалуйста, исправленную версию отчёта.", true},
    {"Директор уехал в командировку во Владивосток.", false},
    {"Решение задачи оказалось неожиданно простым.", true},
    {"Кто рано встаёт, тому бог подаёт.", false},
    {"Здравствуйте, коллеги! Совещание переносится.", true},
    {"Вчера вечером шёл сильный дождь, а сегодня солнечно.", false},
    {"Холодильник сломался, придётся вызывать мастера.", true},
    {"Мы долго спорили, но так и не договорились.", false},
};

// Indexed by the number of readings less one, so kPaths[0] holds the single steps. A pair is
// {stored, read}: {'k', 'w'} writes KOI8-R and reads the bytes as Windows-1251, which turns а
// (0xC1 in KOI8-R) into Б. Every path here ends with a reading as 'w', so the last text has its
// place in Windows-1251 when Garble writes it out.
const std::vector<std::vector<Reading>> kPaths[] = {
    {  // one wrong reading as Windows-1251
        {{'k', 'w'}}, {{'a', 'w'}}, {{'i', 'w'}}, {{'m', 'w'}}},
    {  // two
        {{'w', 'i'}, {'m', 'w'}}, {{'k', 'w'}, {'i', 'w'}}, {{'k', 'a'}, {'a', 'w'}}, {{'k', 'm'}, {'m', 'w'}},
        {{'a', 'k'}, {'k', 'w'}}, {{'a', 'm'}, {'m', 'w'}}, {{'i', 'k'}, {'k', 'w'}}, {{'i', 'a'}, {'a', 'w'}},
        {{'m', 'k'}, {'k', 'w'}}, {{'m', 'a'}, {'a', 'w'}}},
    {  // three
        {{'w', 'k'}, {'k', 'i'}, {'m', 'w'}}, {{'w', 'i'}, {'m', 'k'}, {'k', 'w'}},
        {{'k', 'w'}, {'i', 'a'}, {'k', 'w'}}, {{'k', 'a'}, {'a', 'w'}, {'i', 'w'}},
        {{'k', 'a'}, {'a', 'm'}, {'m', 'w'}}, {{'k', 'm'}, {'m', 'a'}, {'a', 'w'}},
        {{'a', 'k'}, {'k', 'm'}, {'m', 'w'}}, {{'a', 'i'}, {'i', 'k'}, {'k', 'w'}},
        {{'i', 'w'}, {'w', 'a'}, {'k', 'w'}}, {{'i', 'k'}, {'k', 'a'}, {'a', 'w'}}},
};

// The parameter is the number of wrong readings and must stay within 1 to 3, since it picks the
// row of kPaths.
class SmartRepair : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    g_nPrecision = 7;
    g_nTotalShow = 20;
  }
  // The switch is a global that RunDetection leaves as it was last given, so it goes back to smart
  // for later tests.
  void TearDown() override { g_bSmartDetection = 1; }
};

TEST_P(SmartRepair, EverySentenceComesBackWhole) {
  const int steps = GetParam();
  int checked = 0;
  for (const Sentence& s : kSentences) {
    const std::string original = Cp1251(s.text);
    for (const std::vector<Reading>& path : kPaths[steps - 1]) {
      std::string garbled;
      // A path is left out when a character has no place in one of its pages, or when the readings
      // cancel out and there is nothing to repair.
      if (!Garble(original, path, garbled) || garbled == original) continue;
      const bool iso = ThroughIso(path);
      // Some garblings of several steps no chain of the system undoes (its tables differ from the
      // published pages outside the letters); those are not this test's concern.
      if (steps > 1 && !SomeChainRepairs(original, garbled, iso)) continue;
      // Every changed single-step garbling gets here, whether or not a chain undoes it; only
      // longer paths are excused by the chain search.
      ++checked;
      const std::string variant = BestVariant(RunDetection(garbled, 1));
      EXPECT_TRUE(!variant.empty() && GivesBack(original, Recode(garbled, variant), iso))
          << s.text << " along " << PathText(path) << " gave '" << variant << "'\n  garbled " << Hex(garbled);
    }
  }
  // Most pairs must have been usable, or the table tests little.
  EXPECT_GE(checked, static_cast<int>(std::size(kSentences) * kPaths[steps - 1].size() / 2)) << "usable cases";
}

INSTANTIATE_TEST_SUITE_P(Steps, SmartRepair, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Steps"; });

// Shows the gain of the smart run on one garbling: with the switch off there are no probe words
// and detection is not possible, with it on the same bytes are repaired.
TEST(SmartRepairAgainstFaithful, SentencesWithoutShortWordsAreRepairedThoughTheFaithfulRunCannotStart) {
  g_nPrecision = 7;
  for (const Sentence& s : kSentences) {
    if (!s.noShortWords) continue;
    const std::string original = Cp1251(s.text);
    std::string garbled;
    ASSERT_TRUE(Garble(original, {{'k', 'w'}}, garbled));
    g_bSmartDetection = 0;
    // The switch goes off before this call so the sample is prepared as for the faithful run;
    // RunDetection below prepares it anew.
    PrepareSample(reinterpret_cast<const unsigned char*>(garbled.c_str()), static_cast<int>(garbled.size()));
    EXPECT_FALSE(DetectionPossible()) << s.text;
    EXPECT_EQ(g_nProbe2 + g_nProbe3 + g_nProbe4, 0) << s.text;
    const std::string variant = BestVariant(RunDetection(garbled, 1));
    EXPECT_TRUE(GivesBack(original, Recode(garbled, variant), false)) << s.text << " gave '" << variant << "'";
  }
  g_bSmartDetection = 1;
}

TEST(SmartRepairAgainstFaithful, ShortTextsTheFaithfulRunRanksWrongComeBack) {
  g_nPrecision = 7;
  g_nTotalShow = 20;
  int faithfulWrong = 0;
  for (const Sentence& s : kSentences) {
    if (s.noShortWords) continue;
    const std::string original = Cp1251(s.text);
    // Single readings only: 13 sentences on 4 paths make 52 pairs, and each must be one that can
    // be garbled.
    for (const std::vector<Reading>& path : kPaths[0]) {
      std::string garbled;
      ASSERT_TRUE(Garble(original, path, garbled));
      const bool iso = ThroughIso(path);
      const std::string faithful = BestVariant(RunDetection(garbled, 0));
      // Pairs the faithful run repairs are passed over, so the smart run is tested just where the
      // faithful one failed.
      if (!faithful.empty() && GivesBack(original, Recode(garbled, faithful), iso)) continue;
      ++faithfulWrong;
      const std::string smart = BestVariant(RunDetection(garbled, 1));
      EXPECT_TRUE(GivesBack(original, Recode(garbled, smart), iso))
          << s.text << " along " << PathText(path) << ": smart '" << smart << "', faithful '" << faithful << "'";
    }
  }
  // The faithful scoring of a few short probe words misses some of these.
  EXPECT_GE(faithfulWrong, 3);
  g_bSmartDetection = 1;
}

}  // namespace
