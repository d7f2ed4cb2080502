// No harm: correct text, Russian or of another language, in UTF-8 or in its own 8-bit page, is left as
// it stands (no line offered, the verdict says why); a garbled text is still repaired.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/language.h"
#include "engine/recode/ways_in.h"
#include "engine/prepared_source.h"
#include "tests/accurate/accurate_support.h"

namespace {

class NoHarm : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

using RunResult = SourceRun;

const char* VerdictName(RunVerdict v) { return VerdictText(v); }

// Sentences written for these tests, with the pages each language is saved in.
struct Correct {
  const char* text;
  std::vector<const char*> pages;  // iconv names
  RunVerdict verdict;              // what the run says of it
};
const Correct kCorrect[] = {
    {"Er fragte, ob es wahre Atheisten gäbe und warum die Brücke über den Fluß so schön sei.",
     {"CP1252", "ISO-8859-1"}, RunVerdict::NothingToRepair},
    {"Où est la bibliothèque ? Elle a été fermée pendant l'été, à cause des travaux.", {"CP1252", "ISO-8859-1"},
     RunVerdict::NothingToRepair},
    {"¿Dónde está la estación? Mañana quizá lleguemos más temprano, señor.", {"CP1252", "ISO-8859-1"},
     RunVerdict::NothingToRepair},
    {"Zażółć gęślą jaźń, powiedział Paweł, gdy wróciliśmy z łąki.", {"CP1250", "ISO-8859-2"},
     RunVerdict::NothingToRepair},
    {"Příliš žluťoučký kůň úpěl ďábelské ódy a běžel přes řeku.", {"CP1250", "ISO-8859-2"},
     RunVerdict::NothingToRepair},
    {"Їжачок біжить через поле до лісу, а сонце сідає за обрій.", {"CP1251", "KOI8-U"},
     RunVerdict::CorrectAsItStands},
    {"Утре сутринта ще пътуваме към морето с влака, който тръгва рано.", {"CP1251", "KOI8-R"},
     RunVerdict::CorrectAsItStands},
    {"Проверава да ли је датотека исправна и шаље извештај кориснику.", {"CP1251"},
     RunVerdict::CorrectAsItStands},
    {"Мая сястра жыве ў вёсцы і кожны дзень ходзіць у школу.", {"CP1251"}, RunVerdict::CorrectAsItStands},
};

TEST_F(NoHarm, CorrectTextOfOtherLanguagesIsLeftAsItStandsInUtf8AndInItsOwnPage) {
  for (const Correct& c : kCorrect) {
    const RunResult text = RunSource(c.text, true);
    EXPECT_TRUE(text.lines.empty()) << c.text << " first line [" << BestVariant(text.lines) << "]";
    EXPECT_EQ(text.verdict, c.verdict) << c.text << ": " << VerdictName(text.verdict);
    for (const char* page : c.pages) {
      std::string bytes;
      ASSERT_TRUE(IconvConvert(page, "UTF-8", c.text, bytes)) << page;
      const std::string before = bytes;
      const RunResult run = RunSource(bytes, false);
      EXPECT_TRUE(run.lines.empty()) << c.text << " in " << page << " first line [" << BestVariant(run.lines) << "]";
      EXPECT_NE(run.verdict, RunVerdict::Repaired) << c.text << " in " << page;
      EXPECT_NE(run.verdict, RunVerdict::Hopeless) << c.text << " in " << page;
      EXPECT_EQ(bytes, before);
    }
  }
}

TEST_F(NoHarm, CorrectRussianOfEveryLengthIsReportedCorrect) {
  const char* const texts[] = {
      "Это обычный русский текст, он не испорчен.",
      "привет",
      "Номер",
      "этом",
      "мы долго спорили, но так и не договорились.",
      "Файл архива — это файл, отображаемый в память; он содержит все локали системы.",
      "ВНИМАНИЕ! НЕ ВЫКЛЮЧАЙТЕ КОМПЬЮТЕР.",
  };
  for (const char* t : texts) {
    for (bool asText : {true, false}) {
      const RunResult run = RunSource(asText ? std::string(t) : Cp1251(t), asText);
      EXPECT_TRUE(run.lines.empty()) << t << (asText ? " (UTF-8)" : " (Windows-1251)") << " first line ["
                                     << BestVariant(run.lines) << "]";
      EXPECT_EQ(run.verdict, RunVerdict::CorrectAsItStands) << t << ": " << VerdictName(run.verdict);
    }
  }
}

TEST_F(NoHarm, GarbledTextIsStillRepairedAndTheVerdictSaysSo) {
  const std::string original = Cp1251("Это обычный русский текст, он не испорчен.");
  // A capital read through Mac Cyrillic: the rest reads right as it stands.
  for (const std::vector<Reading>& path : {std::vector<Reading>{{'k', 'w'}}, std::vector<Reading>{{'m', 'w'}},
                                           std::vector<Reading>{{'a', 'w'}}}) {
    std::string garbled;
    ASSERT_TRUE(Garble(original, path, garbled));
    const RunResult run = RunSource(garbled, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << PathText(path);
    EXPECT_EQ(Recode(garbled, BestVariant(run.lines)), original) << PathText(path);
  }
}

// Russian with no capital after its first word and no "я", saved in Mac Cyrillic and read as
// Windows-1251, differs only in its dash: "GNU/Linux С это".
TEST_F(NoHarm, ADashThatReadsAsALetterBeforeEtoIsRepaired) {
  const std::string text = "Debian GNU/Linux — это свободная операционная система для вашего компьютера.";
  std::string garbled;
  ASSERT_TRUE(IconvConvert("MAC-CYRILLIC", "UTF-8", text, garbled));
  const RunResult run = RunSource(garbled, false);
  ASSERT_EQ(run.verdict, RunVerdict::Repaired) << VerdictName(run.verdict);
  EXPECT_EQ(Recode(garbled, BestVariant(run.lines)), Cp1251(text));
}

// Mac Cyrillic read as Windows-1251 shows "я" as "Я" (twice: "џ") inside words: damage, not another
// language, since the mended words are known Russian ones.
TEST_F(NoHarm, RussianReadThroughMacCyrillicIsRepairedThoughItShowsLettersOfOtherLanguages) {
  const char* const texts[] = {
      "для установки значения этого поля рекомендуется использовать:",
      "Набор символов, который можно изменять.",
      "Юрий Щербаков и Эльвира Фёдорова поженились в Ялте.",
      "Земля вращается вокруг Солнца.",
  };
  for (const char* t : texts) {
    const std::string original = Cp1251(t);
    for (const std::vector<Reading>& path :
         {std::vector<Reading>{{'m', 'w'}}, std::vector<Reading>{{'m', 'w'}, {'m', 'w'}}}) {
      std::string garbled;
      // A sign of the first reading may have no place in Mac Cyrillic ("‡"): no second reading then.
      if (!Garble(original, path, garbled)) {
        EXPECT_GT(path.size(), 1u) << t;
        continue;
      }
      for (bool asText : {false, true}) {
        std::string source = garbled;
        if (asText) {
          ASSERT_TRUE(IconvConvert("UTF-8", "CP1251", garbled, source));
        }
        const RunResult run = RunSource(source, asText);
        ASSERT_EQ(run.verdict, RunVerdict::Repaired) << t << " " << PathText(path) << (asText ? " (UTF-8)" : "");
        if (!asText) {
          EXPECT_EQ(Recode(garbled, BestVariant(run.lines)), original) << t << " " << PathText(path);
        }
      }
    }
  }
}

// Misreadings that move only a capital or two ("Исли он будет", "јак помочь"): the rest of the text
// reads right as it stands, and the repair gives every letter back.
TEST_F(NoHarm, TextWithOnlyACapitalMovedIsRepaired) {
  struct Case {
    const char* text;
    std::vector<Reading> path;
  };
  const Case cases[] = {
      // "Эорневая": read as KOI8 the small letters are capitals, "я" a Bulgarian "Ъ" before a consonant.
      {"Корневая группа задач является родителем всех этих автогрупп.", {{'w', 'k'}, {'m', 'a'}, {'k', 'w'}}},
      {"Если он будет выбран, то Linux преобразуется в обычную операционную систему реального времени. "
       "Нити наследуют ключи защиты.",
       {{'w', 'k'}, {'m', 'a'}, {'k', 'w'}}},
      {"Эти символьные ссылки указывают на элементы в каталоге /sys/devices.", {{'w', 'k'}, {'a', 'm'}, {'k', 'w'}}},
      // A Serbian letter in words with letters Serbian lacks (ь, й, я, ы).
      {"Как помочь проекту Debian своими ресурсами?", {{'m', 'w'}, {'m', 'w'}}},
      {"Почему не хватает каких-то файлов в пакетах Debian с библиотеками?", {{'m', 'w'}, {'m', 'w'}, {'m', 'w'}}},
  };
  for (const Case& c : cases) {
    const std::string original = Cp1251(c.text);
    std::string garbled;
    ASSERT_TRUE(Garble(original, c.path, garbled)) << c.text;
    ASSERT_NE(garbled, original) << c.text;
    const RunResult run = RunSource(garbled, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << c.text << " " << PathText(c.path);
    EXPECT_EQ(Recode(garbled, BestVariant(run.lines)), original) << c.text << " " << PathText(c.path);
  }
}

// UTF-8 read as Windows-1251 by a reader that lost the byte 0x98 of "И" (D0 98), showed it as "?" or
// dropped it: the repair reads the rest of the UTF-8 and keeps the text's own "Р" where "И" was, never
// another letter in its place.
TEST_F(NoHarm, Utf8WithTheSecondByteOfALetterLostKeepsWhatIsLeftOfIt) {
  const std::string utf8 = "Информация о пакете Иван Иванович получил вчера.";
  for (const std::string& lost : {std::string("?"), std::string()}) {
    std::string garbled;
    for (unsigned char b : utf8) garbled += b == 0x98 ? lost : std::string(1, static_cast<char>(b));
    const RunResult run = RunSource(garbled, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << lost;
    const std::string repaired = Recode(garbled, BestVariant(run.lines));
    EXPECT_EQ(repaired, Recode(garbled, "uw")) << BestVariant(run.lines);
    EXPECT_EQ(repaired.substr(0, 2 + lost.size()), "\xD0" + lost + "\xED") << lost;  // "Р?н", "Рн"
  }
}

// Correct texts that once drew a "repair": typographic signs among Latin words, Ukrainian in KOI8-U
// without і ї є, Serbian whose only letter Russian lacks begins a word.
struct LeftAlone {
  const char* text;
  const char* page;  // iconv name of the saved bytes; nullptr: the UTF-8 text itself
  RunVerdict verdict;
};
const LeftAlone kLeftAlone[] = {
    {"He said “hello” to me.", nullptr, RunVerdict::NothingToRepair},
    {"He said “hello” to me.", "CP1252", RunVerdict::NothingToRepair},
    {"Das ist „gut“ so.", "CP1252", RunVerdict::NothingToRepair},
    {"Das ist „gut“ so.", nullptr, RunVerdict::NothingToRepair},
    {"It’s a nice day — isn’t it?", "CP1252", RunVerdict::NothingToRepair},
    {"It costs 50 € (tax included) — see § 4, № 12 ©2024 Example™.", nullptr, RunVerdict::NothingToRepair},
    {"It costs 50 €.", "CP1252", RunVerdict::NothingToRepair},
    {"The “quick” brown fox — as everyone knows — jumps over the lazy dog… "
     "Then it runs “home”, where it sleeps until the morning; the dog, however, stays awake. "
     "Nobody knows why it does so — perhaps it is waiting for the fox to come back. "
     "In the morning the farmer says: “Well, another night without sleep…” and feeds them both. "
     "This goes on for weeks, and the neighbours say it’s the strangest pair they have ever seen. "
     "Some say the fox is clever; others say the dog is patient. Both are right, in a way. "
     "The story is told to children in the village as a lesson about friendship — and about sleep.",
     nullptr, RunVerdict::NothingToRepair},
    {"Встановити випереджальне читання (у 512-байтових секторах).", "KOI8-U", RunVerdict::CorrectAsItStands},
    {"инсталира само МОДУЛЕ и њихове зависности [основно=all]", nullptr, RunVerdict::CorrectAsItStands},
    {"инсталира само МОДУЛЕ и њихове зависности [основно=all]", "CP1251", RunVerdict::CorrectAsItStands},
    {"Цена 50 € за «книгу» № 5 © 2024", nullptr, RunVerdict::CorrectAsItStands},
    {"Цена 50 € за «книгу» № 5 © 2024", "CP1251", RunVerdict::CorrectAsItStands},
    {"Он сказал: “привет” — и ушёл…", "CP1251", RunVerdict::CorrectAsItStands},
    {"settime flags В этом поле перечислены флаги таймера.", "CP1251", RunVerdict::CorrectAsItStands},
    {"settime flags В этом поле перечислены флаги таймера.", nullptr, RunVerdict::CorrectAsItStands},
    {"verbose С этим флагом программа пишет больше.", "CP1251", RunVerdict::CorrectAsItStands},
    // Letters in an order no Russian word has: no correct text, and nothing to repair it into.
    {"ъыь щщъ ьъыщ", "CP1251", RunVerdict::Hopeless},
};

TEST_F(NoHarm, CorrectTextsThatLookedGarbledAreLeftAlone) {
  for (const LeftAlone& c : kLeftAlone) {
    std::string input = c.text;
    if (c.page) {
      ASSERT_TRUE(IconvConvert(c.page, "UTF-8", c.text, input)) << c.page;
    }
    const std::string before = input;
    const RunResult run = RunSource(input, c.page == nullptr);
    EXPECT_TRUE(run.lines.empty()) << c.text << " in " << (c.page ? c.page : "UTF-8") << " first line ["
                                   << BestVariant(run.lines) << "]";
    EXPECT_EQ(run.verdict, c.verdict) << c.text << " in " << (c.page ? c.page : "UTF-8") << ": "
                                      << VerdictName(run.verdict);
    EXPECT_EQ(input, before);
  }
}

TEST_F(NoHarm, VerdictsOfTextsWithNothingToRepairAndOfNoise) {
  EXPECT_EQ(RunSource("Plain ASCII, version 2.4.", false).verdict, RunVerdict::NothingToRepair);
  EXPECT_EQ(RunSource("Plain ASCII, version 2.4.", true).verdict, RunVerdict::NothingToRepair);
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> high(0x80, 0xFF), blank(0, 6);
  int hopeless = 0;
  const int trials = 20;
  for (int t = 0; t < trials; ++t) {
    std::string noise;
    for (int i = 0; i < 60; ++i) noise += blank(rng) == 0 ? ' ' : static_cast<char>(high(rng));
    const RunResult run = RunSource(noise, false);
    hopeless += run.verdict == RunVerdict::Hopeless;
    EXPECT_NE(run.verdict, RunVerdict::CorrectAsItStands) << Hex(noise);
  }
  EXPECT_GE(hopeless, trials * 8 / 10);
  // Before any run, the verdict is that of the source as it stands.
  PreparedSource source;
  PrepareBytes(reinterpret_cast<const unsigned char*>(""), 0, source);
  EXPECT_EQ(VerdictAsItStands(source), RunVerdict::NothingToRepair);
  const std::string correct = Cp1251("Это обычный русский текст, он не испорчен.");
  PrepareBytes(reinterpret_cast<const unsigned char*>(correct.c_str()), static_cast<int>(correct.size()), source);
  EXPECT_EQ(VerdictAsItStands(source), RunVerdict::CorrectAsItStands);
  EXPECT_STREQ(VerdictText(RunVerdict::CorrectAsItStands), "The text is correct as it stands");
}

TEST_F(NoHarm, StandingWordsTellScriptsAndLanguagesApart) {
  struct Case {
    const char* text;
    bool latin;
    bool otherCyrillic;
  };
  const Case cases[] = {
      {"Er fragte, ob es wahre Atheisten gäbe.", true, false},
      {"Zażółć gęślą jaźń.", true, false},
      {"Ïðèâåò, ìèð! Êàê äåëà?", false, false},         // Windows-1251 read as Windows-1252
      {"ÐŸÑ€Ð¸Ð²ÐµÑ‚, Ð¼Ð¸Ñ€", false, false},               // UTF-8 read as Windows-1252
      {"Это обычный русский текст.", false, false},
      {"Їжачок біжить через поле до лісу.", false, true},
      {"Утре ще пътуваме към морето.", false, true},
      {"Проверава да ли је датотека исправна.", false, true},
      {"јак помочь проекту своими ресурсами?", false, false},  // "К" read through Mac Cyrillic twice
      {"Њы долго спорили, но так и не договорились.", false, false},  // a capital read through Mac Cyrillic
  };
  for (const Case& c : cases) {
    const StandingWords w = ReadStandingUtf8(c.text);
    EXPECT_EQ(LooksLatinScript(w), c.latin) << c.text;
    EXPECT_EQ(LooksOtherCyrillic(w), c.otherCyrillic) << c.text;
  }
  EXPECT_EQ(ReadStandingUtf8("Это обычный русский текст.").damagedWords, 0);
  EXPECT_GT(ReadStandingUtf8("РџСЂРёРІРµС‚, РјРёСЂ").damagedWords, 0);
  EXPECT_GT(ReadStandingUtf8("файла С это система.").damagedWords, 0);  // a dash read as "С"
  // A capital alone after a Latin word may start a sentence: a field of a manual page and its text.
  EXPECT_EQ(ReadStandingUtf8("settime flags В этом поле перечислены флаги.").damagedWords, 0);
  EXPECT_EQ(ReadStandingUtf8("verbose С этим флагом программа пишет больше.").damagedWords, 0);
  // But no preposition takes "это": the dash of "X — это Y" read through Mac Cyrillic.
  EXPECT_GT(ReadStandingUtf8("Debian GNU/Linux С это свободная система.").damagedWords, 0);
  EXPECT_GT(ReadStandingUtf8("Debian GNU/Linux Р это свободная система.").damagedWords, 0);
  // Ukrainian saved in KOI8-U reads as Ukrainian there.
  std::string koi8u;
  ASSERT_TRUE(IconvConvert("KOI8-U", "UTF-8", "Їжачок біжить через поле до лісу.", koi8u));
  EXPECT_TRUE(LooksOtherCyrillic(
      ReadStandingKoi8u(reinterpret_cast<const unsigned char*>(koi8u.data()), koi8u.size())));
}

// A word or two of correct text whose bytes read cleanly through one Cyrillic page (or stand clean as
// they are) is not made another known word by a longer chain ("Ок" in KOI8-R made "См", "Сега" in
// KOI8-U "Тега"); a short word garbled twice still reads back, where no clean reading takes fewer steps.
TEST_F(NoHarm, ShortCleanWordsStandAndShortGarbledWordsAreRepaired) {
  struct Standing {
    const char* text;
    const char* page;  // iconv name
  };
  const Standing standing[] = {
      {"Ок", "KOI8-R"},   {"ЖЖ", "KOI8-R"},    {"© 2026 · ЖЖ", "KOI8-R"}, {"Сега", "KOI8-U"},
      {"Тадж", "KOI8-U"}, {"$5 · Запис", "KOI8-U"}, {"— м, 1 200 € —", "CP1251"},
  };
  for (const Standing& c : standing) {
    std::string bytes;
    ASSERT_TRUE(IconvConvert(c.page, "UTF-8", c.text, bytes)) << c.text << " " << c.page;
    const RunResult run = RunSource(bytes, false);
    // Bytes of another Cyrillic page may be recoded to their own characters, and nothing else.
    if (run.verdict == RunVerdict::Repaired) {
      EXPECT_EQ(Recode(bytes, BestVariant(run.lines)), Cp1251(c.text)) << c.text << " in " << c.page;
    }
  }
  struct Garbled {
    const char* text;
    std::vector<Reading> path;
  };
  const Garbled garbled[] = {
      {"Почему?", {{'m', 'w'}, {'m', 'w'}}},
      {"Почему?", {{'k', 'w'}, {'a', 'w'}}},
  };
  for (const Garbled& c : garbled) {
    const std::string original = Cp1251(c.text);
    std::string bytes;
    ASSERT_TRUE(Garble(original, c.path, bytes)) << c.text;
    ASSERT_NE(bytes, original) << c.text;
    const RunResult run = RunSource(bytes, false);
    EXPECT_EQ(run.verdict, RunVerdict::Repaired) << c.text << " " << PathText(c.path);
    EXPECT_EQ(Recode(bytes, BestVariant(run.lines)), original) << c.text << " " << PathText(c.path);
  }
}

}  // namespace
