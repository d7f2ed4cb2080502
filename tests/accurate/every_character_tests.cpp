// Every character of a text counts in the decision: signs between words of another script, beside
// digits and prices, clean words of other Cyrillic languages, another script's own 8-bit page and
// short Russian are left as they stand; where two readings both make words, the likelier path wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/text_evidence.h"
#include "engine/pages/multibyte_pages.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"
#include "tests/accurate/accurate_support.h"

namespace {

class EveryCharacter : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }

  // The text is left as it stands: no line is offered and the verdict is no repair and no failure.
  static void ExpectLeftAlone(const std::string& input, bool asText, const std::string& label) {
    const SourceRun run = RunSource(input, asText);
    EXPECT_TRUE(run.lines.empty()) << label << ": offered " << (run.lines.empty() ? "" : BestVariant(run.lines));
    EXPECT_NE(run.verdict, RunVerdict::Repaired) << label;
    EXPECT_NE(run.verdict, RunVerdict::Hopeless) << label;
  }

  // Bytes of `text` in a page: left alone, or recoded to the very characters of the text in
  // Windows-1251 (what a byte source comes out as).
  static void ExpectUnharmed(const char* page, const std::string& text) {
    std::string bytes, win;
    ASSERT_TRUE(IconvConvert(page, "UTF-8", text, bytes)) << page << ": " << text;
    const SourceRun run = RunSource(bytes, false);
    const std::string label = std::string(page) + ": " + text;
    if (run.lines.empty()) {
      EXPECT_NE(run.verdict, RunVerdict::Repaired) << label;
      EXPECT_NE(run.verdict, RunVerdict::Hopeless) << label;
      return;
    }
    ASSERT_TRUE(IconvConvert("CP1251", "UTF-8", text, win)) << label << ": offered " << BestVariant(run.lines);
    EXPECT_EQ(RecodeBytesThrough(bytes, BestVariant(run.lines), 0, 0), win) << label << ": chain " << BestVariant(run.lines);
  }

  // The garbled UTF-8 text comes back as `original`, whole.
  static void ExpectRepairedTo(const std::string& garbled, const std::string& original) {
    const SourceRun run = RunSource(garbled, true);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << original;
    ASSERT_FALSE(run.lines.empty()) << original;
    const WholeText whole = RecodeTextThroughLine(FindWaysIn(garbled), run.lines[0], 0, 0);
    ASSERT_TRUE(whole.ok) << original;
    EXPECT_EQ(whole.utf8, original) << "chain " << BestVariant(run.lines);
  }
};

std::string Through(const char* page, const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(IconvConvert(page, "UTF-8", utf8, out)) << page << ": " << utf8;
  return out;
}

// UTF-8 bytes of a text as a reader of `page` shows them, saved again as UTF-8.
std::string Mojibake(const char* page, const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(IconvConvert("UTF-8", page, utf8, out)) << page << ": " << utf8;
  return out;
}

// Correct UTF-8 texts whose letters are of a script no Cyrillic page holds, with the signs that a
// Cyrillic page turns into letters around them.
TEST_F(EveryCharacter, OtherScriptsKeepTheirSigns) {
  const char* texts[] = {
      "ಭಾರತ » ಕನ್ನಡ",
      "يناير × 10,85 د.إ.",
      "“中文网页”——测试页面，欢迎访问。",
      "‘한국어’ 페이지 · 테스트",
      "日本語のテキスト「こんにちは」… ©2026",
      "हिन्दी « पाठ » — ±5 °C",
      "ภาษาไทย “สวัสดี” ™",
      "ኢትዮጵያ · አዲስ አበባ",
      "עברית – „שלום“ √2",
      "Ελληνικά: «Καλημέρα» — 3×4",
      "‘無法載入 Debian 的 schema：report.pdf’",  // full-width signs glued to Latin words
  };
  for (const char* t : texts) ExpectLeftAlone(t, true, t);
}

// Short Latin and Russian texts with signs beside digits and prices, in UTF-8 and in their own page.
TEST_F(EveryCharacter, SignsBesideDigitsStaySigns) {
  struct Case {
    const char* text;
    const char* page;
  };
  const Case cases[] = {
      {"3×£20 each", "CP1252"},
      {"Ciao à tutti, è così", "CP1252"},
      {"Prix : 10,85 € · TVA ±5 %", "CP1252"},
      {"© 2026 · Всё", "CP1251"},
      {"— ь, 1 200 € —", "CP1251"},  // a dash before a small letter stands for no capital
      {"3×£20 Nustatykite į x1, y1 ir »č, y2 pieštukui.", nullptr},  // "»č" is no capital before "č"
      {"Итого: 5 × 3 = 15 ± 0,5 °C", nullptr},  // Windows-1251 lacks ×
      {"Цена «500 ₽» — №12", nullptr},
  };
  for (const Case& c : cases) {
    ExpectLeftAlone(c.text, true, c.text);
    if (c.page) ExpectLeftAlone(Through(c.page, c.text), false, std::string(c.page) + ": " + c.text);
  }
}

// Correct text of the other Cyrillic languages, in UTF-8 and, where one holds it, in Windows-1251.
TEST_F(EveryCharacter, OtherCyrillicLanguagesAreLeftAlone) {
  struct Case {
    const char* language;
    const char* text;
    bool inCp1251;
  };
  const Case cases[] = {
      {"Ukrainian", "Файл не знайдено.", true},
      {"Ukrainian", "Їжак зʼїв яблуко, а ґава побачила.", false},
      {"Belarusian", "Беларуская мова і ўсе яе гукі.", true},
      {"Bulgarian", "Файлът не беше намерен.", true},
      {"Bulgarian", "документи", true},  // no "ДОКУМЕНТА": the same letters in capitals, and one changed
      {"Serbian", "Ђорђе је нашао датотеку у фасцикли.", true},
      {"Macedonian", "Ѓорѓи ја отвори ѕидната врата.", true},
      {"Kazakh", "Қаңтар айы", false},
      {"Kazakh", "Файл табылмады, қайта көріңіз.", false},
      {"Uzbek", "Ўзбек тили", true},
      {"Kyrgyz", "Кыргыз тили өтө кооз.", false},
      {"Tatar", "Татар теле һәм әдәбияты.", false},
      {"Bashkir", "Башҡорт теле ҙур.", false},
      {"Tajik", "Забони тоҷикӣ хеле зебо аст.", false},
      {"Mongolian", "Монгол Улс — Өвөр", false},
  };
  for (const Case& c : cases) {
    ExpectLeftAlone(c.text, true, std::string(c.language) + ": " + c.text);
    ExpectUnharmed("UTF-8", c.text);  // its UTF-8 as bytes: left alone, or recoded to Windows-1251
    if (c.inCp1251) ExpectLeftAlone(Through("CP1251", c.text), false, std::string(c.language) + " 1251: " + c.text);
  }
}

// Longer texts of other Cyrillic languages, and Russian quoting one, as they come from programs'
// messages: a word or two of their own look broken (an option's "-kРЕЧ", a joined "језикДРЖАВА", "Сіз"
// where UTF-8 read as Windows-1251 shows "С" before a sign), and the text is still left as it stands, as
// UTF-8 text and as its bytes.
TEST_F(EveryCharacter, LongerTextsOfOtherCyrillicLanguagesWithWordsOfTheirOwnAreLeftAlone) {
  const char* texts[] = {
      // Serbian option help
      "-k, --keyword                     не користи задате кључне речи\n"
      "-kРЕЧ, --keyword=РЕЧ              тражи РЕЧ као додатну кључну реч\n"
      "-l, --locale=ЛОКАЛИТЕТ      назив локалитета, било језик или језикДРЖАВА\n"
      "-m, --multi-domain          примењује реф.pot на сваки домен у деф.po\n"
      "-n, --add-location          чува редове „#: датотека:ред“ (основно)\n"
      "-o, --output-file=ДАТОТЕКА  исписује излаз у наведену ПО датотеку, поставља блокове напомене",
      // Kazakh
      "Ескерту: тіркелгі уақытша сөндірілгеннен кейін қайта қосылған. Сіз notes.txt түзеттіңіз.\n"
      "Сізге /home/anna құрамасын түзетуге керек болуы мүмкін.",
      // Russian with a Ukrainian title, and a price Windows-1251 lacks
      "uri ліцензії — Копирование при записи – Поддержка одной из особенностей файловой системы Btrfs: "
      "по умолчанию Btrfs использует принцип копирование-при-записи для всех локальных файлов. Недоступно (£20)",
  };
  for (const char* t : texts) {
    ExpectLeftAlone(t, true, t);
    ExpectUnharmed("UTF-8", t);
  }
}

// Other Cyrillic languages saved in the 8-bit pages made for them are not read as Russian.
TEST_F(EveryCharacter, OtherCyrillicLanguagesInTheirPagesAreLeftAlone) {
  struct Case {
    const char* page;
    const char* text;
  };
  const Case cases[] = {
      {"KOI8-U", "Встановити випереджальне читання для цього пристрою."},
      {"KOI8-U", "Їжак побачив ґаву біля річки."},
      {"KOI8-U", "біты"},
      {"KOI8-U", "© 2026 · HTML-агуулах"},  // no longer chain that leaves words damaged
      {"KOI8-U", "Алицензия"},  // no "”лицензия": a longer path that makes a letter a sign
      {"ISO-8859-5", "Дужина стрелице за усправно померање"},
      {"ISO-8859-5", "Листа на бекендови кои ќе се користат стандардно"},
      {"ISO-8859-5", "јуни"},
      {"UTF-8", "Листа на GtkPrintBackend бекендови кои ќе се користат стандардно"},  // its UTF-8 as bytes
      {"ISO-8859-5", "Листа на бекендови кои ќе се користат стандардно. Максимален простор кој ќе му биде даден."},
      {"PT154", "TIFF сурет файлын жүктеу үшін жады жетпейді"},
      {"PT154", "Символикалык шилтемелерди түз шилтеме катары чыгарууга аракет кылынат"},
      {"RK1048", "Файл табылмады, қайта көріңіз."},
      {"KOI8-T", "Оё фазои иловагии додашуда ба объекти иловагӣ тааллуқ дорад?"},
      {"CP1125", "Файл не знайдено, спробуйте ще раз."},
  };
  for (const Case& c : cases) ExpectUnharmed(c.page, c.text);
}

// Correct text saved in its own script's 8-bit page is correct, with no repair and no failure.
TEST_F(EveryCharacter, AnotherScriptsPageIsLeftAlone) {
  struct Case {
    const char* page;
    const char* text;
  };
  const Case cases[] = {
      {"CP1253", "Η Ελλάδα είναι μια χώρα της νότιας Ευρώπης."},
      {"CP1253", "Καλημέρα"},
      {"CP1253", "Τερματισμός ενός κελύφους σύνδεσης σ' αυτή τη μηχανή."},  // "σ'" of an elision
      {"ISO-8859-7", "Το αρχείο δεν βρέθηκε."},
      {"CP1255", "שלום עולם, זהו טקסט בעברית."},
      {"CP1256", "مرحبا بالعالم، هذا نص باللغة العربية."},
      {"CP1254", "Türkiye'nin başkenti Ankara'dır, İstanbul değil."},
      {"CP1257", "Lietuvos sostinė yra Vilnius, o Latvijos – Rīga."},
      {"CP1255", "« מ״ש »"},
      {"CP1256", "شمار نقشک: 25 °C"},
      {"ISO-8859-6", "الملف غير موجود في هذا المجلد"},
      {"ISO-8859-8", "הקובץ לא נמצא בתיקייה"},
      {"TIS-620", "ประเทศไทยมีกรุงเทพเป็นเมืองหลวง"},
      {"TIS-620", "โคเจลี"},
      {"CP874", "“เยอรมนี”"},
      {"ARMSCII-8", "Հայաստանի մայրաքաղաքը Երևանն է։"},
      {"ARMSCII-8", "ծառ"},
      {"CP1258", "Tiếng Việt có dấu"},
      {"CP874", "— เข้าระบบ, 1 200 € —"},  // signs standing alone among the words
      {"CP1253", "— git branch [<επιλογές>] [-r | -a] [--format], 1 200 € —"},
  };
  for (const Case& c : cases) ExpectLeftAlone(Through(c.page, c.text), false, std::string(c.page) + ": " + c.text);
}

// Text of East Asia in its multi-byte pages stands as it was written.
TEST_F(EveryCharacter, MultiBytePagesAreLeftAlone) {
  struct Case {
    const char* page;
    const char* text;
  };
  const Case cases[] = {
      {"GBK", "中华人民共和国的首都是北京。"},
      {"GBK", "戈尔日"},
      {"GBK", "$5 · 戈尔日"},
      {"BIG5", "分支 /home/anna 正被二分搜尋於 /home/anna"},
      {"SHIFT_JIS", "アーカイブのオフセットを最初にリセットできません"},
      {"EUC-JP", "ファイルが見つかりません。"},
      {"EUC-KR", "대한민국의 수도는 서울입니다."},
      {"EUC-KR", "뷰포트"},
      {"EUC-KR", "“xz 5.3.4alpha 이후: A system-specific default memory usage limit”"},
  };
  for (const Case& c : cases) {
    const std::string bytes = Through(c.page, c.text);
    EXPECT_TRUE(ReadsAsMultibyteText(bytes)) << c.page << ": " << c.text;
    ExpectLeftAlone(bytes, false, std::string(c.page) + ": " + c.text);
  }
  // A lead byte without its second is no character of the page.
  for (const MultibytePage& page : MultibytePages()) {
    EXPECT_TRUE(ReadMultibyte(page, "\xB0\xA1").valid) << page.name;
    const bool shiftJis = std::string(page.name) == "Shift_JIS";  // whose 0xB0 is a kana alone
    EXPECT_FALSE(ReadMultibyte(page, shiftJis ? "\x88 " : "\xB0 ").valid) << page.name;
  }
}

// Russian in the repair's own pages is still repaired where another page would also read its bytes
// ("привет" in KOI8-R is valid GBK, and Windows-1251 lowercase reads as Hebrew through CP1255).
TEST_F(EveryCharacter, RussianInItsOwnPagesIsNotAnotherPagesText) {
  struct Case {
    const char* page;
    const char* text;
  };
  const Case cases[] = {
      {"KOI8-R", "Включить анимацию"},
      {"KOI8-R", "привет мир"},
      {"CP866", "Манихейский"},
      {"ISO-8859-5", "Включить анимацию"},
      {"MAC-CYRILLIC", "Включить анимацию"},
  };
  for (const Case& c : cases) {
    std::string bytes, win;
    ASSERT_TRUE(IconvConvert(c.page, "UTF-8", c.text, bytes));
    ASSERT_TRUE(IconvConvert("CP1251", "UTF-8", c.text, win));
    const SourceRun run = RunSource(bytes, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << c.page << ": " << c.text;
    EXPECT_EQ(RecodeBytesThrough(bytes, BestVariant(run.lines), 0, 0), win) << c.page << ": " << c.text;
  }
}

// KOI8-R's signs and box drawing read as Windows-1251 are Serbian, Macedonian and Belarusian letters
// (° "њ", ÷ "џ", ║ "Ў"), in words that mostly show damage ("лПТЕОШ"): such a text is Russian in KOI8-R,
// repaired letter for letter.
TEST_F(EveryCharacter, Koi8SignsReadAsSerbianLettersAreNoSerbianText) {
  const char* texts[] = {"Корень √2, угол ≤ 90°, 10 ÷ 2, 45 м², © 2026.",
                         "Температура воды 25°, площадь 40 м², доля ≥ 0,2 ÷ 3.",
                         "╔════╗ Отчёт за год ║ выручка ║ 25° ╚════╝"};
  for (const char* t : texts) {
    const std::string bytes = Through("KOI8-R", t);
    const SourceRun run = RunSource(bytes, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << t;
    std::u32string got;
    for (unsigned char b : RecodeBytesThrough(bytes, BestVariant(run.lines), 0, 0))
      got += CharOfByte(CodePage::Win1251, b);
    const std::u32string want = Utf8Characters(t);
    ASSERT_EQ(got.size(), want.size()) << t;
    for (size_t i = 0; i < want.size(); ++i) {
      if (ScriptOf(want[i]) == Script::Cyrillic) {
        EXPECT_EQ(got[i], want[i]) << t << " chain " << BestVariant(run.lines);
      }
    }
  }
}

// Short correct Russian is no text for a chain to reread.
TEST_F(EveryCharacter, ShortRussianIsLeftAlone) {
  const char* texts[] = {"Иван Б.", "ГОСТ Р 52633", "ЖЖ", "Ок", "Ё-моё", "Ну и ну!", "Я", "„Р“"};
  for (const char* t : texts) {
    ExpectLeftAlone(t, true, t);
    ExpectLeftAlone(Through("CP1251", t), false, std::string("1251: ") + t);
    ExpectUnharmed("UTF-8", t);
  }
}

// Short Russian saved in KOI8-R among signs comes back letter for letter, or stands: the bytes read as
// KOI8-R are the likeliest path, not a chain of two or three that gives other short words ("$5 · Да"
// is no "а фу"). Signs may come back as the system's own KOI8-R table shows them.
TEST_F(EveryCharacter, ShortRussianInKoi8AmongSignsComesBackLetterForLetter) {
  const char* texts[] = {"$5 · Да", "$5 · Юля", "© 2026 · Ой!", "© 2026 · Ты", "© 2026 · А ты?", "Ну и ну!"};
  for (const char* t : texts) {
    const std::string bytes = Through("KOI8-R", t);
    const SourceRun run = RunSource(bytes, false);
    ASSERT_NE(run.verdict, RunVerdict::Hopeless) << t;
    if (run.lines.empty()) continue;
    std::string utf8;
    ASSERT_TRUE(IconvConvert("UTF-8", "CP1251", RecodeBytesThrough(bytes, BestVariant(run.lines), 0, 0), utf8)) << t;
    const std::u32string got = Utf8Characters(utf8), want = Utf8Characters(t);
    ASSERT_EQ(got.size(), want.size()) << t << ": " << utf8;
    for (size_t i = 0; i < want.size(); ++i) {
      if (ScriptOf(want[i]) == Script::None) continue;
      EXPECT_EQ(got[i], want[i]) << t << ": " << utf8 << " chain " << BestVariant(run.lines);
    }
  }
}

// Short clean words in KOI8 (Russian, and languages whose letters KOI8-R holds) that the dictionary
// cannot vouch for: their bytes read as KOI8 are the repair, letter for letter, not "hopeless".
TEST_F(EveryCharacter, ShortCleanWordsInKoi8AreReadThroughKoi8) {
  struct Case {
    const char* page;
    const char* text;
  };
  const Case cases[] = {
      {"KOI8-R", "Ок"},         {"KOI8-R", "$5 · Ок"},      {"KOI8-U", "Сега"},
      {"KOI8-U", "$5 · Запис"}, {"KOI8-U", "Тадж"},         {"KOI8-U", "Хайза"},
      {"KOI8-U", "© 2026 · Ням"}, {"KOI8-U", "Аустриа"},
  };
  for (const Case& c : cases) {
    const std::string bytes = Through(c.page, c.text), label = std::string(c.page) + ": " + c.text;
    const SourceRun run = RunSource(bytes, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << label;
    EXPECT_EQ(RecodeBytesThrough(bytes, BestVariant(run.lines), 0, 0), Through("CP1251", c.text))
        << label << ": chain " << BestVariant(run.lines);
  }
  // Longer bytes of another script's page that KOI8 shows as Cyrillic letters in no order Russian
  // writes are not read so.
  for (const char* georgian : {"ზღვისპირა სენა (£20)", "\\-ის შემდეგ მოველოდი 'a'-ს, 'c'-ს ან 'i'-ს"}) {
    const SourceRun run = RunSource(Through("GEORGIAN-PS", georgian), false);
    EXPECT_TRUE(run.lines.empty()) << georgian << ": offered " << BestVariant(run.lines);
  }
}

// Every letter alone in a Windows-1251 file stands as it is.
TEST_F(EveryCharacter, OneLetterFilesAreLeftAlone) {
  for (int b = 0xC0; b <= 0xFF; ++b) ExpectLeftAlone(std::string(1, static_cast<char>(b)), false, "byte " + std::to_string(b));
  ExpectLeftAlone("\xA8", false, "Ё");
  ExpectLeftAlone("\xB8", false, "ё");
}

// Where two readings both make words, the bare way in wins over the way in and tables that change
// only a capital or a one-letter word.
TEST_F(EveryCharacter, TheLikelierPathWinsATieOfWords) {
  const char* texts[] = {"Честный человек не боится правды.", "Ты забыл ключи", "Чем дальше в лес"};
  for (const char* t : texts) {
    ExpectRepairedTo(Mojibake("CP1251", t), t);
    ExpectRepairedTo(Mojibake("CP1252", Through("CP1251", t)), t);  // Windows-1251 read as Windows-1252
  }
  // Stray bytes amid UTF-8: the bare reading keeps "ё".
  const std::string stray = Mojibake("CP1251", "Привет мир, как дела") + Mojibake("CP1251", "\xFF\xFE\xC0") +
                            Mojibake("CP1251", "ещё текст");
  const SourceRun run = RunSource(stray, true);
  ASSERT_EQ(run.verdict, RunVerdict::Repaired);
  const WholeText whole = RecodeTextThroughLine(FindWaysIn(stray), run.lines[0], 0, 0);
  EXPECT_NE(whole.utf8.find("ещё текст"), std::string::npos) << whole.utf8;
}

// UTF-8 saved with a few bytes no UTF-8 holds strewn in (C0, C1, F5..FF), as bytes: the bare "uw"
// gives the letters back, a stray byte glued to a word or at the text's start making no other word of
// it; the stray bytes stay as they were.
TEST_F(EveryCharacter, StrayBytesInUtf8TakeTheBareWayBack) {
  const struct {
    const char* before;
    const char* stray;
    const char* after;
  } cases[] = {
      {"Сводка", "\xFE", ""},
      {"итого", "\xFF", ""},
      {"", "\xC0", "Привет мир, как дела"},
      {"символ", "\xFF", "_в_экспорте"},
      {"Привет мир, как дела ", "\xFF\xFE\xC0", " ещё текст"},
      {"Сегодня", "\xF8", " хорошая погода"},
  };
  for (const auto& c : cases) {
    const std::string bytes = std::string(c.before) + c.stray + c.after;
    const SourceRun run = RunSource(bytes, false);
    ASSERT_EQ(run.verdict, RunVerdict::Repaired) << Hex(bytes);
    EXPECT_EQ(BestVariant(run.lines), "uw ") << Hex(bytes);
    EXPECT_EQ(RecodeBytesThrough(bytes, VariantOfListedLine(run.lines.front()), 0, 0),
              Cp1251(c.before) + c.stray + Cp1251(c.after));
  }
}

// Readings that change a text letter for letter but mend nothing of it are no repair: each pair is a
// text as it stands and a chain's reading of it.
TEST(TextEvidence, ReadingsThatMendNothingAreNoRepair) {
  struct Case {
    const char32_t* asItStands;
    const char32_t* reading;
    bool characters;
  };
  const Case cases[] = {
      {U"uri ліцензії — Копирование при записи", U"uri л›ценз›ї — Копирование при записи", true},  // still broken
      {U"— ь, 1 200 € —", U"С А, 1 200 ­ С", true},  // a dash before a small letter is no capital
      {U"„Р“", U"ЧАТ", true},                             // quotes around a letter made letters
      {U"3ЧЈ20 belutЁi", U"3ОМ20 belut›i", false},         // letters between digits
      {U"İран, İслам Җөмһүриәте", U"İсан, İшлам Җөмһүсиәте", true},  // the letters Russian lacks kept
      {U"документи", U"ДОКУМЕНТА", true},                 // the same letters in capitals, one changed
      {U"3×£20 ir »č, y2", U"3ОМ20 ir Яč, y2", true},      // a capital before a Latin letter
  };
  auto utf8 = [](const char32_t* text) {
    std::string out;
    for (const char32_t* p = text; *p; ++p) AppendUtf8(out, *p);
    return out;
  };
  for (const Case& c : cases)
    EXPECT_NE(WhyNoRepair(c.asItStands, c.reading, c.characters), "") << utf8(c.asItStands) << " -> " << utf8(c.reading);
  // KOI8-R shown by Windows-1251, read back: a repair.
  EXPECT_EQ(WhyNoRepair(U"рТЙЧЕФ, ЛБЛ ДЕМБ?", U"Привет, как дела?", false), "");
}

// What the characters say, on their own.
TEST(TextEvidence, ScriptsAndBrokenWords) {
  EXPECT_EQ(ScriptOf(U'ж'), Script::Cyrillic);
  EXPECT_EQ(ScriptOf(U'é'), Script::Latin);
  EXPECT_EQ(ScriptOf(U'λ'), Script::Greek);
  EXPECT_EQ(ScriptOf(U'中'), Script::Other);
  EXPECT_EQ(ScriptOf(U'×'), Script::None);
  // The first and last letters of scripts of their own, and the signs beside them.
  for (char32_t c : {U'\u0530', U'\u058F', U'\u0E01', U'\u0E5B', U'\u3041', U'\u30FA', U'\uAC00', U'\uD7AF', U'\uFF21',
                     U'\uFF5A', U'\U00020000', U'\U0003134F'})
    EXPECT_EQ(ScriptOf(c), Script::Other) << static_cast<unsigned>(c);
  for (char32_t c : {U'\u2013', U'\u3000', U'\u3001', U'\u30FB', U'\uFF3B', U'\uFF5B', U'\uFFFD', U'\U00031350'})
    EXPECT_EQ(ScriptOf(c), Script::None) << static_cast<unsigned>(c);
  EXPECT_TRUE(LooksOtherScript(CountScripts(U"“中文网页”——测试")));
  EXPECT_FALSE(LooksOtherScript(CountScripts(U"Привет, 中 мир")));
  struct Case {
    const char32_t* text;
    int broken;
  };
  const Case cases[] = {
      {U"Привет, как дела?", 0},
      {U"РџСЂРёРІРµС‚ РјРёСЂ", 2},    // UTF-8 read as Windows-1251
      {U"ÐŸÑ€Ð¸Ð²ÐµÑ‚", 1},          // UTF-8 read as Windows-1252
      {U"Ïðèâåò", 1},                  // Windows-1251 read as Windows-1252
      {U"лПЗДБ ФЕЛУФ", 1},             // KOI8-R read as Windows-1251: a capital after a small letter
      {U"--tabsize=РАЗМЕР cosо", 1},   // scripts may meet at a sign, not inside a run of letters
      {U"Ελληνικά λέξεις", 0},
      {U"λέξειςα", 1},                 // final sigma inside a word
      {U"שלום עולם", 0},
      {U"שלוםעולם", 1},                // a final form inside a word
      {U"РЎС‹РЅ", 1},                  // "С" before a sign Windows-1251 shows of "ы"
      {U"Сіз түзеттіңіз", 0},          // "С" before "і": Kazakh and Ukrainian words start so
      {U"„Р“", 0},                     // a letter in quotes
  };
  for (const Case& c : cases) {
    std::string label;
    for (const char32_t* p = c.text; *p; ++p) AppendUtf8(label, *p);
    EXPECT_EQ(BrokenTokens(c.text), c.broken) << label;
  }
}

}  // namespace
