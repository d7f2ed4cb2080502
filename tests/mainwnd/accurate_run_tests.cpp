#include <iconv.h>

#include <map>

#include <QClipboard>
#include <QProcess>
#include <QGuiApplication>

#include "engine/faithful/detection.h"
#include "engine/recode/ways_in.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "mainwnd/variant_row_delegate.h"
#include "tests/mainwnd/main_window_support.h"
#include "ui/text.h"

namespace {

// The window with "Smart detection" on, as a fresh account has it.
class AccurateWindowRun : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetInt(kSectionRecoding, "Smart detection", 1);
  }

  std::string Shown(int index) const {
    const std::string line = List()->Line(index);
    std::string shown = line.substr(0, line.find(kLineMarker));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
  }
};

struct Garbled {
  const char* utf8;
  std::vector<const char*> path;  // code pages the text went through, read back as the next one
  const char* variant;             // the repair the best line must carry
};

std::string Garble(const Garbled& g) {
  std::string bytes = g.utf8;
  const char* from = "UTF-8";
  for (const char* page : g.path) {
    bytes = Iconv(bytes, from, page);  // stored in this page ...
    bytes = Iconv(bytes, "CP1251", "UTF-8");  // ... and read as Windows-1251
    from = "UTF-8";
  }
  return Iconv(bytes, "UTF-8", "CP1251");
}

TEST_F(AccurateWindowRun, TextsWithoutShortWordsAndTextsGarbledTwiceAreRepairedFirst) {
  const Garbled cases[] = {
      {"Здравствуйте, товарищи!", {"KOI8-R"}, "kw "},
      {"Пожалуйста, перезвоните завтра.", {"CP866"}, "aw "},
      {"Уважаемые коллеги, совещание переносится на пятницу.", {"KOI8-R", "CP866"}, "aw kw "},
  };
  for (const Garbled& g : cases) {
    SCOPED_TRACE(g.utf8);
    const QString path = WriteSource("garbled.txt", Garble(g));
    Open({path});
    ASSERT_TRUE(WaitRunOver());
    ASSERT_GE(List()->count(), 1);
    EXPECT_EQ(VariantOfLine(List()->Line(0)), g.variant);
    EXPECT_EQ(Shown(0), Cp1251(QString::fromUtf8(g.utf8)));
    window.reset();
  }
}

TEST_F(AccurateWindowRun, FaithfulModeCannotRecodeATextWithoutShortWords) {
  SetInt(kSectionRecoding, "Smart detection", 0);
  const QString path = WriteSource("garbled.txt", Garble({"Здравствуйте, товарищи!", {"KOI8-R"}, "kw "}));
  prompts.ExpectMessage("This text can not be auto-recoding");
  Open({path});
  EXPECT_FALSE(window->IsRunning());
  EXPECT_EQ(ListTexts(), QStringList{"No recoding"});
}

}  // namespace

namespace {

// What a program shows for `utf8`'s bytes when it reads them as `page` (glibc's name): bytes the
// page leaves undefined show as the C1 control of the same number, as Windows reads them.
std::string Misread(const std::string& bytes, const char* page) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
      continue;
    }
    iconv_t cd = iconv_open("UTF-8", page);
    char in[1] = {c};
    char buffer[8];
    char* src = in;
    char* dst = buffer;
    size_t left = 1, room = sizeof buffer;
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (ok) {
      out.append(buffer, sizeof buffer - room);
    } else {
      out += QString(QChar(b)).toStdString();
    }
  }
  return out;
}

std::string Utf8To(const std::string& utf8, const char* page) { return Iconv(utf8, "UTF-8", page); }

struct MojibakeForm {
  const char* name;
  std::string (*garble)(const std::string& utf8);
};

const MojibakeForm kForms[] = {
    {"UTF-8 read as Windows-1251", [](const std::string& s) { return Misread(s, "CP1251"); }},
    {"UTF-8 read as Windows-1252", [](const std::string& s) { return Misread(s, "CP1252"); }},
    {"UTF-8 read as KOI8-R", [](const std::string& s) { return Misread(s, "KOI8-R"); }},
    {"UTF-8 read as DOS 866", [](const std::string& s) { return Misread(s, "CP866"); }},
    {"UTF-8 read as Windows-1251 twice", [](const std::string& s) { return Misread(Misread(s, "CP1251"), "CP1251"); }},
    {"Windows-1251 read as Windows-1252", [](const std::string& s) { return Misread(Utf8To(s, "CP1251"), "CP1252"); }},
    {"KOI8-R read as Windows-1252", [](const std::string& s) { return Misread(Utf8To(s, "KOI8-R"), "CP1252"); }},
    {"DOS 866 read as Windows-1252", [](const std::string& s) { return Misread(Utf8To(s, "CP866"), "CP1252"); }},
    {"KOI8-R read as Windows-1251, that UTF-8 read as Windows-1251",
     [](const std::string& s) { return Misread(Misread(Utf8To(s, "KOI8-R"), "CP1251"), "CP1251"); }},
};

const char* const kSentences[] = {
    "Привет, мир! Сегодня мы проверяем, как программа чинит испорченный текст.",
    "Вчера вечером я долго читал письмо от старого друга, и оно меня очень обрадовало.",
};

using MojibakeWindowRun = AccurateWindowRun;

// The best line is a repair, and its whole text is the sentence again.
TEST_F(MojibakeWindowRun, EveryFormIsRepairedExactlyAsCharactersAndAsASavedFile) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  for (const char* sentence : kSentences) {
    for (const MojibakeForm& form : kForms) {
      SCOPED_TRACE(std::string(form.name) + ": " + sentence);
      const std::string garbled = form.garble(sentence);
      ASSERT_NE(garbled, sentence);

      // Characters, from the clipboard, back to the clipboard.
      Open();
      QGuiApplication::clipboard()->setText(QString::fromStdString(garbled));
      window->OnCommand(cmd::kFromClipboard);
      ASSERT_TRUE(WaitRunOver());
      ASSERT_GE(List()->count(), 1);
      EXPECT_NE(VariantOfLine(List()->Line(0)), "") << FromCp1251(List()->Line(0)).toStdString();
      ClickLine(0);
      ASSERT_TRUE(window->Trigger(cmd::kToClipboard));
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), sentence)
          << FromCp1251(List()->Line(0)).toStdString();

      // The same characters saved by a UTF-8 editor, written out with "To file" (as the source: UTF-8).
      window.reset();
      Open({WriteSource("garbled.txt", garbled)});
      ASSERT_TRUE(WaitRunOver());
      ASSERT_GE(List()->count(), 1);
      ClickLine(0);
      const QString target = files.filePath("repaired.txt");
      prompts.ExpectSaveFile(target);
      ASSERT_TRUE(window->Trigger(cmd::kToFile));
      EXPECT_EQ(ReadFile(target), sentence) << FromCp1251(List()->Line(0)).toStdString();
      EXPECT_TRUE(prompts.Verify());
      window.reset();
    }
  }
}

// A line that its way in alone repairs ("Ïðèâåò" read as Windows-1252) has no chain: "Save as scheme"
// says so instead of storing a scheme that would do nothing.
TEST_F(MojibakeWindowRun, SaveAsSchemeRefusesALineThatItsWayInAloneRepairs) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  const auto schemes = [] {
    int count = 0;
    std::string name, variant;
    bool more = true;
    while (more && EnumScheme(count, name, variant, more)) ++count;
    return count;
  };
  Open();
  const int before = schemes();
  QGuiApplication::clipboard()->setText(
      QString::fromStdString(Misread(Utf8To(kSentences[0], "CP1251"), "CP1252")));
  window->OnCommand(cmd::kFromClipboard);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  const std::string line = List()->Line(0);
  ASSERT_NE(line.find(" ~>~windows-1252"), std::string::npos) << FromCp1251(line).toStdString();
  ASSERT_EQ(VariantOfListedLine(line), "");
  ClickLine(0);
  prompts.ExpectMessage(QStringLiteral(
      "This line needs no recoding chain: reading the text this way alone repairs it (Read as Windows-1252). "
      "A scheme holds only a chain, so there is nothing to save."));
  ASSERT_TRUE(window->Trigger(cmd::kSaveAsScheme));
  EXPECT_TRUE(prompts.Verify());
  EXPECT_EQ(schemes(), before);
}

// The garbled characters saved in the page of the program that showed them: bytes, not text.
TEST_F(MojibakeWindowRun, FormsSavedInThePageThatShowedThem) {
  const std::string sentence = kSentences[1];
  // KOI8-R read as Windows-1252 and saved so: the KOI8-R bytes, repaired to Windows-1251 bytes.
  const std::string koi = Utf8To(Misread(Utf8To(sentence, "KOI8-R"), "CP1252"), "CP1252");
  ASSERT_EQ(koi, Utf8To(sentence, "KOI8-R"));
  Open({WriteSource("koi.txt", koi)});
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  EXPECT_EQ(VariantOfLine(List()->Line(0)), "kw ");
  ClickLine(0);
  const QString target = files.filePath("repaired.txt");
  prompts.ExpectSaveFile(target);
  ASSERT_TRUE(window->Trigger(cmd::kToFile));
  EXPECT_EQ(ReadFile(target), Utf8To(sentence, "CP1251"));

  // UTF-8 read as Windows-1251 and saved so: the original UTF-8, which is correct as it stands.
  window.reset();
  const std::string utf8 = Utf8To(Misread(sentence, "CP1251"), "CP1251");
  ASSERT_EQ(utf8, sentence);
  Open({WriteSource("utf8.txt", utf8)});
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("The text is correct as it stands"));
}

// Correct text, copied or opened, is said to be correct at once: the list's first line, which stands
// for no variant, in the window's language.
TEST_F(AccurateWindowRun, CorrectTextsAreShownAsCorrect) {
  struct Case {
    const char* utf8;
    const char* page;  // its own 8-bit page
    bool russian;
  } cases[] = {
      {"Это обычный русский текст, он не испорчен.", "CP1251", true},
      {"Вчера мы ходили в кино, а сегодня будем дома.", "CP1251", true},
      {"Die Katze schläft auf dem Sofa, während draußen der Regen fällt.", "CP1252", false},
      {"Le garçon a mangé une pomme près de la fenêtre ouverte.", "CP1252", false},
      {"El niño pequeño está jugando en el jardín con su perro.", "CP1252", false},
      {"Zażółć gęślą jaźń, powiedział nauczyciel w szkole.", "CP1250", false},
      {"Příliš žluťoučký kůň úpěl ďábelské ódy.", "CP1250", false},
      {"Привіт, як справи? Сьогодні чудова погода у Києві.", "CP1251", false},
      {"Днес времето е хубаво и децата играят в парка.", "CP1251", false},
  };
  const QString correct = QStringLiteral("The text is correct as it stands");
  const QString nothing = QStringLiteral("Nothing to repair: the text has no Cyrillic to recode");
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  for (const Case& c : cases) {
    for (const bool asFile : {false, true}) {
      for (const bool ownPage : asFile ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        SCOPED_TRACE(std::string(c.utf8) + (asFile ? (ownPage ? " (file in its page)" : " (UTF-8 file)") : " (copied)"));
        if (asFile) {
          Open({WriteSource("correct.txt", ownPage ? Utf8To(c.utf8, c.page) : std::string(c.utf8))});
        } else {
          Open();
          QGuiApplication::clipboard()->setText(QString::fromUtf8(c.utf8));
          window->OnCommand(cmd::kFromClipboard);
        }
        ASSERT_TRUE(WaitRunOver());
        ASSERT_GE(List()->count(), 1);
        const QString first = List()->item(0)->text();
        if (c.russian) {
          EXPECT_EQ(first, correct);
        } else {
          EXPECT_TRUE(first == correct || first == nothing) << first.toStdString();
        }
        // The line stands for no variant: nothing to write out from it.
        ClickLine(0);
        EXPECT_FALSE(Enabled(cmd::kToFile));
        EXPECT_FALSE(Enabled(cmd::kToClipboard));
        window.reset();
      }
    }
  }

  // In Russian.
  SetInt(kSectionParameters, "Language", 0);
  Open();
  QGuiApplication::clipboard()->setText(QString::fromUtf8(cases[0].utf8));
  window->OnCommand(cmd::kFromClipboard);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), QString::fromUtf8("Текст правилен в том виде, как есть"));
}

// A damaged text that nothing repairs says so, instead of an empty list.
TEST_F(AccurateWindowRun, NothingFoundIsSaid) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  SetInt(kSectionRecoding, "Precision", 9);  // the strictest: nothing that reads so badly passes
  Open();
  // Latin-1 letters in an order no language and no repair reads.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("ÿþýü ûúùø ÷öõô óòñð"));
  window->OnCommand(cmd::kFromClipboard);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("The text looks damaged, but no repair was found"));
}

// The verdict the command line gives a file: the "verdict" of `veltrix-cli detect --json`, run with the
// test's own settings.
std::string CliVerdict(const QString& path) {
  QProcess cli;
  cli.start(QStringLiteral(VELTRIX_CLI), {QStringLiteral("detect"), QStringLiteral("--json"), QStringLiteral("-q"), path});
  if (!cli.waitForFinished(kRunTimeoutMs)) return "(did not finish)";
  const std::string out = cli.readAllStandardOutput().toStdString();
  const std::string key = "\"verdict\": \"";
  const size_t at = out.find(key);
  if (at == std::string::npos) return "(no verdict in: " + out + ")";
  const size_t from = at + key.size();
  return out.substr(from, out.find('"', from) - from);
}

// Both programs agree on correct texts: where the command line leaves a file alone as correct (or as
// having nothing to repair), the window's list says the same, and offers no line.
TEST_F(AccurateWindowRun, TheWindowSaysOfCorrectTextsWhatTheCommandLineSays) {
  struct Case {
    const char* utf8;
    const char* page;  // the bytes of the file: nullptr for UTF-8
  } cases[] = {
      {"Файл не знайдено.", nullptr},
      {"Қаңтар айы, қайта көріңіз.", nullptr},
      {"-kРЕЧ, --keyword=РЕЧ              тражи РЕЧ као додатну кључну реч", nullptr},
      {"— ь, 1 200 € —", nullptr},
      {"Иван Б.", "CP1251"},
      {"ГОСТ Р 52633", nullptr},
      {"يناير × 10,85 د.إ.", nullptr},
      {"“中文网页”——测试页面，欢迎访问。", nullptr},
      {"Η Ελλάδα είναι μια χώρα της νότιας Ευρώπης.", "CP1253"},
      {"שלום עולם, זהו טקסט בעברית.", "CP1255"},
      {"3×£20 each", "CP1252"},
  };
  const std::map<std::string, QString> labels = {
      {"correct", QStringLiteral("The text is correct as it stands")},
      {"nothing-to-repair", QStringLiteral("Nothing to repair: the text has no Cyrillic to recode")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.utf8) + " in " + (c.page ? c.page : "UTF-8"));
    const QString path = WriteSource("correct.txt", c.page ? Utf8To(c.utf8, c.page) : std::string(c.utf8));
    const std::string verdict = CliVerdict(path);
    ASSERT_TRUE(labels.count(verdict)) << "the command line's verdict: " << verdict;
    Open({path});
    ASSERT_TRUE(WaitRunOver());
    EXPECT_EQ(ListTexts(), QStringList{labels.at(verdict)});
    window.reset();
  }
}

// A line says which way in it took, in its row and its tip, in the window's language.
TEST_F(MojibakeWindowRun, TheRowAndTheTipNameTheWayIn) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  for (const int language : {1, 0}) {
    SCOPED_TRACE(language);
    SetInt(kSectionParameters, "Language", language);
    const QString way = QString::fromUtf8(language ? "Read as KOI8-R" : "Прочитан как KOI8-R");
    Open();
    QGuiApplication::clipboard()->setText(QString::fromStdString(Misread(kSentences[0], "KOI8-R")));
    window->OnCommand(cmd::kFromClipboard);
    ASSERT_TRUE(WaitRunOver());
    ASSERT_GE(List()->count(), 1);
    EXPECT_NE(List()->Line(0).find(" ~>~koi8-r"), std::string::npos);
    EXPECT_TRUE(window->RowDelegate()->ChainText(0).contains(way)) << window->RowDelegate()->ChainText(0).toStdString();
    ClickLine(0);
    ASSERT_TRUE(window->TipShown());
    EXPECT_TRUE(window->VariantTip()->Text().contains(way)) << window->VariantTip()->Text().toStdString();
    window.reset();
  }
}

// A letter whose byte the page lost ("И" is D0 98; Windows-1251 lacks 0x98, and "?" stood in its
// place): the row and its tip say how many letters were given back, in the window's language.
TEST_F(MojibakeWindowRun, TheRowSaysHowManyLostLettersWereGivenBack) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  std::string garbled = Misread("Иван пишет письмо другу, и Ирина тоже пишет.", "CP1251");
  for (size_t at; (at = garbled.find("\xC2\x98")) != std::string::npos;) garbled.replace(at, 2, "?");
  for (const int language : {1, 0}) {
    SCOPED_TRACE(language);
    SetInt(kSectionParameters, "Language", language);
    const QString note = QString::fromUtf8(language ? "lost letters given back: 2" : "возвращено потерянных букв: 2");
    Open();
    QGuiApplication::clipboard()->setText(QString::fromStdString(garbled));
    window->OnCommand(cmd::kFromClipboard);
    ASSERT_TRUE(WaitRunOver());
    ASSERT_GE(List()->count(), 1);
    EXPECT_TRUE(window->RowDelegate()->ChainText(0).contains(note)) << window->RowDelegate()->ChainText(0).toStdString();
    ClickLine(0);
    ASSERT_TRUE(window->TipShown());
    EXPECT_TRUE(window->VariantTip()->Text().contains(note)) << window->VariantTip()->Text().toStdString();
    window.reset();
  }
}

// Characters that no page holds stay where they were, in the list's repair and in what is written.
TEST_F(MojibakeWindowRun, CharactersNoPageHoldsComeBackAtTheirPlaces) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  const std::string original = "Привет 😀, мир! Сегодня пишем 漢字 и смеёмся.";
  Open();
  // Only the Russian went through the misreading; the other characters were copied as they are.
  const struct {
    const char* text;
    bool misread;
  } pieces[] = {{"Привет ", true}, {"😀", false}, {", мир! Сегодня пишем ", true}, {"漢字", false}, {" и смеёмся.", true}};
  std::string garbled;
  for (const auto& piece : pieces) garbled += piece.misread ? Misread(piece.text, "CP1251") : piece.text;
  QGuiApplication::clipboard()->setText(QString::fromStdString(garbled));
  window->OnCommand(cmd::kFromClipboard);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  ClickLine(0);
  ASSERT_TRUE(window->Trigger(cmd::kToClipboard));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), original);
}

// The list draws every character of the text too: the ones no page holds stand at their places in
// the row, as in the preview and the outputs, never as a box.
TEST_F(MojibakeWindowRun, TheRowShowsEveryCharacter) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  Open();
  const std::string garbled = Misread("Привет ", "CP1251") + "😀 Straße " + Misread(", мир! Сегодня пишем ", "CP1251") +
                              "漢字" + Misread(" и смеёмся.", "CP1251");
  QGuiApplication::clipboard()->setText(QString::fromStdString(garbled));
  window->OnCommand(cmd::kFromClipboard);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  const QString row = SplitVariantRow(List()->item(0)->text()).sample;
  EXPECT_TRUE(row.startsWith(QString::fromUtf8("Привет 😀 Straße , мир! Сегодня пишем 漢字 и смеёмся."))) << row.toStdString();
  EXPECT_FALSE(row.contains(QChar(0x1A)));
  // The line itself, which the commands read, is as the run left it.
  EXPECT_NE(List()->Line(0).find('\x1a'), std::string::npos);
}

// UTF-8 Russian with signs Windows-1251 lacks, misread through a page: the row shows the signs and the
// repair gives them back as themselves.
TEST_F(MojibakeWindowRun, SignsWindows1251LacksComeBackAsThemselves) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  const std::string original = "Попытка номер два, цена £20 и √2 × 3 👍 ещё раз";
  for (const char* page : {"KOI8-R", "CP866", "MAC-CYRILLIC"}) {
    SCOPED_TRACE(page);
    Open();
    QGuiApplication::clipboard()->setText(QString::fromStdString(Misread(original, page)));
    window->OnCommand(cmd::kFromClipboard);
    ASSERT_TRUE(WaitRunOver());
    ASSERT_GE(List()->count(), 1);
    const QString row = SplitVariantRow(List()->item(0)->text()).sample;
    EXPECT_TRUE(row.startsWith(QString::fromStdString(original))) << row.toStdString();
    ClickLine(0);
    ASSERT_TRUE(window->Trigger(cmd::kToClipboard));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), original);
    window.reset();
  }
}

}  // namespace
