// Letters given back where a page lost the second byte of their UTF-8: Windows-1251 lacks 0x98 ("И"
// is D0 98), Windows-1252 lacks 0x81, 0x8D, 0x8F, 0x90 and 0x9D ("с" is D1 81, "я" D1 8F, "Н" D0 9D);
// a reader drops such a byte, or writes "?" or U+FFFD for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/recode/lost_bytes.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/recode/text_recode_stream.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"
#include "tests/accurate/accurate_support.h"

namespace {

class LostLettersTest : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

enum class Loss { Dropped, Question, Replacement };
const char* LossName(Loss l) { return l == Loss::Dropped ? "dropped" : l == Loss::Question ? "?" : "U+FFFD"; }

// UTF-8 read through `page`, each byte the page leaves undefined lost as `loss` says; `lost` counts them.
std::string ReadLosing(const std::string& utf8, CodePage page, Loss loss, int& lost) {
  std::string out;
  lost = 0;
  for (unsigned char b : utf8) {
    const char32_t c = CharOfByte(page, b);
    if (b >= 0x80 && b <= 0x9F && c == b) {  // undefined in the page: read as its C1 control
      ++lost;
      if (loss == Loss::Question) out += '?';
      if (loss == Loss::Replacement) AppendUtf8(out, 0xFFFD);
      continue;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Sentences written for these tests: "И", "с", "я", "э", "Н", "А" and "Ё" stand in them (not as a
// word of one letter: "с" and "я" lost alike through Windows-1252 are the likelier "с" there).
const char* const kSentences[] = {
    "Иван сказал, что завтра мы поедем в город. Эта дорога очень длинная, но мне она нравится.",
    "Наша семья жила в старом доме у реки. Ёлка стояла у окна, а Ирина смеялась.",
    "Исследование показало, что система работает быстро и надёжно. Анна согласилась с этим.",
};

TEST_F(LostLettersTest, LostBytesOfEachPageAndFormComeBack) {
  for (const CodePage page : {CodePage::Win1251, CodePage::Win1252}) {
    for (const Loss loss : {Loss::Dropped, Loss::Question, Loss::Replacement}) {
      for (const char* sentence : kSentences) {
        int lost = 0;
        const std::string garbled = ReadLosing(sentence, page, loss, lost);
        ASSERT_GT(lost, 0) << sentence;
        const std::string what = std::string(CodePageName(page)) + ", " + LossName(loss) + ": " + garbled;
        const SourceRun run = RunSource(garbled, true);
        ASSERT_EQ(run.verdict, RunVerdict::Repaired) << what;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.result.candidates.front().way.page, page) << what;
        const WholeText whole = RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0);
        EXPECT_EQ(whole.utf8, sentence) << what;
        EXPECT_EQ(whole.lost, (LostLetters{lost, 0})) << what;
        EXPECT_EQ(run.result.candidates.front().lost, (LostLetters{lost, 0})) << what;
        // The recoding in pieces gives the same characters, and counts the same letters.
        std::string streamed;
        TextRecodeStream stream(page, VariantOfListedLine(run.lines.front()), 0, 0, [&](std::string_view s) {
          streamed.append(s);
          return true;
        });
        for (size_t i = 0; i < garbled.size(); i += 7) ASSERT_TRUE(stream.Feed(std::string_view(garbled).substr(i, 7)));
        ASSERT_TRUE(stream.Finish());
        EXPECT_EQ(streamed, sentence) << what;
        EXPECT_EQ(stream.lostLetters(), (LostLetters{lost, 0})) << what;
      }
    }
  }
}

// A lost letter whose word the dictionary does not know stands as U+FFFD: never dropped in silence,
// never a guess.
TEST_F(LostLettersTest, AnUnknownWordKeepsAReplacementCharacter) {
  struct Case {
    std::string bytes;               // UTF-8 through Windows-1251, "И" of "Иыкщж" lost
    std::vector<char32_t> aside;     // its kept-aside characters
    std::string expected;            // Windows-1251 bytes after "uw"
    LostLetters counts;
  };
  const std::string word = "\xD1\x8B\xD0\xBA\xD1\x89\xD0\xB6";  // "ыкщж"
  const std::string known = "\xD0\xB2\xD0\xB0\xD0\xBD";       // "ван"
  const Case cases[] = {
      {"\xD0?" + word, {}, "\x1A\xFB\xEA\xF9\xE6", {0, 1}},
      {"\xD0\x1A" + word, {0xFFFD}, "\x1A\xFB\xEA\xF9\xE6", {0, 1}},
      {"\xD0" + word, {}, "\x1A\xFB\xEA\xF9\xE6", {0, 1}},
      {"\xD0?" + known, {}, "\xC8\xE2\xE0\xED", {1, 0}},
      {"\xD0\x1A" + known + " \x1A", {0xFFFD, 0x1F600}, "\xC8\xE2\xE0\xED \x1A", {1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> aside = c.aside;
    LostLetters counts;
    const std::string out = Utf8SequencesToWin1251Restoring(c.bytes, CodePage::Win1251, kAsideByte, &aside, &counts);
    EXPECT_EQ(out, c.expected) << Hex(c.bytes);
    EXPECT_EQ(counts, c.counts) << Hex(c.bytes);
    const size_t marks = static_cast<size_t>(std::count(out.begin(), out.end(), '\x1A'));
    ASSERT_EQ(aside.size(), marks) << Hex(c.bytes);
    if (c.counts.unknown) {
      EXPECT_EQ(aside.front(), char32_t{0xFFFD});
    }
  }
  // A whole text: the letter stands as U+FFFD, the rest repaired.
  int lost = 0;
  const std::string garbled = ReadLosing("Иыкщж пришёл домой, и мы сели обедать все вместе.", CodePage::Win1251,
                                         Loss::Question, lost);
  const SourceRun run = RunSource(garbled, true);
  ASSERT_EQ(run.verdict, RunVerdict::Repaired) << garbled;
  const WholeText whole = RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0);
  EXPECT_EQ(whole.utf8, "\xEF\xBF\xBDыкщж пришёл домой, и мы сели обедать все вместе.");
  EXPECT_EQ(whole.lost, (LostLetters{0, 1}));
}

// "Р" before "?" in correct Russian is a letter and a question mark.
TEST_F(LostLettersTest, CorrectTextWithTheLeadLettersStands) {
  const char* texts[] = {"Где этот ТОВАР? Его ждут уже неделю.", "Кто такой ПЕТР? Я не знаю его, честно говоря."};
  for (const char* t : texts) {
    EXPECT_EQ(RunSource(t, true).verdict, RunVerdict::CorrectAsItStands) << t;
    EXPECT_EQ(RunSource(Cp1251(t), false).verdict, RunVerdict::CorrectAsItStands) << t;
  }
}

// A byte source: UTF-8 read as Windows-1251 and saved so, 0x98 dropped or written as "?".
TEST_F(LostLettersTest, SavedBytesGetTheirLettersBack) {
  for (const Loss loss : {Loss::Dropped, Loss::Question}) {
    for (const char* sentence : kSentences) {
      int lost = 0;
      const std::string saved = Cp1251(ReadLosing(sentence, CodePage::Win1251, loss, lost));
      const SourceRun run = RunSource(saved, false);
      ASSERT_EQ(run.verdict, RunVerdict::Repaired) << LossName(loss) << ": " << sentence;
      EXPECT_EQ(RecodeBytesThrough(saved, VariantOfListedLine(run.lines.front()), 0, 0), Cp1251(sentence))
          << LossName(loss) << ": " << sentence;
    }
  }
}

}  // namespace
