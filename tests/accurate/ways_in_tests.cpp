// Ways in: a UTF-8 text enters through every page that holds it, "uw" undoes UTF-8 read as
// Windows-1251, and today's mojibake comes back exactly, as characters and as the bytes a program saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/text_recode_stream.h"
#include "engine/recode/ways_in.h"
#include "tests/support/page_letters.h"
#include "tests/accurate/accurate_support.h"

namespace {

using page_letters::Encode;

class WaysIn : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

// "uw kw": written in UTF-8 and read as Windows-1251, then written in KOI8-R and read as Windows-1251.
// Bytes a page leaves undefined read as their C1 controls, as Windows reads them.
std::string Misread(std::string utf8, const std::string& steps) {
  for (size_t i = 0; i + 1 < steps.size(); i += 3) {
    std::string bytes;
    EXPECT_TRUE(Encode(steps[i], utf8, bytes)) << steps;
    utf8 = page_letters::Decode(steps[i + 1], bytes);
  }
  return utf8;
}

using RunResult = SourceRun;

RunResult RunText(const std::string& utf8, int smart = 1) { return RunSource(utf8, true, smart); }
RunResult RunBytes(const std::string& bytes, int smart = 1) { return RunSource(bytes, false, smart); }

// Sentences written for these tests.
const char* const kSentences[] = {
    "Привет, мир! Как у тебя дела сегодня?",
    "Завтра утром мы поедем на дачу к бабушке, а вечером вернёмся домой.",
};

struct Form {
  const char* steps;  // the wrong readings, in order
  char saved;         // the page the last program saved its characters in
};
const Form kForms[] = {
    {"uw", 'w'}, {"ul", 'l'}, {"uk", 'k'}, {"ua", 'a'}, {"uw uw", 'w'}, {"wl", 'l'}, {"kl", 'l'}, {"al", 'l'},
    // On top of a code-page misreading: KOI8-R read as Windows-1251 in a UTF-8 editor, that UTF-8
    // read as Windows-1251 again; DOS 866 read as Windows-1251, then as UTF-8 read as KOI8-R.
    {"kw uw", 'w'}, {"aw uk", 'k'}, {"kw ul", 'l'},
};

TEST_F(WaysIn, EveryFormComesBackExactlyAsCharactersAndAsSavedBytes) {
  for (const char* sentence : kSentences) {
    const std::string original = sentence;
    const std::string originalBytes = Cp1251(original);
    for (const Form& form : kForms) {
      const std::string garbled = Misread(original, form.steps);
      // Characters: a UTF-8 text.
      const RunResult text = RunText(garbled);
      ASSERT_EQ(text.verdict, RunVerdict::Repaired) << form.steps << ": " << garbled;
      ASSERT_FALSE(text.lines.empty());
      const WholeText whole = RecodeTextThroughLine(text.ways, text.lines.front(), 0, 0);
      EXPECT_TRUE(whole.ok);
      EXPECT_EQ(whole.utf8, original) << form.steps << " through [" << VariantOfLine(text.lines.front()) << "]";
      EXPECT_EQ(whole.cp1251, originalBytes);
      EXPECT_TRUE(whole.unfit.empty());
      // The bytes the last program saved.
      std::string saved;
      ASSERT_TRUE(Encode(form.saved, garbled, saved));
      const RunResult bytes = RunBytes(saved);
      if (saved == originalBytes) {  // Windows-1251 read as Windows-1252 and saved so: nothing is wrong
        EXPECT_EQ(bytes.verdict, RunVerdict::CorrectAsItStands) << form.steps;
        EXPECT_TRUE(bytes.lines.empty());
        continue;
      }
      ASSERT_EQ(bytes.verdict, RunVerdict::Repaired) << form.steps << " saved: " << Hex(saved);
      EXPECT_EQ(RecodeBytesThrough(saved, VariantOfListedLine(bytes.lines.front()), 0, 0), originalBytes)
          << form.steps << " saved, through [" << VariantOfLine(bytes.lines.front()) << "]";
    }
  }
}

TEST_F(WaysIn, TheWaysAreThePagesIconvCanWriteTheTextIn) {
  const char* const iconvNames[kCodePageCount] = {"CP1251", "CP1252", "KOI8-R", "CP866", "ISO-8859-5", "MAC-CYRILLIC"};
  const char* const texts[] = {"╨Я╤А╨╕╨▓╨╡╤В", "Ïðèâåò, ìèð", "п÷я─п╦п╡п╣я┌", "ÐŸÑ€Ð¸Ð²ÐµÑ‚",
                               "РџСЂРёРІРµС‚, РјРёСЂ", "Привет — «мир»", "Привет, мир", "gäbe"};
  for (const char* text : texts) {
    const TextWays ways = FindWaysIn(text);
    std::vector<CodePage> expected;
    for (int p = 0; p < kCodePageCount; ++p) {
      std::string out;
      if (IconvConvert(iconvNames[p], "UTF-8", text, out)) expected.push_back(static_cast<CodePage>(p));
    }
    EXPECT_EQ(ways.ways, expected) << text;
    ASSERT_EQ(ways.bytes.size(), ways.ways.size());
    for (size_t i = 0; i < ways.ways.size(); ++i) {
      std::string out;
      IconvConvert(iconvNames[static_cast<int>(ways.ways[i])], "UTF-8", text, out);
      EXPECT_EQ(ways.bytes[i], out) << text << " in " << CodePageName(ways.ways[i]);
      EXPECT_TRUE(ways.aside[i].empty());
    }
  }
  // Windows-1251 is tried first, in the order of the pages.
  EXPECT_EQ(FindWaysIn("Привет, мир").ways.front(), CodePage::Win1251);
}

TEST_F(WaysIn, CharactersNoPageHoldsAreKeptAsideAndGivenBackAtTheirPlaces) {
  const std::string original = "Привет 😀, мир 漢字!";
  const TextWays ways = FindWaysIn(original);
  ASSERT_FALSE(ways.ways.empty());
  EXPECT_EQ(ways.ways.front(), CodePage::Win1251);
  EXPECT_EQ(ways.aside.front(), (std::vector<char32_t>{0x1F600, 0x6F22, 0x5B57}));
  // Garbled around them, repaired with them in their places.
  const std::string garbled = Misread("Привет, мир! Как у тебя дела сегодня?", "uw") + " 😀 ½";
  const RunResult run = RunText(garbled);
  ASSERT_EQ(run.verdict, RunVerdict::Repaired);
  const WholeText whole = RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0);
  EXPECT_EQ(whole.utf8, "Привет, мир! Как у тебя дела сегодня? 😀 ½");
  // Windows-1251 lacks both: its bytes say so instead of writing a silent "?".
  EXPECT_EQ(whole.unfit, (std::vector<char32_t>{0x1F600, 0xBD}));
  // A text of a kept-aside character alone goes through unchanged.
  EXPECT_EQ(RecodeTextThrough(FindWaysIn("a\x1A b 😀"), {true, CodePage::Win1251}, "", 0, 0).utf8, "a\x1A b 😀");
}

// UTF-8 Russian with signs Windows-1251 lacks, read through each page a UTF-8 text is misread as
// (iconv makes the garbled texts): the signs come back as themselves, in the whole text, in the text
// recoded in pieces and in the listed line, whatever bytes "uw" met them as.
TEST_F(WaysIn, SignsWindows1251LacksComeBackAsThemselvesThroughEveryWayIn) {
  const char* const texts[] = {
      "Попытка номер два, цена £20 и √2 × 3 👍 ещё раз",
      "Попытка (£20) √2 × 3 👍",
      "Температура воды 25 °C ± 2, а снаружи уже −5 °C",
      "Иероглифы 漢字 пишутся в тетради, а не на доске",
      "Сегодня 5 × 3 = 15 ≈ 16, а √16 = 4 ✓",
      "Кофе за ¥300, чай за €2, всё вместе — 🙂",
  };
  const char* const pages[] = {"CP1251", "KOI8-R", "CP866", "ISO-8859-5", "MAC-CYRILLIC"};
  int compared = 0;
  for (const char* text : texts) {
    const std::string original = text;
    for (const char* page : pages) {
      std::string garbled;
      // A page that leaves one of the text's bytes undefined cannot have shown it: no such case.
      if (!IconvConvert("UTF-8", page, original, garbled)) continue;
      SCOPED_TRACE(original + " read as " + page + ": " + garbled);
      const RunResult run = RunText(garbled);
      ASSERT_EQ(run.verdict, RunVerdict::Repaired);
      ASSERT_FALSE(run.lines.empty());
      const std::string& line = run.lines.front();
      const WholeText whole = RecodeTextThroughLine(run.ways, line, 0, 0);
      EXPECT_EQ(whole.utf8, original) << "through [" << VariantOfLine(line) << "]";
      // The same in pieces, every sequence cut at a piece's edge.
      const WayIn way = WayOfLine(line, true);
      std::string streamed;
      TextRecodeStream stream(way.page, VariantOfListedLine(line), 0, 0, [&](std::string_view piece) {
        streamed.append(piece);
        return true;
      });
      bool fed = true;
      for (size_t at = 0; at < garbled.size() && fed; at += 3) fed = stream.Feed(std::string_view(garbled).substr(at, 3));
      EXPECT_TRUE(fed && stream.Finish());
      EXPECT_EQ(streamed, original);
      EXPECT_EQ(stream.unfitCount(), whole.unfit.size());
      // The listed line shows the text (short enough to be its sample) with the signs in it.
      EXPECT_EQ(run.result.candidates.front().text, original);
      EXPECT_EQ(LineSampleText(run.ways, line, 0, 0), original);
      ++compared;
    }
  }
  EXPECT_GE(compared, 20);
}

// A short text whose bytes through a page are UTF-8 throughout is UTF-8 read through that page, words
// the dictionary knows or not, whatever its characters look like there (Mac Cyrillic's "–Ґ–µ",
// KOI8-R's "п" and "я" between box signs, DOS 866's "┬░" for "°").
TEST_F(WaysIn, UnknownWordsAndShortTextsInUtf8ReadThroughAPageComeBack) {
  const char* const texts[] = {"Автообновление", "чейенн", "мохаук", "методсжатия", "Запросто!: 25 °C",
                               "Температура 25 °C ± 2, 漢字 ок"};
  const char* const pages[] = {"CP866", "KOI8-R", "ISO-8859-5", "MAC-CYRILLIC"};
  for (const char* text : texts) {
    for (const char* page : pages) {
      std::string garbled;
      ASSERT_TRUE(IconvConvert("UTF-8", page, text, garbled));
      SCOPED_TRACE(std::string(text) + " read as " + page + ": " + garbled);
      const RunResult run = RunText(garbled);
      ASSERT_EQ(run.verdict, RunVerdict::Repaired);
      EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, text);
    }
  }
  // The same text given as bytes is a correct UTF-8 file: left alone.
  const RunResult file = RunBytes("Автообновление");
  EXPECT_NE(file.verdict, RunVerdict::Repaired);
}

// "uw" over a text keeps aside what Windows-1251 lacks, in order among the kept-aside characters the
// text had already; over bytes it keeps their bytes.
TEST_F(WaysIn, TheTextsUwKeepsAsideWhatWindows1251Lacks) {
  const std::string in = std::string("\xD0\x9F\x1A\xC2\xA3\xFF") + "2\x1A" + "\xE2\x88\x9A";
  std::vector<char32_t> aside = {0x1F600, 0x6F22};
  EXPECT_EQ(Utf8SequencesToWin1251Aside(in, &aside), std::string("\xCF\x1A\x1A\xFF") + "2\x1A\x1A");
  EXPECT_EQ(aside, (std::vector<char32_t>{0x1F600, 0xA3, 0x6F22, 0x221A}));
  EXPECT_EQ(Utf8SequencesToWin1251Aside(in, nullptr), std::string("\xCF\x1A\x1A\xFF") + "2\x1A\x1A");
  EXPECT_EQ(Utf8SequencesToWin1251(in), std::string("\xCF\x1A\xC2\xA3\xFF") + "2\x1A\xE2\x88\x9A");
  // Tables after "uw" leave such a character as it is: the text was UTF-8 when it held it.
  const TextWays ways = FindWaysIn(Misread("Привет £", "uw"));
  EXPECT_EQ(RecodeTextThrough(ways, {true, CodePage::Win1251}, "uw kw ", 0, 0).utf8, Misread("Привет", "wk") + " £");
}

TEST_F(WaysIn, LinesNameTheirWayAndReadBack) {
  const RunResult run = RunText(Misread("Привет, мир! Как у тебя дела сегодня?", "kl"));
  ASSERT_FALSE(run.lines.empty());
  const std::string& line = run.lines.front();
  EXPECT_EQ(line.substr(kLineSampleBytes, 60), kLineMarker);
  EXPECT_EQ(run.result.candidates.front().way, (WayIn{true, CodePage::Win1252}));
  EXPECT_EQ(WayOfLine(line, true), (WayIn{true, CodePage::Win1252}));
  EXPECT_EQ(VariantOfListedLine(line), "kw ");
  EXPECT_EQ(VariantOfLine(line), "kw " + WayTagOf({true, CodePage::Win1252}));
  // The chain of a tagged line parses as it always did.
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = VariantOfLine(line);
  EXPECT_EQ(ParseVariant(slots, parsed, nullptr, false), 1);
  EXPECT_EQ(WayDisplayText(WayOfLine(line, true)), "Read as Windows-1252");
  for (int p = 0; p < kCodePageCount; ++p) {
    const WayIn way{true, static_cast<CodePage>(p)};
    EXPECT_EQ(WayOfLine(std::string(kLineSampleBytes, ' ') + kLineMarker + "kw " + WayTagOf(way), true), way);
  }
  // Without a tag: Windows-1251 for a text source, the bytes for a byte source.
  const std::string plain = std::string(kLineSampleBytes, ' ') + kLineMarker + "kw ";
  EXPECT_EQ(WayOfLine(plain, true), (WayIn{true, CodePage::Win1251}));
  EXPECT_EQ(WayTagOf({true, CodePage::Win1251}), "");
  EXPECT_EQ(WayOfLine(plain, false), WayIn{});
  EXPECT_EQ(WayDisplayText(WayIn{}), "");
}

TEST_F(WaysIn, UwIsIconvsUtf8ToWindows1251AndPassesEverythingElse) {
  const std::string russian = "Съешь же ещё этих мягких французских булок, да выпей чаю. ЁЖ!";
  EXPECT_EQ(Utf8SequencesToWin1251(russian), Cp1251(russian));
  // Not UTF-8, or a character Windows-1251 lacks (½): the bytes pass as they are.
  const std::string mixed = std::string("\xD0\x9F\xFF\xC2\xBD\xD1") + "ok";
  EXPECT_EQ(Utf8SequencesToWin1251(mixed), std::string("\xCF\xFF\xC2\xBD\xD1") + "ok");
  // "uw" among the byte tables, and a chain after it.
  const std::string once = Misread("Привет", "kw");  // KOI8-R read as Windows-1251
  EXPECT_EQ(RecodeBytesThrough(once, "uw kw ", 0, 0), Cp1251("Привет"));  // its UTF-8, repaired
  EXPECT_EQ(RecodeBytesThrough(Cp1251("Привет"), "wk kw", 0, 0), Cp1251("Привет"));
  // "wu" after the tables: a KOI8-R file as iconv writes it in UTF-8.
  const std::string letter = "Съешь же ещё этих мягких французских булок, да выпей чаю.";
  std::string koi8, utf8;
  ASSERT_TRUE(IconvConvert("KOI8-R", "UTF-8", letter, koi8));
  ASSERT_TRUE(IconvConvert("UTF-8", "KOI8-R", koi8, utf8));
  EXPECT_EQ(RecodeBytesThrough(koi8, "kw wu", 0, 0), utf8);
}

TEST_F(WaysIn, TheFaithfulModeTakesTheWindows1251WayAndListsTheFaithfulLines) {
  const std::string garbled = Misread("Мы, вы, они: это все слова из двух и трёх букв", "kw");
  const RunResult text = RunText(garbled, 0);
  const RunResult bytes = RunBytes(Cp1251(garbled), 0);
  EXPECT_FALSE(text.lines.empty());
  EXPECT_EQ(text.lines, bytes.lines);
  for (const std::string& line : text.lines) EXPECT_EQ(VariantOfLine(line).find(kWayTag), std::string::npos);
}

}  // namespace

namespace {

// A run reads the text's first MiB, cut at a character: a letter further on that one of its ways
// lacks does not change the ways, and the ways and the prepared text are the first MiB's.
TEST_F(WaysIn, ARunReadsTheFirstMebibyteOfAText) {
  // "Привет" written in Windows-1251 and read as KOI8-R: a text that KOI8-R holds, among others.
  std::string line;
  for (unsigned char b : std::string("\xCF\xF0\xE8\xE2\xE5\xF2 ")) AppendUtf8(line, CharOfByte(CodePage::Koi8r, b));
  std::string text;
  while (text.size() < kTextSampleBytes + 1) text += line;
  const std::string head = text.substr(0, kTextSampleBytes - kTextSampleBytes % line.size());
  text += "Ђ";  // no KOI8-R letter
  const Detector detector(text, SourceKind::Text);
  ASSERT_TRUE(detector.HasWayIn());
  const TextWays* prepared = detector.Ways();
  ASSERT_NE(prepared, nullptr);
  EXPECT_LE(prepared->utf8.size(), kTextSampleBytes);
  EXPECT_TRUE(IsValidUtf8(prepared->utf8));
  EXPECT_EQ(prepared->utf8.compare(0, head.size(), head), 0);
  EXPECT_EQ(prepared->ways, FindWaysIn(prepared->utf8).ways);
  EXPECT_NE(std::find(prepared->ways.begin(), prepared->ways.end(), CodePage::Koi8r), prepared->ways.end());
  const std::vector<CodePage> whole = FindWaysIn(text).ways;  // the whole text's
  EXPECT_EQ(std::find(whole.begin(), whole.end(), CodePage::Koi8r), whole.end());
}

}  // namespace
