// Short correct Russian as people write it (a cell, a name, a brand written in parts, initials, a
// letter named, words parted by "·") and short correct Serbian are left as they stand, in UTF-8 and in
// Windows-1251; words that only look so because a page misread them are still repaired.
#include <gtest/gtest.h>

#include <string>

#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/language.h"
#include "engine/faithful/detection.h"
#include "engine/pages/unicode_pages.h"
#include "tests/accurate/accurate_support.h"

namespace {

class ShortRussian : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

// No line is offered and the verdict is neither a repair nor a failure.
void ExpectLeftAlone(const std::string& input, bool asText, const std::string& label) {
  const SourceRun run = RunSource(input, asText);
  EXPECT_TRUE(run.lines.empty()) << label << ": offered " << (run.lines.empty() ? "" : BestVariant(run.lines));
  EXPECT_NE(run.verdict, RunVerdict::Repaired) << label;
  EXPECT_NE(run.verdict, RunVerdict::Hopeless) << label;
}

std::string Through(const char* page, const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(IconvConvert(page, "UTF-8", utf8, out)) << page << ": " << utf8;
  return out;
}

TEST_F(ShortRussian, CorrectShortRussianIsLeftAloneInUtf8AndWindows1251) {
  const char* texts[] = {
      // brands and names written in parts, abbreviations with small letters
      "МегаФон", "СберБанк", "ГосУслуги", "КамАЗ", "МиГ-29", "РосАтом", "АвтоВАЗ", "ТюмГУ", "СПбГУ", "ГосДума",
      "МосГорТранс", "ДнепрОГЭС", "ВымпелКом", "РосТелеКом", "ТрансНефть", "КамАЗ-5320", "БелАЗ", "ЧаВо",
      "ВкусВилл", "КиноПоиск", "ЛенЭнерго", "ГазПромБанк", "ЛукОйл", "МойОфис", "ЛитРес", "ПочтаБанк",
      "Заказ в ВкусВилл оформлен", "Купил билет через АэроФлот",
      // initials
      "ИП Иванов И. И.", "Петров П. П.", "А. С. Пушкин", "ИП Сидорова А. В.", "Иванов И.И.",
      // a letter named, names of places and people
      "Ьь", "Ъъ", "Ыы", "Гонконг", "Волеаи", "Свитави", "Кейптаун", "Бишкек", "Донегол", "Ровиго", "Улан-Удэ",
      "Нарьян-Мар", "Щёлково", "Эльвира", "Фёдор",
      // "·" between words
      "Привет·мир", "Файл·отчёт·2026.pdf", "Я·люблю·тебя", "Всё ок·спасибо", "Москва·Петербург",
  };
  for (const char* t : texts) {
    ExpectLeftAlone(t, true, t);
    ExpectLeftAlone(Through("CP1251", t), false, std::string("1251: ") + t);
  }
}

// Serbian writes ј, љ, њ after its small letters, where Windows-1251 never shows a capital of Mac
// Cyrillic; its words are no garbled Russian ones ("стања" is no "стала", "Створите" no "—творите").
TEST_F(ShortRussian, SerbianIsLeftAloneInUtf8AndWindows1251) {
  const char* texts[] = {
      "Неисправна трака стања",
      "%s: Грешка писања: %s",
      "Створите бинарни каталог порука из текстуалног описа превода.",
  };
  for (const char* t : texts) {
    ExpectLeftAlone(t, true, t);
    ExpectLeftAlone(Through("CP1251", t), false, std::string("1251: ") + t);
  }
  // A name that a Serbian or Macedonian capital begins, in a UTF-8 text no reading repairs.
  for (const char* t : {"Островот на Џонстон", "Љубљана", "Град Ђурђевац"}) ExpectLeftAlone(t, true, t);
}

// A word in parts is one whose parts each begin with a capital and read as syllables; what a page
// shows of another page's word is none, though it has capitals inside too.
TEST_F(ShortRussian, WordsInPartsAreToldFromMisreadWords) {
  struct Case {
    const char* word;
    bool inParts;
  };
  const Case cases[] = {
      {"МегаФон", true},    {"ГосУслуги", true},  {"КамАЗ", true},   {"СПбГУ", true},    {"МиГ", true},
      {"ДнепрОГЭС", true},  {"РосТелеКом", true}, {"ЧаВо", true},    {"Мегафон", false}, {"МЕГАФОН", false},
      {"рТЙЧЕФ", false},     // "Привет" in KOI8-R read as Windows-1251
      {"ЯвлЯющийсЯ", false},  // Mac Cyrillic read as Windows-1251
      {"ЯаРТШЫР", false},     // "правила" in ISO 8859-5 read as Windows-1251
      {"УаРдШЪР", false},     // a part that is no syllable
      {"ЭьВ", false},         // ь after a vowel
      {"ЗЪуЛэ", false},       // two capitals begin only an abbreviation
      {"МиГU", false},        // a letter of another script
  };
  for (const Case& c : cases) EXPECT_EQ(CamelCaseRussian(Utf8Characters(c.word)), c.inParts) << c.word;
}

// Words that show capitals inside because a page misread them are still repaired: the page that
// wrote them gives the text's Windows-1251 bytes back.
TEST_F(ShortRussian, MisreadWordsWithCapitalsInsideAreStillRepaired) {
  struct Case {
    const char* page;
    const char* text;
  };
  const Case cases[] = {
      {"ISO-8859-5", "правила"},
      {"ISO-8859-5", "Настройки сети"},
      {"KOI8-R", "Привет"},
      {"KOI8-R", "Открыть файл"},
      {"MAC-CYRILLIC", "является прямой"},
  };
  for (const Case& c : cases) {
    const std::string bytes = Through(c.page, c.text);
    const SourceRun run = RunSource(bytes, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << c.page << ": " << c.text;
    EXPECT_EQ(RecodeBytesThrough(bytes, BestVariant(run.lines), 0, 0), Cp1251(c.text))
        << c.page << ": " << c.text << " chain " << BestVariant(run.lines);
  }
}

// Bytes of KOI8-R show a word in parts as a small letter before capitals through Windows-1251; the page
// they were written in gives the word back, and the word is no hopeless text.
TEST_F(ShortRussian, WordsInPartsInKoi8ComeBackThroughTheirPage) {
  const char* texts[] = {"ГлавСнаб", "РусГидро", "ТрансКонтейнер", "МосЭнерго", "КиноПоиск"};
  for (const char* t : texts) {
    const std::string bytes = Through("KOI8-R", t);
    const SourceRun run = RunSource(bytes, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << t;
    EXPECT_EQ(RecodeBytesThrough(bytes, BestVariant(run.lines), 0, 0), Cp1251(t)) << t << " chain " << BestVariant(run.lines);
  }
}

}  // namespace
