// Short real sentences garbled one, two and three times by iconv, each repaired by the accurate run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/faithful/literal_search.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/detector.h"
#include "engine/prepared_source.h"
#include "engine/recode/ways_in.h"
#include "engine/run_state.h"
#include "tests/accurate/accurate_support.h"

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

class AccurateRepair : public testing::TestWithParam<int> {
 protected:
};

TEST_P(AccurateRepair, EverySentenceComesBackWhole) {
  const int steps = GetParam();
  int checked = 0;
  for (const Sentence& s : kSentences) {
    const std::string original = Cp1251(s.text);
    for (const std::vector<Reading>& path : kPaths[steps - 1]) {
      std::string garbled;
      if (!Garble(original, path, garbled) || garbled == original) continue;
      ++checked;
      const std::string variant = BestVariant(RunDetection(garbled, 1));
      EXPECT_TRUE(!variant.empty() && GivesBackEveryLetter(original, Recode(garbled, variant)))
          << s.text << " along " << PathText(path) << " gave '" << variant << "'\n  garbled " << Hex(garbled);
    }
  }
  // Every garbling through the published pages has its repair among the published tables' chains.
  EXPECT_GE(checked, static_cast<int>(std::size(kSentences) * kPaths[steps - 1].size() * 3 / 4)) << "usable cases";
}

INSTANTIATE_TEST_SUITE_P(Steps, AccurateRepair, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Steps"; });

TEST(AccurateRepairAgainstFaithful, SentencesWithoutShortWordsAreRepairedThoughTheFaithfulRunCannotStart) {
  for (const Sentence& s : kSentences) {
    if (!s.noShortWords) continue;
    const std::string original = Cp1251(s.text);
    std::string garbled;
    ASSERT_TRUE(Garble(original, {{'k', 'w'}}, garbled));
    const Detector detector(garbled, SourceKind::Bytes);
    EXPECT_FALSE(detector.CanSearch(false)) << s.text;
    PreparedSource source;
    PrepareBytes(reinterpret_cast<const unsigned char*>(garbled.c_str()), static_cast<int>(garbled.size()), source);
    EXPECT_FALSE(source.probe.HasProbeWords()) << s.text;
    const std::string variant = BestVariant(RunDetection(garbled, 1));
    EXPECT_TRUE(GivesBack(original, Recode(garbled, variant), false)) << s.text << " gave '" << variant << "'";
  }
}

TEST(AccurateRepairAgainstFaithful, ShortTextsTheFaithfulRunRanksWrongComeBack) {
  int faithfulWrong = 0;
  for (const Sentence& s : kSentences) {
    if (s.noShortWords) continue;
    const std::string original = Cp1251(s.text);
    for (const std::vector<Reading>& path : kPaths[0]) {
      std::string garbled;
      ASSERT_TRUE(Garble(original, path, garbled));
      const bool iso = ThroughIso(path);
      const std::string faithful = BestVariant(RunDetection(garbled, 0));
      if (!faithful.empty() && GivesBack(original, Recode(garbled, faithful), iso)) continue;
      ++faithfulWrong;
      const std::string smart = BestVariant(RunDetection(garbled, 1));
      EXPECT_TRUE(GivesBack(original, Recode(garbled, smart), iso))
          << s.text << " along " << PathText(path) << ": smart '" << smart << "', faithful '" << faithful << "'";
    }
  }
  // The faithful scoring of a few short probe words misses some of these.
  EXPECT_GE(faithfulWrong, 3);
}

// Headings in capitals come back in capitals, though the letter model prefers small letters and a longer
// chain gives them; text in small letters stays in small letters where a chain as short gives capitals.
TEST(AccurateRepairCase, HeadingsStayInCapitalsAndSmallLettersStaySmall) {
  struct Case {
    const char* text;
    std::vector<Reading> path;
  };
  const Case cases[] = {
      {"СМОТРИТЕ ТАКЖЕ АВТОР ОШИБКИ", {{'w', 'i'}, {'k', 'w'}}},
      {"АВТОР ОШИБКИ", {{'k', 'm'}, {'k', 'i'}, {'k', 'w'}}},
      {"очищать статистику драйвера;", {{'i', 'w'}}},
      {"пока не будет исчерпан список серверов.)", {{'i', 'w'}}},
  };
  for (const Case& c : cases) {
    const std::string original = Cp1251(c.text);
    std::string garbled;
    ASSERT_TRUE(Garble(original, c.path, garbled)) << c.text;
    const std::string variant = BestVariant(RunDetection(garbled, 1));
    EXPECT_EQ(Recode(garbled, variant), original) << c.text << " along " << PathText(c.path) << " gave '" << variant << "'";
  }
}

// A text that its own ASCII shows written in small letters (Latin words of small letters, a comma
// between words) comes back in small letters, where a chain one step shorter gives the same letters in
// capitals with every word known: such a text is no heading in capitals.
TEST(AccurateRepairCase, TextInSmallLettersIsNoHeadingInCapitals) {
  const char* const texts[] = {
      "ошибка при чтении файла настроек, проверьте права доступа",
      "не удалось открыть каталог /var/lib/dpkg для записи",
      "сервер вернул ответ с кодом ошибки, соединение закрыто",
      "выберите файл config.yaml в окне настроек",
  };
  // Two misreadings each, undone by two tables, that one table reads as the same letters in capitals.
  const std::vector<Reading> paths[] = {
      {{'w', 'k'}, {'w', 'i'}}, {{'k', 'i'}, {'w', 'i'}}, {{'i', 'w'}, {'k', 'w'}}, {{'i', 'w'}, {'i', 'k'}}};
  for (const char* text : texts) {
    const std::string original = Cp1251(text);
    for (const std::vector<Reading>& path : paths) {
      std::string garbled;
      ASSERT_TRUE(Garble(original, path, garbled)) << text;
      const std::string variant = BestVariant(RunDetection(garbled, 1));
      EXPECT_EQ(Recode(garbled, variant), original) << text << " along " << PathText(path) << " gave '" << variant << "'";
    }
  }
}

// A sign that the page moves and the system's own table keeps in place ("·" of KOI8-R and DOS 866,
// which the own tables leave on a byte Windows-1251 shows as "ћ" or "є") comes back as the page has it,
// where the two readings' words are the same; quotes that the own tables garbled and keep in place
// still come back through them.
TEST(AccurateRepairSigns, PagesSignsOverLoneLettersOfOtherAlphabets) {
  const char* const texts[] = {"$5 · Готово!", "10 $ · Спасибо!", "5 · Нет", "$1 · Новости дня",
                               "$7 · Не удалось открыть файл \"notes\"."};
  for (const char* text : texts) {
    const std::string original = Cp1251(text);
    for (const std::vector<Reading>& path : {std::vector<Reading>{{'k', 'w'}}, std::vector<Reading>{{'a', 'w'}}}) {
      std::string garbled;
      ASSERT_TRUE(Garble(original, path, garbled)) << text;
      const std::string variant = BestVariant(RunDetection(garbled, 1));
      EXPECT_EQ(Recode(garbled, variant), original) << text << " along " << PathText(path) << " gave '" << variant << "'";
    }
  }
  for (const char* text : {"«Указанный каталог не найден», — ответил сервер.", "«Готово!» · 5 файлов"}) {
    const std::string original = Cp1251(text);
    for (const char* own : {"wk", "wa"}) {
      const std::string garbled = Recode(original, own);
      const std::string variant = BestVariant(RunDetection(garbled, 1));
      EXPECT_EQ(Recode(garbled, variant), original) << text << " through " << own << " gave '" << variant << "'";
    }
  }
}

// Mac Cyrillic read as Windows-1251 changes only a word's capital, which Windows-1251 shows as a
// Serbian or Macedonian letter ("Џрограмма"): a word the dictionary knows once that capital is read
// back is Russian, and comes back alone too. Serbian and Macedonian words with those letters stand.
TEST(AccurateRepairMacCapitals, ACapitalShownAsAnotherAlphabetsLetterComesBack) {
  for (const char* text : {"Программа", "Настройки", "Обновление", "Каталог", "Безопасность", "Приложение:",
                           "Просмотр файлов"}) {
    const std::string original = Cp1251(text);
    std::string garbled;
    ASSERT_TRUE(Garble(original, {{'m', 'w'}}, garbled)) << text;
    ASSERT_NE(garbled, original) << text;
    const std::string variant = BestVariant(RunDetection(garbled, 1));
    EXPECT_EQ(Recode(garbled, variant), original) << text << " gave '" << variant << "'";
  }
  for (const char* text : {"Ќерка", "Љубав", "Џемпер", "Њихова", "Ћирилица"}) {
    const std::string original = Cp1251(text);
    const std::string variant = BestVariant(RunDetection(original, 1));
    EXPECT_EQ(Recode(original, variant), original) << text << " gave '" << variant << "'";
  }
}

// Mac Cyrillic shows "У" on the byte of a quote in Windows-1252 and Windows-1251: a word that stays
// a word without its capital ("“спешно!") is no tie with the capital read back ("Успешно!").
TEST(AccurateRepairSigns, AQuoteWhereACapitalStartsIsNoTie) {
  for (const char* text : {"Успешно!", "Удача пришла", "Устал сегодня", "Уехал вчера домой"}) {
    for (const char* shownBy : {"CP1252", "CP1251"}) {
      std::string mac, garbled;
      ASSERT_TRUE(IconvConvert("MAC-CYRILLIC", "UTF-8", text, mac)) << text;
      ASSERT_TRUE(IconvConvert("UTF-8", shownBy, mac, garbled)) << text;
      const SourceRun run = RunSource(garbled, true);
      ASSERT_FALSE(run.lines.empty()) << text << " shown by " << shownBy;
      const WholeText whole = RecodeTextThroughLine(FindWaysIn(garbled), run.lines[0], 0, 0);
      EXPECT_EQ(whole.utf8, text) << text << " shown by " << shownBy << ": chain " << BestVariant(run.lines);
    }
  }
}

// Quotes around a file name that a page shows as letters ("Зeth0И" for "«eth0»") make no words of
// their own: the reading that gives the quotes back beats the one that keeps those letters.
TEST(AccurateRepairSigns, LettersGluedToAsciiAreNoWords) {
  struct Case {
    const char* text;
    std::vector<Reading> path;
  };
  const Case cases[] = {
      {"неизвестный параметр «eth0»", {{'m', 'w'}, {'k', 'i'}}},
      {"неизвестный параметр «eth0»", {{'m', 'w'}, {'i', 'm'}}},
      {"неизвестный параметр «eth0»", {{'m', 'k'}, {'w', 'i'}}},
      {"неизвестный параметр «eth0»", {{'m', 'i'}, {'w', 'm'}}},
      {"ошибка в «main.c»: строка 5", {{'m', 'w'}, {'i', 'm'}}},
      {"ошибка в «main.c»: строка 5", {{'m', 'k'}, {'m', 'w'}}},
      {"не найден файл «config.yaml» в каталоге", {{'m', 'k'}, {'w', 'i'}}},
      {"не найден файл «config.yaml» в каталоге", {{'m', 'k'}, {'m', 'w'}}},
  };
  for (const Case& c : cases) {
    const std::string original = Cp1251(c.text);
    std::string garbled;
    ASSERT_TRUE(Garble(original, c.path, garbled)) << c.text;
    const std::string variant = BestVariant(RunDetection(garbled, 1));
    EXPECT_EQ(Recode(garbled, variant), original) << c.text << " along " << PathText(c.path) << " gave '" << variant << "'";
  }
}

// Russian after a long paragraph of English whose only sign above ASCII is a dash: the letter model
// still reads the Russian, though the English alone would fill its share of the text by bytes.
TEST(AccurateRepairAfterEnglish, RussianAfterAParagraphOfEnglishComesBack) {
  std::string english = "A process may send a signal to another one\x97provided it has the right to. ";
  while (english.size() < 900) english += "The kernel checks the permissions of the sender before the signal is delivered. ";
  const std::string original = english + Cp1251("Начиная с версии 3.4, системный вызов посылает сигнал всем "
                                                 "процессам группы. Подробности смотрите в описании вызова.");
  for (const std::vector<Reading>& path :
       {std::vector<Reading>{{'m', 'w'}}, std::vector<Reading>{{'m', 'w'}, {'m', 'w'}}}) {  // pages with the dash
    std::string garbled;
    ASSERT_TRUE(Garble(original, path, garbled)) << PathText(path);
    const std::string variant = BestVariant(RunDetection(garbled, 1));
    EXPECT_TRUE(GivesBackEveryLetter(original, Recode(garbled, variant))) << PathText(path) << " gave '" << variant << "'";
  }
}

// Sentences written for these tests, with what real garbling breaks first: capitals (which Mac Cyrillic
// moves onto 0x80..0x9F), ё (which KOI8-R keeps among its box-drawing signs) and « » — (which DOS 866
// reads as letters).
const char* const kHardSentences[] = {
    "Жёлтые листья кружились над Невой.",
    "Артём принёс ёлку, и мы её нарядили.",
    "Учитель сказал: «Завтра контрольная» — и вышел.",
    "Новый вокзал — «Ласточка» — открыли в Екатеринбурге.",
    "Юрий и Эльвира поженились в Ялте прошлым летом.",
    "ОБЪЯВЛЕНИЕ\nСобрание жильцов переносится на четверг.",
    "Ёжик шёл по тропинке, а за ним — Цапля.",
    "Шофёр Чебышёв ждёт у подъезда.",
};

// Two and three wrong readings through glibc's pages, each path ending with a reading as
// Windows-1251: capitals through Mac Cyrillic (which keeps them on 0x80..0x9F), ё through KOI8-R and
// ISO 8859-5, and « » — (which only Windows-1251 and Mac Cyrillic hold) read as DOS 866 letters and
// box-drawing signs on their way. A text written in a page that lacks one of its characters cannot
// be garbled so (iconv refuses), and those cases are left out.
const std::vector<std::vector<Reading>> kHardPaths[] = {
    {{{'k', 'w'}, {'i', 'w'}}, {{'k', 'i'}, {'m', 'w'}}, {{'i', 'k'}, {'a', 'w'}}, {{'i', 'a'}, {'k', 'w'}},
     {{'w', 'i'}, {'m', 'w'}}, {{'m', 'w'}, {'m', 'w'}}, {{'m', 'a'}, {'a', 'w'}}, {{'m', 'k'}, {'k', 'w'}},
     {{'k', 'w'}, {'m', 'w'}}},
    {{{'k', 'w'}, {'i', 'a'}, {'k', 'w'}}, {{'i', 'w'}, {'m', 'a'}, {'k', 'w'}}, {{'i', 'a'}, {'k', 'a'}, {'k', 'w'}},
     {{'w', 'i'}, {'m', 'w'}, {'m', 'w'}}, {{'k', 'w'}, {'i', 'w'}, {'m', 'w'}}, {{'m', 'w'}, {'m', 'w'}, {'m', 'w'}},
     {{'w', 'k'}, {'a', 'm'}, {'i', 'w'}}, {{'k', 'i'}, {'w', 'k'}, {'a', 'w'}}, {{'m', 'k'}, {'k', 'a'}, {'a', 'w'}}},
};

class PublishedPagesRepair : public testing::TestWithParam<int> {
 protected:
};

TEST_P(PublishedPagesRepair, EveryCharacterComesBack) {
  const int steps = GetParam();
  int checked = 0;
  for (const char* text : kHardSentences) {
    const std::string original = Cp1251(text);
    for (const std::vector<Reading>& path : kHardPaths[steps - 2]) {
      std::string garbled;
      if (!Garble(original, path, garbled) || garbled == original) continue;  // a page lacks a character
      ++checked;
      const std::string variant = BestVariant(RunDetection(garbled, 1));
      const std::string repaired = variant.empty() ? "" : Recode(garbled, variant);
      EXPECT_EQ(Hex(repaired), Hex(original))
          << text << " along " << PathText(path) << " gave '" << variant << "'\n  garbled " << Hex(garbled);
    }
  }
  EXPECT_GE(checked, static_cast<int>(std::size(kHardSentences) * kHardPaths[steps - 2].size() / 2)) << "usable cases";
}

// In the faithful mode the same texts give the list of the literal search, line for line.
TEST_P(PublishedPagesRepair, TheFaithfulModeListsWhatTheLiteralSearchLists) {
  const int steps = GetParam();
  int checked = 0;
  // The literal search takes long on texts whose few probe words let most chains through (each listed
  // line is looked for in all the lines before it): the sentences of the table with the most short
  // words, each along its first usable path.
  constexpr size_t kManyShortWords[] = {1, 6};
  constexpr int kCases = static_cast<int>(std::size(kManyShortWords));
  for (size_t t : kManyShortWords) {
    const std::string original = Cp1251(kHardSentences[t]);
    for (const std::vector<Reading>& path : kHardPaths[steps - 2]) {
      std::string garbled;
      if (!Garble(original, path, garbled) || garbled == original) continue;
      const DetectResult faithful = Detector(garbled, SourceKind::Bytes).Run(RunOptions(0));
      PreparedSource source;
      PrepareBytes(reinterpret_cast<const unsigned char*>(garbled.c_str()), static_cast<int>(garbled.size()), source);
      RunControl control;
      RunState literal(RunOptions(0), control);
      LiteralDetection(source.probe, literal, nullptr);
      std::vector<std::string> lines, literalLines;
      for (const Candidate& c : faithful.candidates) lines.push_back(c.line);
      for (const ListedLine& l : literal.lines) literalLines.push_back(l.line);
      EXPECT_EQ(lines, literalLines) << kHardSentences[t] << " along " << PathText(path);
      EXPECT_EQ(faithful.found, literal.found) << kHardSentences[t] << " along " << PathText(path);
      ++checked;
      break;
    }
  }
  EXPECT_EQ(checked, kCases);
}

INSTANTIATE_TEST_SUITE_P(Steps, PublishedPagesRepair, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Steps"; });

}  // namespace
