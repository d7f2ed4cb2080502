// 8-bit text shown through another 8-bit page and given as characters (a terminal, an editor that saved
// what it showed as UTF-8): the exact way in wins over a stored scheme that leaves signs garbled, a
// console page's box characters read back as the words they were, a capital of Mac Cyrillic stays the
// capital it was, and a one-letter word beside signs comes back as that letter. iconv garbles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/accurate/accurate_detection.h"
#include "engine/detector.h"
#include "engine/recode/ways_in.h"
#include "tests/accurate/accurate_support.h"

namespace {

class PageThroughPage : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

// Schemes as a user's store holds them after the first start: single tables of the classic pages.
const std::vector<StoredScheme> kStored = {
    {"Win->Koi", "wk"}, {"Koi->Win", "kw"}, {"Win->Alt", "wa"}, {"Alt->Win", "aw"},
    {"Mac->Win", "mw"}, {"Win->Mac", "wm"}, {"Iso->Win", "iw"}, {"Win->Iso", "wi"},
};

// The UTF-8 text written in `stored` and read as `read` (iconv's names), as UTF-8 again.
std::string Shown(const std::string& utf8, const char* stored, const char* read) {
  std::string bytes, out;
  EXPECT_TRUE(IconvConvert(stored, "UTF-8", utf8, bytes)) << stored << ": " << utf8;
  EXPECT_TRUE(IconvConvert("UTF-8", read, bytes, out)) << read << ": " << utf8;
  return out;
}

struct TextRun {
  DetectResult result;
  WholeText whole;
};

// A detection of the garbled characters with the stored schemes, and the whole text along its first line.
TextRun RunText(const std::string& garbled, const std::vector<StoredScheme>& stored = kStored) {
  const Detector detector(garbled, SourceKind::Text);
  TextRun run;
  run.result = detector.Run(RunOptions(1), stored);
  if (!run.result.candidates.empty() && detector.Ways())
    run.whole = RecodeTextThroughLine(*detector.Ways(), run.result.candidates.front().line, 0, 0);
  return run;
}

void ExpectRepaired(const std::string& garbled, const std::string& original, const std::string& what) {
  const TextRun run = RunText(garbled);
  ASSERT_EQ(run.result.verdict, RunVerdict::Repaired) << what << ": " << garbled;
  ASSERT_FALSE(run.result.candidates.empty()) << what;
  EXPECT_TRUE(run.whole.ok) << what;
  EXPECT_EQ(run.whole.utf8, original) << what << ", through [" << run.result.candidates.front().variant << "] "
                                      << WayPagesName(run.result.candidates.front().way);
}

// Dialogue dashes, quotes and ellipses are Windows-1251's own signs: read as KOI8-R they show as box
// characters and "≈", which Windows-1251 cannot hold. The way in through KOI8-R gives every one of
// them back; the stored "Win->Koi", which moves letters only, would leave them as they show.
TEST_F(PageThroughPage, Windows1251ReadAsKoi8ComesBackWithItsSigns) {
  const char* const texts[] = {
      "— Ты куда?\n— Домой.\n— А ужин?\n— Потом!\n",
      "«Да» — сказал он. «Нет» — ответила она.\n",
      "Вчера… сегодня… завтра…\n",
      "Список: «раз», «два», «три», «четыре».\n",
  };
  for (const char* text : texts) {
    const std::string garbled = Shown(text, "CP1251", "KOI8-R");
    ExpectRepaired(garbled, text, "1251 read as KOI8-R");
    // The listed sample is what the text comes back as: the first line reads the signs too.
    const TextRun run = RunText(garbled);
    ASSERT_FALSE(run.result.candidates.empty());
    std::string start = run.whole.cp1251.substr(0, run.result.candidates.front().sample.size());
    for (char& c : start)
      if (c == '\n') c = ' ';
    EXPECT_EQ(run.result.candidates.front().sample, start) << text;
  }
}

// Every listed line shows what it writes: a line through Windows-1251 that keeps the signs aside shows
// them as they stand ("≈"), where it writes them, not as a stand-in; line breaks show as blanks.
TEST_F(PageThroughPage, EveryListedSampleIsWhatItsLineWrites) {
  const std::string garbled = Shown("— Ты куда?\n— Домой.\n— А ужин?\n— Потом!\n", "CP1251", "KOI8-R");
  const Detector detector(garbled, SourceKind::Text);
  const DetectResult result = detector.Run(RunOptions(1), kStored);
  ASSERT_GE(result.candidates.size(), 2u);
  for (const Candidate& c : result.candidates) {
    if (!c.way.steps.empty()) continue;  // a misreading undone by characters shows its own sample
    std::string whole = RecodeTextThroughLine(*detector.Ways(), c.line, 0, 0).utf8;
    for (char& b : whole)
      if (b == '\n') b = ' ';
    EXPECT_EQ(c.text.find('\x1a'), std::string::npos) << c.variant << ": " << c.text;
    EXPECT_NE(whole.find(c.text), std::string::npos) << c.variant << ": " << c.text << " | " << whole;
  }
}

// The way in wins only where it reads back what the other way keeps aside: a sign of the text that
// no Cyrillic page holds (an emoji) stays what it is, and the letters still come back.
TEST_F(PageThroughPage, KeptAsideCharactersOfTheTextStay) {
  const std::string text = "— Ты куда?\n— Домой.\n";
  const std::string garbled = Shown(text, "CP1251", "KOI8-R") + "🙂\n";
  ExpectRepaired(garbled, text + "🙂\n", "1251 read as KOI8-R, an emoji after it");
}

// A console (DOS 866) shows the letters of KOI8-R, ISO 8859-5 and Mac Cyrillic as box characters and
// the like; a word of such signs that reads as a word is that word.
TEST_F(PageThroughPage, PagesShownByADosConsoleAreRepaired) {
  const char* const texts[] = {
      "Чем дальше в лес, тем больше дров.\n",
      "Съешь же ещё этих мягких французских булок, да выпей чаю.\n",
  };
  for (const char* page : {"KOI8-R", "ISO-8859-5", "MAC-CYRILLIC"})
    for (const char* text : texts) ExpectRepaired(Shown(text, page, "CP866"), text, std::string(page) + " shown by 866");
}

// Box characters of a correct text (a frame, a table, a progress bar) are no words: left alone.
TEST_F(PageThroughPage, BoxCharactersOfACorrectTextStay) {
  const char* const texts[] = {
      "╔══════╗\n║ Итого ║\n╚══════╝\n",
      "┌─────┬───────┐\n│ Имя │ Город │\n├─────┼───────┤\n│ Аня │ Тверь │\n└─────┴───────┘\n",
      "■ Пункт первый\n■ Пункт второй\n",
      "▓▓▓░░ 60% загружено\n",
  };
  for (const char* text : texts) {
    const TextRun run = RunText(text);
    EXPECT_EQ(run.result.verdict, RunVerdict::CorrectAsItStands) << text;
  }
}

// Mac Cyrillic read as Windows-1251 shows the capitals as signs ("—ем" for "Чем", "’ы" for "Ты"):
// the page's own reading gives each back, not another letter the words would allow.
TEST_F(PageThroughPage, MacCyrillicCapitalsReadAsWindows1251StayTheirLetters) {
  const char* const texts[] = {
      "Чем дальше в лес, тем больше дров.\n",
      "Ты забыл ключи\n",
      "Щи да каша — пища наша.\n",
  };
  for (const char* text : texts) ExpectRepaired(Shown(text, "MAC-CYRILLIC", "CP1251"), text, "Mac read as 1251");
}

// A one-letter word among signs and Latin letters is told by the page alone: it comes back as the
// letter the page reads, not as a sign a longer chain makes of it.
TEST_F(PageThroughPage, OneLetterWordsBesideSignsComeBack) {
  const std::string text = "-w, --check-chars=Н   сравнивать первые Н символов\n";
  ExpectRepaired(Shown(text, "KOI8-R", "CP1251"), text, "KOI8-R read as 1251");
  ExpectRepaired(Shown(text, "CP866", "CP1251"), text, "866 read as 1251");
  ExpectRepaired(Shown(Shown(text, "KOI8-R", "CP1251"), "UTF-8", "CP1251"), text,
                 "KOI8-R read as 1251, that UTF-8 read as 1251");
}

}  // namespace
