// A text that reads cleanly as it stands is not searched when nothing can beat it: the run must give
// exactly what searching every reading gives (the same lines, count, verdict), for text and byte
// sources, with and without stored schemes, at every "Precision".
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/detector.h"
#include "tests/accurate/accurate_support.h"

namespace {

struct Case {
  const char* name;
  std::string utf8;  // the text; its Windows-1251 bytes are tried too where it has them all
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  return {
      {"prose", "Он был там, где его ждали. Утром они вышли из дома и пошли к реке."},
      {"short", "Привет, мир."},
      {"one_word", "спасибо"},
      // A name the dictionary does not know, written with a capital no known word has.
      {"unknown_name", "Дебиан работает вместе с FSF над этой системой, называемой так давно."},
      // Signs standing alone between words: a table that made them a letter would make a word.
      {"signs_alone", "Программа « сама » выбирает № страницы и пишет его в файл."},
      {"nbsp_run", "Вышла новая версия\u00a0\u00a0\u00a0программы, и она работает быстрее."},
      {"capitals", "ВНИМАНИЕ: ФАЙЛ БУДЕТ УДАЛЁН. Сохраните его копию заранее."},
      {"some_unknown", "Утилита кпрлщ читает файлы и выводит их содержимое на экран терминала."},
      {"latin_mixed", "Пакет Debian GNU/Linux содержит программы и документацию (см. man 1 ls)."},
      // Not clean: the shortcut must leave these to the search.
      {"damaged_capital", "Исли он будет выбран, то всё получится. Он был там, где его ждали."},
      {"mended_capital", "Исли он будет выбран"},
      {"broken_case", "пРИВЕТ, как дела у тебя сегодня"},
  };
}

void ExpectSameRun(const DetectResult& settled, const DetectResult& searched, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(settled.verdict, searched.verdict);
  EXPECT_EQ(settled.found, searched.found);
  EXPECT_EQ(settled.readsAsRussian, searched.readsAsRussian);
  ASSERT_EQ(settled.candidates.size(), searched.candidates.size());
  for (size_t i = 0; i < settled.candidates.size(); ++i) {
    EXPECT_EQ(settled.candidates[i].line, searched.candidates[i].line);
    EXPECT_EQ(settled.candidates[i].variant, searched.candidates[i].variant);
  }
}

void CompareRuns(const std::string& source, SourceKind kind, const std::string& what) {
  const std::vector<StoredScheme> stored = {{"Koi", "kw"}, {"Twice", "uw uw"}, {"Iso", "iw wi iw"}};
  const Detector detector(source, kind);
  for (int precision : {0, 7, 9}) {
    for (bool withSchemes : {false, true}) {
      DetectOptions o;
      o.precision = precision;
      const std::span<const StoredScheme> schemes =
          withSchemes ? std::span<const StoredScheme>(stored) : std::span<const StoredScheme>();
      DetectOptions every = o;
      every.searchEveryReading = true;
      ExpectSameRun(detector.Run(o, schemes), detector.Run(every, schemes),
                    what + " precision " + std::to_string(precision) + (withSchemes ? " with schemes" : ""));
    }
  }
}

class SettledRunTest : public testing::TestWithParam<Case> {};

TEST_P(SettledRunTest, GivesWhatSearchingEveryReadingGives) {
  const Case& c = GetParam();
  CompareRuns(c.utf8, SourceKind::Text, "text");
  const std::string bytes = Cp1251(c.utf8);
  if (!bytes.empty()) CompareRuns(bytes, SourceKind::Bytes, "Windows-1251 bytes");
}

INSTANTIATE_TEST_SUITE_P(Texts, SettledRunTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every stretch of a longer text, from a few words to a paragraph: the shortcut holds wherever it
// is taken.
TEST(SettledRun, EveryStretchOfAParagraphGivesWhatTheSearchGives) {
  const std::string text =
      "Система управления пакетами позволяет устанавливать, обновлять и удалять программы. Каждый пакет "
      "содержит файлы программы, сведения о её зависимостях и сценарии установки. Если зависимость не "
      "найдена, установка прерывается, а пользователь получает сообщение об ошибке. Подробности "
      "смотрите в руководстве, которое поставляется вместе с системой.";
  size_t start = 0;
  for (size_t length : {12u, 40u, 90u, 160u, 260u, 420u}) {
    // Whole characters only: a stretch starts and ends between them.
    size_t begin = start, end = std::min(text.size(), start + length);
    while (begin < text.size() && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) ++begin;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    const std::string stretch = text.substr(begin, end - begin);
    CompareRuns(stretch, SourceKind::Text, "text of " + std::to_string(stretch.size()) + " bytes");
    CompareRuns(Cp1251(stretch), SourceKind::Bytes, "bytes of " + std::to_string(stretch.size()));
    start += 37;
  }
}

}  // namespace
