// The world benchmarks' texts: compiled catalogues read back as gettext's msgfmt wrote them (plural
// forms, contexts, another charset), interface strings as a user sees them, length buckets, scripts,
// and the printing of bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/world_text.h"

namespace {

using namespace world_text;

// Feeds the helpers of world_text.h with small inputs and compares what they return with literal
// results. The fixture gives a test a temporary folder of its own: SetUp makes it, Compile turns
// .po text into a .mo there by running msgfmt, CatalogueStrings reads that file back, and TearDown
// removes the folder. The tests after the catalogue ones need no folder; they go through tables of
// input and expected output, or check a few strings directly. Their literals are UTF-8 unless
// bytes are spelled out.
class Catalogue : public testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves SetUp at once, so the test body does not run and dir_ stays empty;
    // TearDown still runs.
    if (std::system("command -v msgfmt >/dev/null 2>&1") != 0) GTEST_SKIP() << "msgfmt missing (Debian: gettext)";
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/veltrix-catalogue-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // With an error_code remove_all reports failure instead of throwing, so a failed clean-up does
    // not fail the test.
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  // Compiles a .po text (in `charset`, converted from UTF-8 by iconv) with msgfmt; the .mo's path.
  std::string Compile(const std::string& poUtf8, const char* charset) {
    std::string po;
    EXPECT_TRUE(Convert(charset, "UTF-8", poUtf8, po));
    const std::string poPath = dir_ + "/t.po", moPath = dir_ + "/t.mo";
    // The temporary stream is closed at the end of this statement, so msgfmt finds the whole file
    // on disk. Each call reuses t.po and t.mo: read one result before compiling the next.
    std::ofstream(poPath, std::ios::binary) << po;
    EXPECT_EQ(std::system(("msgfmt -o '" + moPath + "' '" + poPath + "'").c_str()), 0);
    return moPath;
  }
  std::string dir_;
};

// The entry with the empty msgid is the catalogue's header. Its charset must be the one Compile
// converts to, and nplurals=3 must match msgstr[0] to msgstr[2] below. By the rule 1 and 21 take
// form 0, 2 takes form 1, and 5, 11 and 12 take form 2.
std::string Header(const char* charset) {
  return std::string("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=") + charset +
         "\\n\"\n\"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
         "(n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n\n";
}

// Two plain translations and three plural forms make five strings. msgfmt leaves the entry with an
// empty msgstr out of the catalogue, so it adds none.
const char* const kEntries =
    "msgid \"Open\"\nmsgstr \"Открыть\"\n\n"
    "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Файл\"\n\n"
    "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d файл\"\nmsgstr[1] \"%d файла\"\n"
    "msgstr[2] \"%d файлов\"\n\n"
    "msgid \"Untranslated\"\nmsgstr \"\"\n";

TEST_F(Catalogue, EveryTranslationAndPluralFormComesBackAsUtf8) {
  const std::vector<std::string> want = {"Открыть", "Файл", "%d файл", "%d файла", "%d файлов"};
  for (const char* charset : {"UTF-8", "KOI8-R", "CP1251"}) {
    std::vector<std::string> got = CatalogueStrings(Compile(Header(charset) + kEntries, charset));
    // Both sides are sorted because the order in which the strings come back is not being tested.
    std::vector<std::string> sortedWant = want;
    std::sort(got.begin(), got.end());
    std::sort(sortedWant.begin(), sortedWant.end());
    EXPECT_EQ(got, sortedWant) << charset;
  }
}

TEST_F(Catalogue, WhatIsNoCatalogueGivesNothing) {
  const std::string path = dir_ + "/not.mo";
  std::ofstream(path, std::ios::binary) << "plain text, not a catalogue at all";
  EXPECT_TRUE(CatalogueStrings(path).empty());
  EXPECT_TRUE(CatalogueStrings(dir_ + "/missing.mo").empty());
  EXPECT_TRUE(FilesRead().count(path));  // read, so listed among the sources
}

TEST(AsShown, AcceleratorsMarkupAndConversionsAreAsAUserSeesThem) {
  std::mt19937 rng(1);
  // An underscore or ampersand goes when it marks a letter at the start of a word, but stays
  // inside snake_case_name and R&D. Likewise <b> goes as a tag, while the lone < and > of a
  // comparison stay.
  struct Case {
    const char* raw;
    const char* shown;
  } cases[] = {
      {"_Открыть", "Открыть"},         {"&Файл", "Файл"},           {"Save _As…", "Save As…"},
      {"<b>Внимание</b>: диск", "Внимание: диск"},          {"100%% готово", "100% готово"},
      {"a < b и c > d", "a < b и c > d"}, {"snake_case_name", "snake_case_name"}, {"R&D", "R&D"},
  };
  for (const Case& c : cases) EXPECT_EQ(AsShown(c.raw, rng), c.shown) << c.raw;
  // Numbers for %d and %3$ld, a name for %s.
  const std::string n = AsShown("Скопировано %d из %3$ld", rng);
  EXPECT_EQ(n.find('%'), std::string::npos) << n;
  EXPECT_TRUE(std::any_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) << n;
  EXPECT_EQ(AsShown("Нет файла %s", rng).find('%'), std::string::npos);
}

TEST(Buckets, ByCharactersAndBlanks) {
  // Lengths are in characters: 30 + 1 + 30 = 61 is a sentence, 150 + 1 + 60 = 211 a paragraph.
  // Past the short lengths blanks are not needed, as 1201 letters in a row are a page. -1 means no
  // bucket: empty text, or text too long for a page.
  struct Case {
    std::string text;
    int bucket;
  } cases[] = {
      {"Файл", kWord},
      {"日本語のテキスト", kWord},                     // no blank: one word, however many characters
      {"Открыть файл", kLine},
      {std::string(40, 'x'), kLine},                   // no blank but too long for a word
      {std::string(30, 'a') + " " + std::string(30, 'b'), kSentence},
      {std::string(150, 'a') + " " + std::string(60, 'b'), kParagraph},
      {std::string(1201, 'a'), kPage},
      {std::string(6001, 'a'), -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(BucketOf(c.text), c.bucket) << c.text.substr(0, 20);
}

TEST(Scripts, TheScriptMostLettersAreOf) {
  // Japanese is told from Han by its kana: the sample has three Han characters and five kana. The
  // Russian line has 18 Cyrillic letters against 14 Latin ones. A text without letters is Common.
  struct Case {
    const char* text;
    const char* script;
  } cases[] = {
      {"Καλημέρα κόσμε", "Greek"},    {"שלום עולם", "Hebrew"},        {"مرحبا بالعالم", "Arabic"},
      {"नमस्ते दुनिया", "Devanagari"},   {"ಭಾರತ » ಕನ್ನಡ", "Kannada"},      {"สวัสดีชาวโลก", "Thai"},
      {"中文文本", "Han"},              {"日本語のテキスト", "Japanese"}, {"한국어 텍스트", "Korean"},
      {"გამარჯობა", "Georgian"},      {"Բարեւ", "Armenian"},          {"ሰላም ዓለም", "Ethiopic"},
      // Commands and names in ASCII do not make a Russian line Latin.
      {"Запустите make install в каталоге src", "Cyrillic"},
      {"Ciao à tutti", "Latin"},      {"© 2026 · 10,85 €", "Common"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptOfText(c.text), c.script) << c.text;
}

TEST(Html, BlocksAreParagraphsMarkupGoesEntitiesAreCharacters) {
  // Text in title, style and script must not come out, not even the <p> inside the script's
  // string. &lt;b&gt; has to survive as <b>, so entities are not decoded before tags are removed.
  // The line break with its indent becomes one blank, the no-break space stays, the soft hyphen
  // goes, and an unknown entity is kept as written.
  const std::string html =
      "<html><head><title>T</title><style>p { x }</style></head><body>\n"
      "<h1>2.4. Копирование</h1>\n<p>Клавиши <kbd>F5</kbd>&nbsp;&ndash; копирование,\n   "
      "<span class=\"italic\">Старт</span> &laquo;и&raquo; &#1105;&#x451; &amp; &lt;b&gt;</p>"
      "<ul><li><p>Один</p></li><li>Два &unknown; три</li></ul><script>var a = '<p>нет</p>';</script>"
      "<p>Конец&shy;слова</p></body></html>";
  const std::vector<std::string> want = {"2.4. Копирование",
                                         "Клавиши F5\u00a0– копирование, Старт «и» ёё & <b>", "Один",
                                         "Два &unknown; три", "Конецслова"};
  EXPECT_EQ(HtmlParagraphs(html), want);
}

TEST(Printable, Utf8AsItIsOtherBytesEscaped) {
  EXPECT_EQ(Printable("Файл\nготов", 100), "Файл\\nготов");
  // \xc6 would open a two-byte sequence, but \xe0 cannot continue it, so these bytes are not UTF-8
  // and each is escaped.
  EXPECT_EQ(Printable("\xc6\xe0\xe9\xeb", 100), "\\xc6\\xe0\\xe9\\xeb");
  EXPECT_EQ(Printable("abcdef", 3), "abc...");
  EXPECT_EQ(Printable("Жук", 1), "Ж...");  // a character is not cut in two
  // What shows as nothing shows as its bytes: a byte-order mark, a C1 control, a zero-width blank.
  EXPECT_EQ(Printable("\uFEFFЖ\u0098к\u200B", 100), "\\xef\\xbb\\xbfЖ\\xc2\\x98к\\xe2\\x80\\x8b");
}

TEST(Frames, SignsAroundTheText) {
  for (const std::string& frame : SignFrames()) {
    // Exactly one percent sign, checked before the frame is used.
    ASSERT_EQ(std::count(frame.begin(), frame.end(), '%'), 1) << frame;
    const std::string framed = Framed(frame, "Файл");
    EXPECT_NE(framed.find("Файл"), std::string::npos);
    // A frame must add something of its own; a bare "%" would fail here.
    EXPECT_GT(framed.size(), std::string("Файл").size());
  }
}

}  // namespace
