// Text misread through the wrong page, undone by its characters: UTF-8 of every script read through
// the Western, Central European, Cyrillic, Mac and console pages, once and twice over; DOS 866 shown by
// a console page; a misread field inside a correct text; correct text of every script left alone.
// glibc's iconv garbles the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

#include "engine/detector.h"
#include "engine/pages/filter_algebra.h"
#include "engine/recode/lost_bytes_model.h"
#include "engine/recode/misread_text.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/text_evidence.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"
#include "tests/accurate/accurate_support.h"

namespace {

std::u32string U32(const std::string& utf8) { return Utf8Characters(utf8); }
std::string U8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// Bytes read through a page by iconv, one at a time; a byte the page leaves undefined reads as the
// C1 control of its number, as Windows reads it.
std::string ReadThrough(const char* page, const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    std::string one;
    if (b < 0x80 || !IconvConvert("UTF-8", page, std::string(1, static_cast<char>(b)), one)) {
      AppendUtf8(out, b);
      continue;
    }
    out += one;
  }
  return out;
}
// The characters written in a page by iconv (false when it lacks one).
bool WriteIn(const char* page, const std::string& utf8, std::string& bytes) {
  return IconvConvert(page, "UTF-8", utf8, bytes);
}

struct Script {
  const char* name;
  const char* text;
};
// A few sentences of each script, written for these tests.
const Script kScripts[] = {
    {"French", "Le café est très bon. Nous avons déjà commandé un gâteau à la crème."},
    {"German", "Die Größe des Gebäudes überrascht jeden Besucher. Schöne Grüße aus München."},
    {"Spanish", "¿Dónde está la estación? El niño compró un libro en la señal de la calle."},
    {"Polish", "Zażółć gęślą jaźń. Świętość łąki była widoczna z daleka."},
    {"Czech", "Příliš žluťoučký kůň úpěl ďábelské ódy."},
    {"Greek", "Η ελληνική γλώσσα είναι πολύ όμορφη. Καλημέρα σε όλους."},
    {"Hebrew", "שלום עולם. הספר נמצא על השולחן בחדר."},
    {"Japanese", "日本語のテキストです。今日はいい天気ですね。"},
    {"Chinese", "这是一个中文句子。我们今天去公园散步。"},
    {"Arabic", "مرحبا بالعالم. الكتاب على الطاولة في الغرفة."},
    {"Russian", "Завтра утром мы поедем на дачу к бабушке, а вечером вернёмся домой."},
    {"Ukrainian", "Привіт, як справи? Ми їдемо до Києва завтра вранці."},
    {"Persian", "پاکت شماره ۱۰ به اندازه ۱۰×۱۱ است."},               // digits of Arabic script
    {"Chinese with Latin", "对于命令行界面（CLI），请使用 $PATH 变量。"},  // full-width signs glued to Latin
};

const char* const kPages[] = {"CP1252", "ISO-8859-1", "CP1250", "ISO-8859-2", "CP1251", "MACINTOSH", "IBM437", "IBM850"};

TEST(MisreadText, EveryScriptThroughEveryPageOnceAndTwiceComesBack) {
  int tried = 0;
  for (const Script& s : kScripts) {
    for (const char* page : kPages) {
      const std::string once = ReadThrough(page, s.text);
      const std::string twice = ReadThrough(page, once);
      for (const std::string* garbled : std::vector<const std::string*>{&once, &twice}) {
        ++tried;
        const std::u32string text = U32(*garbled);
        const std::vector<MisreadStep> steps = FindMisreading(text);
        const std::string what = std::string(s.name) + " through " + page + (garbled == &twice ? " twice" : "") + ": " + *garbled;
        ASSERT_FALSE(steps.empty()) << what;
        EXPECT_EQ(steps.size(), garbled == &twice ? 2u : 1u) << what;
        EXPECT_EQ(U8(UndoSteps(text, steps)), s.text) << what << " [" << StepsName(steps) << "]";
        std::vector<MisreadStep> parsed;
        ASSERT_TRUE(ParseSteps(StepsName(steps), parsed));
        EXPECT_EQ(parsed, steps);
      }
    }
  }
  EXPECT_EQ(tried, static_cast<int>(std::size(kScripts)) * 8 * 2);
}

// Misread, written again as UTF-8 and misread through another page: each step is undone in turn.
TEST(MisreadText, TwiceOverThroughTwoPagesComesBack) {
  struct Pair {
    const char* first;
    const char* then;
  };
  const Pair pairs[] = {{"CP1252", "CP1251"}, {"CP1251", "CP1252"}, {"CP1250", "CP1252"},
                        {"CP1252", "IBM437"}, {"MACINTOSH", "CP1252"}, {"ISO-8859-1", "CP1251"}};
  for (const Script& s : kScripts) {
    for (const Pair& p : pairs) {
      const std::string garbled = ReadThrough(p.then, ReadThrough(p.first, s.text));
      const std::string what = std::string(s.name) + " through " + p.first + " then " + p.then + ": " + garbled;
      const std::vector<MisreadStep> steps = FindMisreading(U32(garbled));
      ASSERT_EQ(steps.size(), 2u) << what;
      EXPECT_EQ(U8(UndoSteps(U32(garbled), steps)), s.text) << what << " [" << StepsName(steps) << "]";
    }
  }
}

TEST(MisreadText, CorrectTextOfEveryScriptHasNoMisreading) {
  for (const Script& s : kScripts) EXPECT_TRUE(FindMisreading(U32(s.text)).empty()) << s.name;
}

TEST(MisreadText, DosTextShownByAConsolePageComesBack) {
  const std::string russian = "Завтра утром мы поедем на дачу к бабушке, а вечером вернёмся домой.";
  for (const char* console : {"IBM437", "IBM850"}) {
    std::string dos;
    ASSERT_TRUE(WriteIn("IBM866", russian, dos));
    const std::string shown = ReadThrough(console, dos);
    const std::vector<MisreadStep> steps = FindMisreading(U32(shown));
    ASSERT_EQ(steps.size(), 1u) << shown;
    EXPECT_EQ(U8(UndoSteps(U32(shown), steps)), russian) << shown;
    EXPECT_EQ(steps[0].truly, MisreadPageNamed("ibm866"));
  }
}

TEST(MisreadText, AMisreadFieldInsideCorrectTextIsRepairedWhereItStands) {
  const std::string field = "Größe: 12 cm, Farbe: grün";
  const std::string text = "Имя: Иван Петров\nАдрес: ул. Ленина, 5\nОписание: " + ReadThrough("CP1252", field) +
                           "\nΕλληνικά: Καλημέρα";
  const std::vector<MisreadStep> steps = FindMisreading(U32(text));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(U8(UndoSteps(U32(text), steps)),
            "Имя: Иван Петров\nАдрес: ул. Ленина, 5\nОписание: " + field + "\nΕλληνικά: Καλημέρα");
}

// The lost letters' model counts capitals as small letters: of the alphabets it folds, each letter as
// glibc's C.UTF-8 locale lowers it (but "İ", whose small letter is "i" with a dot above, and the
// capital "ẞ", which the strings write as "ß" anyway, stay).
TEST(MisreadText, TheModelFoldsCapitalsAsGlibcLowersThem) {
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  ASSERT_NE(utf8, static_cast<locale_t>(nullptr));
  const char32_t ranges[][2] = {{0x41, 0x17F}, {0x386, 0x3CE}, {0x400, 0x4BF}, {0x4C1, 0x4FF}, {0x531, 0x587}, {0x1E00, 0x1EFF}};
  int folded = 0;
  for (const auto& r : ranges)
    for (char32_t c = r[0]; c <= r[1]; ++c) {
      if (c == 0x130 || c == 0x1E9E) continue;
      const char32_t expected = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
      EXPECT_EQ(FoldedLetter(c), expected) << std::hex << static_cast<unsigned>(c);
      folded += expected != c;
    }
  freelocale(utf8);
  EXPECT_GT(folded, 400);
}

// Windows-1250 and ISO 8859-2 both read these back as clean words, in letters of one language; the
// letters beside them tell which page it was ("groß", not "groü"; "używana", not "uźywana").
TEST(MisreadText, TheLettersBesideTellPagesThatReadAWordAlike) {
  const char* const texts[] = {
      "Bitte geben Sie den Namen in Großbuchstaben ein",
      "ISO 3166 (in Großbuchstaben) wie",
      "Reprezentacja używana dla podstawowej ikony",
      "In einer Sitzung werden alle Eingaben gesendet, außer Befehlen.",
  };
  for (const char* text : texts)
    for (const char* page : {"CP1250", "ISO-8859-2"}) {
      const std::string garbled = ReadThrough(page, text);
      const std::vector<MisreadStep> steps = FindMisreading(U32(garbled));
      ASSERT_FALSE(steps.empty()) << page << ": " << garbled;
      EXPECT_EQ(U8(UndoSteps(U32(garbled), steps)), text) << page << ": " << garbled << " " << StepsName(steps);
    }
}

// A byte the page lacks, dropped or written as U+FFFD: the letter comes back where one letter of the
// word's script fits, or the letters beside it tell which ("ם" at a word's end, the final form, where
// they do not), else U+FFFD stands in its place.
TEST(MisreadText, LostBytesOfOtherScripts) {
  struct Case {
    std::string garbled, expected;
    LostLetters lost;
  };
  const Case cases[] = {
      {"×©×œ×•×", "שלום", {1, 0}},                  // "ם" is D7 9D; Windows-1252 lacks 0x9D
      {"×©×œ×•×\xEF\xBF\xBD", "שלום", {1, 0}},
      {"Ð¡Ð»Ð¾Ð²Ð¾ Ñ?Ñ‚Ð¾", "Слово \xEF\xBF\xBDто", {0, 1}},  // "э" or "с": the characters do not tell
      // Dropped, and not told: U+FFFD stands in the place, never a silent drop.
      {"Ð¡Ð»Ð¾Ð²Ð¾ ÑÑ‚Ð¾", "Слово \xEF\xBF\xBDто", {0, 1}},
      // A word whose only sequence lost a dropped byte is no sign of a misreading: it stands.
      {"Ð¡Ð»Ð¾Ð²Ð¾ Ñ", "Слово Ñ", {0, 0}},
      // Windows-1251 lacks only 0x98: "Ę" (C4 98) is the one letter there, in a word of no other sequence.
      {"BЕ‚Д…d: ZNALEZIONO KOLIZJД?", "Błąd: ZNALEZIONO KOLIZJĘ", {1, 0}},
      // E2 80 9D: a closing quote where one was opened, of the signs that could stand there.
      {"Er sagte â€œGrÃ¼ÃŸeâ€? und ging", "Er sagte “Grüße” und ging", {1, 0}},
      // "č" or "ā" or "ď": the letters beside it tell "č".
      {"Bezirk BaÄ?ka, Ã–sterreich", "Bezirk Bačka, Österreich", {1, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<MisreadStep> steps = FindMisreading(U32(c.garbled));
    ASSERT_EQ(steps.size(), 1u) << c.garbled;
    LostLetters lost;
    EXPECT_EQ(U8(UndoSteps(U32(c.garbled), steps, nullptr, &lost)), c.expected) << c.garbled;
    EXPECT_EQ(lost, c.lost) << c.garbled;
  }
}

// UTF-8 read as Windows-1252 by iconv, the bytes it lacks written as `lost` says ("?", U+FFFD, or
// nothing).
std::string ReadLosing(const std::string& utf8, const std::string& lost) {
  std::string out;
  for (unsigned char b : utf8) {
    std::string one;
    if (b < 0x80) out.push_back(static_cast<char>(b));
    else if (IconvConvert("UTF-8", "CP1252", std::string(1, static_cast<char>(b)), one)) out += one;
    else out += lost;
  }
  return out;
}

// Sentences of interface strings as users meet them, written for these tests, where Windows-1252 lost
// bytes of letters that several could have made: the letters beside each tell which it was ("č"
// among "ā č ď Đ ĝ", "с" among "с э я", "ύ" among "ρ ύ", "א" among "א ם", "の" among "の 㐁 ㍁ ...").
TEST(MisreadText, LostLettersAreToldByTheLettersBeside) {
  const char* const texts[] = {
      "Počet souborů je příliš velký",
      "Файл не знайдено, виберіть інший файл зі списку",
      "Nie można otworzyć pliku: SŁOWO kluczowe",
      "Η σύνδεση με τον διακομιστή απέτυχε",
      "לא ניתן לפתוח את הקובץ",
      "無法開啟檔案，請再試一次",
      "提示：请再试一次，谢谢",  // "提" is E6 8F 90: both bytes lost
      "ファイルを開けませんでした",
      "파일을 열 수 없습니다",
      "ไม่สามารถเปิดแฟ้มได้",
      "فایل باز نشد، دوباره تلاش کنید",
      "Área de trabalho não encontrada",
  };
  for (const char* text : texts)
    for (const char* lost : {"?", "\xEF\xBF\xBD"}) {
      const std::string garbled = ReadLosing(text, lost);
      const std::vector<MisreadStep> steps = FindMisreading(U32(garbled));
      ASSERT_EQ(steps.size(), 1u) << garbled;
      LostLetters counts;
      EXPECT_EQ(U8(UndoSteps(U32(garbled), steps, nullptr, &counts)), text) << garbled;
      EXPECT_GT(counts.guessed, 0) << garbled;
      EXPECT_EQ(counts.unknown, 0) << garbled;
    }
}

// A text whose only sign of a misreading is a lost byte after a lead ("Ã?" of "Á") is misread where
// the letters beside it tell the letter in a word the language writes; where they do not, or the lead
// stands alone (a dropped byte: "Ã" is a letter of its own), the text stands as it is.
TEST(MisreadText, ATextWhoseOnlySignIsALostByte) {
  struct Case {
    std::string garbled, expected;
  };
  const Case cases[] = {
      {"Ã?rabe, norte de Mesopotamia", "Árabe, norte de Mesopotamia"},
      {"Ã\xEF\xBF\xBDrabe, norte de Mesopotamia", "Árabe, norte de Mesopotamia"},
      {"Llama al SÃ?MBOLO al momento de descargar", "Llama al SÍMBOLO al momento de descargar"},
      {"Ãrabe, norte de Mesopotamia", ""},  // dropped: the lead alone
      {"Ã?xyzq, norte de Mesopotamia", ""},  // no word the languages write
      {"NÃO? Por quê?", ""},
  };
  for (const Case& c : cases) {
    const std::vector<MisreadStep> steps = FindMisreading(U32(c.garbled));
    if (c.expected.empty()) {
      EXPECT_TRUE(steps.empty()) << c.garbled << ": " << StepsName(steps);
      continue;
    }
    ASSERT_EQ(steps.size(), 1u) << c.garbled;
    EXPECT_EQ(U8(UndoSteps(U32(c.garbled), steps)), c.expected) << c.garbled;
  }
}

// Hebrew written backwards (as it shows, "םולש" for "שלום") puts its final letters at the words'
// starts: a lost "ם" or "א" there is told in the text's own order, and no letter comes back wrong.
TEST(MisreadText, LostLettersOfHebrewWrittenBackwards) {
  const std::u32string logical = U32("לא ניתן למצוא את הקובץ שלום עולם אם אין מקום");
  const std::string text = U8(std::u32string(logical.rbegin(), logical.rend()));
  const std::string garbled = ReadLosing(text, "\xEF\xBF\xBD");
  const std::vector<MisreadStep> steps = FindMisreading(U32(garbled));
  ASSERT_EQ(steps.size(), 1u) << garbled;
  LostLetters counts;
  const std::u32string came = UndoSteps(U32(garbled), steps, nullptr, &counts);
  const std::u32string expected = U32(text);
  ASSERT_EQ(came.size(), expected.size()) << U8(came);
  for (size_t i = 0; i < came.size(); ++i)
    EXPECT_TRUE(came[i] == expected[i] || came[i] == 0xFFFD) << U8(came) << " at " << i;
  EXPECT_GE(counts.guessed, 4) << U8(came);
}

// Where the letters beside a place do not tell, U+FFFD stands there, and no letter given back is one
// the text did not have: Bulgarian "с" alone (or "ѝ"), Georgian "ა" against "ო", lost as "?" and as
// U+FFFD.
TEST(MisreadText, AnUntoldLostLetterIsNeverGuessedWrong) {
  const char* const texts[] = {
      "Не можа да се отвори файлът с настройките",
      "ფაილის გახსნა ვერ მოხერხდა",
      "Η σύνδεση με τον διακομιστή απέτυχε",
      "Počet souborů je příliš velký, Ďábel",
      "Índice de contenidos: página siguiente",
  };
  int unknown = 0;
  for (const char* text : texts)
    for (const char* lost : {"?", "\xEF\xBF\xBD"}) {
      const std::string garbled = ReadLosing(text, lost);
      const std::vector<MisreadStep> steps = FindMisreading(U32(garbled));
      if (steps.empty()) continue;
      LostLetters counts;
      const std::u32string came = UndoSteps(U32(garbled), steps, nullptr, &counts);
      const std::u32string expected = U32(text);
      ASSERT_EQ(came.size(), expected.size()) << garbled;
      for (size_t i = 0; i < came.size(); ++i)
        EXPECT_TRUE(came[i] == expected[i] || came[i] == 0xFFFD) << garbled << " at " << i;
      unknown += counts.unknown;
    }
  EXPECT_GT(unknown, 0);
}

}  // namespace

namespace {

class MisreadRun : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

// The whole run: the first line gives the text back, and names the page it was read through.
TEST_F(MisreadRun, TheFirstLineGivesEveryScriptBack) {
  const char* const pages[] = {"CP1252", "CP1250", "CP1251", "MACINTOSH", "IBM437", "IBM850"};
  const char* const names[] = {"windows-1252", "windows-1250", "windows-1251", "macintosh", "ibm437", "ibm850"};
  for (const Script& s : kScripts) {
    for (size_t p = 0; p < std::size(pages); ++p) {
      const std::string garbled = ReadThrough(pages[p], s.text);
      const SourceRun run = RunSource(garbled, true);
      const std::string what = std::string(s.name) + " through " + pages[p] + ": " + garbled;
      ASSERT_EQ(run.verdict, RunVerdict::Repaired) << what;
      ASSERT_FALSE(run.lines.empty()) << what;
      EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, s.text) << what;
      const WayIn way = run.result.candidates.front().way;
      // Russian read through Windows-1251 or Windows-1252 keeps its way through the byte tables.
      // The page named garbles the text so (IBM 437 and IBM 850 share most of their letters).
      if (!way.steps.empty()) {
        const size_t named = static_cast<size_t>(std::find(std::begin(names), std::end(names), WayPagesName(way)) - names);
        ASSERT_LT(named, std::size(names)) << what;
        EXPECT_EQ(ReadThrough(pages[named], s.text), garbled) << what << ": " << WayPagesName(way);
      }
    }
  }
}

// DOS 866 text of each Cyrillic language it holds, shown by a console page: the Russian dictionary
// knows only the Russian words, the letters of the others come back all the same.
TEST_F(MisreadRun, DosTextOfEveryCyrillicLanguageComesBack) {
  const char* const texts[] = {
      "Завтра утром мы поедем на дачу к бабушке, а вечером вернёмся домой.",  // Russian
      "Завантаження файлу не вдалося, спробуйте ще раз.",                      // Ukrainian ("і" has no place in DOS 866)
      "Форматът на кръпката не може да бъде определен.",                      // Bulgarian
      "Помилка crl_cache_insert за DP: main.c",                               // a short line among ASCII
  };
  for (const char* text : texts) {
    std::string dos;
    ASSERT_TRUE(WriteIn("IBM866", text, dos)) << text;
    for (const char* console : {"IBM437", "IBM850"}) {
      const std::string shown = ReadThrough(console, dos);
      const SourceRun run = RunSource(shown, true);
      const std::string what = std::string(text) + " through " + console + ": " + shown;
      ASSERT_EQ(run.verdict, RunVerdict::Repaired) << what;
      EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, text) << what;
    }
  }
}

// Misread twice through two pages, through the whole run.
TEST_F(MisreadRun, TwiceOverThroughTwoPagesTheFirstLineGivesTheTextBack) {
  for (const Script& s : kScripts) {
    for (const auto& [first, then] : {std::pair{"CP1252", "CP1251"}, std::pair{"CP1251", "CP1252"}}) {
      const std::string garbled = ReadThrough(then, ReadThrough(first, s.text));
      const SourceRun run = RunSource(garbled, true);
      const std::string what = std::string(s.name) + " through " + first + " then " + then + ": " + garbled;
      ASSERT_EQ(run.verdict, RunVerdict::Repaired) << what;
      EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, s.text) << what;
    }
  }
}

// A misread field or line in text that is otherwise right, of each script, through each kind of page:
// the field is repaired where it stands and every other character kept.
TEST_F(MisreadRun, PartialMojibakeInsideCorrectTextOfEveryScript) {
  const char* const hosts[] = {"Имя: Иван Петров, город Москва.", "Όνομα: Γιώργος, πόλη Αθήνα.", "שם: דוד, עיר ירושלים.",
                               "名前：山田太郎、東京都。", "Name: John Smith, city of London."};
  const char* const pages[] = {"CP1252", "CP1250", "MACINTOSH", "IBM437"};
  const std::string field = "Größe: 12 cm, Farbe: grün, Preis: 5 €";
  for (const char* host : hosts) {
    for (const char* page : pages) {
      const std::string text = std::string(host) + "\nBeschreibung: " + ReadThrough(page, field) + "\n" + host;
      const SourceRun run = RunSource(text, true);
      const std::string what = std::string(page) + ": " + text;
      ASSERT_EQ(run.verdict, RunVerdict::Repaired) << what;
      EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8,
                std::string(host) + "\nBeschreibung: " + field + "\n" + host)
          << what;
    }
  }
}

// Bytes a page lost, dropped or written as "?" or U+FFFD, through the whole run: the first line gives
// the text back, with U+FFFD where the characters do not tell the letter.
TEST_F(MisreadRun, LostBytesOfOtherScriptsThroughTheRun) {
  struct Case {
    const char* garbled;
    const char* expected;
  };
  const Case cases[] = {
      {"BЕ‚Д…d: ZNALEZIONO KOLIZJД?", "Błąd: ZNALEZIONO KOLIZJĘ"},
      {"Er sagte â€œGrÃ¼ÃŸeâ€? und ging", "Er sagte “Grüße” und ging"},
      {"Er sagte â€œGrÃ¼ÃŸeâ€\xEF\xBF\xBD und ging", "Er sagte “Grüße” und ging"},
      {"Bezirk BaÄ?ka, Ã–sterreich und SchÃ¶nbrunn", "Bezirk Bačka, Österreich und Schönbrunn"},
      // Dropped after its lead alone: the letters beside it tell "č" in a word the languages write; a
      // correct "Ä" before letters that make no such word stands.
      {"Bezirk BaÄka, Ã–sterreich und SchÃ¶nbrunn", "Bezirk Bačka, Österreich und Schönbrunn"},
      {"Die Äpfel sind rot. Ã–sterreich und SchÃ¶nbrunn", "Die Äpfel sind rot. Österreich und Schönbrunn"},
      // The only sign a lost byte: the letters beside it tell "Á" in a word of Spanish.
      {"Ã?rabe, norte de Mesopotamia", "Árabe, norte de Mesopotamia"},
      // Russian words are the dictionary's to tell: "этой", not "стой".
      {"Ð\xC2\xA0ÑƒÑ?Ñ?ÐºÐ¸Ð¹ Ð¿ÐµÑ€ÐµÐ²Ð¾Ð´ Ñ?Ñ‚Ð¾Ð¹ Ñ?Ñ‚Ñ€Ð°Ð½Ð¸Ñ†Ñ‹ Ñ€ÑƒÐºÐ¾Ð²Ð¾Ð´Ñ?Ñ‚Ð²Ð°",
       "Русский перевод этой страницы руководства"},
      // "ם" (D7 9D) dropped twice, before a blank and before a comma: the final form.
      {"×©×œ×•× ×¢×•×œ×, ×”×¡×¤×¨ ×ž×•×\xC2\xA0×— ×¢×œ ×”×©×•×œ×—×Ÿ", "שלום עולם, הספר מונח על השולחן"},
  };
  for (const Case& c : cases) {
    const SourceRun run = RunSource(c.garbled, true);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << c.garbled;
    EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, c.expected) << c.garbled;
  }
}

TEST_F(MisreadRun, CorrectTextOfEveryScriptIsLeftAlone) {
  for (const Script& s : kScripts) {
    const SourceRun run = RunSource(s.text, true);
    EXPECT_NE(run.verdict, RunVerdict::Repaired) << s.name;
  }
}

TEST_F(MisreadRun, AMisreadLineInsideACorrectTextIsRepairedWhereItStands) {
  const std::string text = std::string("Η ελληνική γλώσσα είναι πολύ όμορφη.\n") + ReadThrough("CP1252", "Le café est très bon.") +
                           "\nשלום עולם.";
  const SourceRun run = RunSource(text, true);
  ASSERT_EQ(run.verdict, RunVerdict::Repaired) << text;
  EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8,
            "Η ελληνική γλώσσα είναι πολύ όμορφη.\nLe café est très bon.\nשלום עולם.");
}

// Windows-1251 read as Windows-1252: the letters' Windows-1252 bytes may happen to form a valid UTF-8
// sequence in another page (Mac Roman, IBM 850), of a code point no text writes (unassigned, private
// use) or of a script alone among nothing of its own. The Russian word the dictionary knows stands.
TEST_F(MisreadRun, AWordOfCyrillicIsNoCodePointNoTextWrites) {
  for (const char* word : {"Тема", "Того", "Пара", "Нет", "Тема\r\n", "Нет\r\n", "Пока"}) {
    std::string cp1251;
    ASSERT_TRUE(WriteIn("CP1251", word, cp1251)) << word;
    const std::string garbled = ReadThrough("CP1252", cp1251);
    const SourceRun run = RunSource(garbled, true);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << word << ": " << garbled;
    EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, word) << garbled;
  }
}

// UTF-8 of the other Cyrillic languages read as Windows-1251 (and Windows-1251 read as Windows-1252,
// KOI8-U read as Windows-1251): the UTF-8 bytes say exactly which letters they are, so "і", "ї", "ґ",
// "ў", "ђ", "ј" come back as themselves, never as the Russian letters a table would make of them.
TEST_F(MisreadRun, OtherCyrillicLanguagesComeBackInTheirOwnLetters) {
  const char* const texts[] = {
      "Не вдалося відкрити файл налаштувань, перевірте права доступу.",  // Ukrainian
      "Ґанок і подвір’я",                                                  // Ukrainian, a short line
      "неочікувані дані у стовпці таблиці",                               // Ukrainian
      "Прывітанне, як справы? Усё добра.",                                 // Belarusian
      "Файлът не може да бъде отворен за четене.",                        // Bulgarian
      "Датотека није пронађена, покушајте поново.",                       // Serbian
  };
  for (const char* text : texts) {
    const std::string garbled = ReadThrough("CP1251", text);
    const SourceRun run = RunSource(garbled, true);
    const std::string what = std::string(text) + ": " + garbled;
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << what;
    EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, text) << what;
  }
}

// A misread field after a correct part that holds a character of another page ("é", "ü"): the field is
// repaired where it stands, the correct part kept.
TEST_F(MisreadRun, AMisreadFieldAfterALetterOfAnotherPage) {
  const std::pair<const char*, const char*> cases[] = {
      {"Café: ", "Привет, как дела?"},
      {"Müller: ", "Привет, как дела? Всё хорошо, спасибо."},
      {"Straße 5, ", "Москва, улица Тверская"},
  };
  for (const auto& [host, field] : cases) {
    const std::string text = std::string(host) + ReadThrough("CP1251", field) + "\n";
    // No page holds the text whole: the run still looks for its misreading.
    EXPECT_TRUE(Detector(text, SourceKind::Text).HasWayIn()) << text;
    const SourceRun run = RunSource(text, true);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << text;
    EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, std::string(host) + field + "\n") << text;
  }
}

// Windows-1251 text shown through a page of another script (a file opened as Windows-1250, on a Mac, in
// a console): every letter comes back, never a text half converted.
TEST_F(MisreadRun, WindowsCyrillicShownThroughAnotherScriptsPageComesBack) {
  const char* const texts[] = {
      "Привет, как дела? Всё хорошо.",
      "Завтра утром мы поедем на дачу к бабушке.",
      "Не удалось открыть файл настроек, проверьте права доступа.",
      "Файл «отчёт.pdf» не найден — проверьте путь.",
      "Змінна «report.pdf» не може зберігатися у малій області пам’яті.",  // Ukrainian
      "змінна «report.pdf» не може зберігатися у малій і малюсінькій області даних одночасно, "
      "змінна «eth0» не може зберігатися у малій і нульовій області даних одночасно",
      "Запис оновленої часової позначки до архіву",                     // "ї" is a box corner in DOS 866
  };
  for (const char* text : texts) {
    std::string cp1251;
    ASSERT_TRUE(WriteIn("CP1251", text, cp1251)) << text;
    for (const char* page : {"CP1250", "ISO-8859-2", "MACINTOSH", "IBM437", "IBM850"}) {
      const std::string shown = ReadThrough(page, cp1251);
      const SourceRun run = RunSource(shown, true);
      const std::string what = std::string(text) + " through " + page + ": " + shown;
      ASSERT_EQ(run.verdict, RunVerdict::Repaired) << what;
      EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, text) << what;
    }
  }
}

// Windows-1251 read as ISO 8859-1: the dashes, quotes and "…" are C1 controls of their bytes' numbers
// ("\u0097" for "—"), which come back as the signs they were, never as controls (U+0085 is a line break
// to some tools).
TEST_F(MisreadRun, WindowsCyrillicReadAsLatin1KeepsItsSigns) {
  for (const char* text : {"Итого — 350 руб. Вчера… сегодня…", "Привет, как дела? Всё хорошо — «да», ‘нет’."}) {
    std::string cp1251;
    ASSERT_TRUE(WriteIn("CP1251", text, cp1251)) << text;
    const std::string shown = ReadThrough("ISO-8859-1", cp1251);
    const SourceRun run = RunSource(shown, true);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << shown;
    EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, text) << shown;
  }
}

// Central European UTF-8 read through a Latin page: the page whose letters the language writes ("š" of
// Czech through ISO 8859-2, not "ť" through Windows-1250).
TEST_F(MisreadRun, TheLatinPageTheLanguageWrites) {
  const std::pair<const char*, const char*> cases[] = {
      {"ISO-8859-2", "skript poštovního filtru Sieve"},
      {"ISO-8859-2", "Příliš žluťoučký kůň úpěl ďábelské ódy."},
      {"CP1250", "Zażółć gęślą jaźń, świętość łąki."},
      // One sequence alone, of a letter the Baltic languages and Romanian write often.
      {"MACINTOSH", "Tuvių"},
      {"IBM850", "Anglų (Australija)"},
      {"CP1250", "Întrerupt de un semnal"},
  };
  for (const auto& [page, text] : cases) {
    EXPECT_NE(RunSource(text, true).verdict, RunVerdict::Repaired) << text;  // as it stands, it is right
    const std::string garbled = ReadThrough(page, text);
    const SourceRun run = RunSource(garbled, true);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << garbled;
    EXPECT_EQ(RecodeTextThroughLine(run.ways, run.lines.front(), 0, 0).utf8, text) << garbled;
  }
}

}  // namespace

namespace {

// A line's tag names the steps, and the way read back from it is the same.
TEST(MisreadWayTag, TheTagReadsBack) {
  const WayIn way = MisreadWay("windows-1252>utf-8,windows-1252>utf-8");
  WayIn parsed;
  ASSERT_TRUE(ParseWayName(WayTagOf(way).substr(std::string(kWayTag).size()), parsed));
  EXPECT_EQ(parsed, way);
  EXPECT_EQ(WayPagesName(parsed), "windows-1252,windows-1252");
  EXPECT_EQ(WayDisplayText(parsed), "Read as windows-1252,windows-1252");
  EXPECT_FALSE(ParseWayName("windows-1252>utf-9", parsed));
  ASSERT_TRUE(ParseWayName("koi8-r", parsed));
  EXPECT_EQ(parsed, (WayIn{true, CodePage::Koi8r}));
}

}  // namespace
