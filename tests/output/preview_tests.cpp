/*
 * Runs the preview dialog against scripted prompts and checks what reaches files, the clipboard,
 * the scheme store and its own controls. A test puts bytes into source_, lets Fill() hand them to
 * the dialog with a parsed chain, then either lets the dialog act and close by itself or shows it
 * and clicks its buttons. Results are compared with iconv conversions or with the engine's
 * whole-text recoding. Settings such as the language and the output encoding are written before
 * the action that should follow them, and prompts are scripted before the action that raises them.
 */
#include "output/preview_dlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <map>

#include "engine/recode/recode_text.h"
#include "engine/recode/ways_in.h"
#include "gui_test_support.h"
#include "output/output_encoding.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "tests/support/gui_wait.h"
#include "ui/clipboard.h"
#include "ui/text.h"

namespace {
// UTF-8 here; the fixture stores it as KOI8-R. Its characters exist in both KOI8-R and
// Windows-1251, so the conversions between them lose nothing.
const std::string kLetter =
    "Дорогой друг!\nСъешь же ещё этих мягких французских булок, да выпей чаю.\n"
    "Щука и жук живут в Подмосковье. Ёлка, ЮЛА, ЭХО - конец.\n";

// A parsed chain: filter ids, with kNoFilter in the unused slots, and the readable names that the
// dialog shows.
struct Chain {
  int ids[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string names;
};

// ParseVariant() uses the string both ways: it goes in as the variant ("kw") and comes out as
// display names ("Koi->Win  "). That is why the variant is copied into names first. A variant
// without a filter fails the check, so tests of an empty chain clear the slots themselves.
Chain ChainOf(const std::string& variant) {
  Chain chain;
  chain.names = variant;
  int lengthChanging = 0;
  EXPECT_GT(ParseVariant(chain.ids, chain.names, &lengthChanging, false), 0) << variant;
  return chain;
}

// Holds what the dialog points to: the source bytes, the file counter and the viewer state. A test
// sets source_ first and then calls Fill() or Act(), and the fixture outlives the dialogs made in
// its tests.
class PreviewTest : public GuiTest {
 protected:
  // Fills the inputs as the main window does for its output commands.
  void Fill(CPreviewDlg& dlg, const std::string& variant, bool isFile, const QString& path = {}) {
    chain_ = ChainOf(variant);
    for (int i = 0; i < kChainSlots; ++i) dlg.m_nChain[i] = chain_.ids[i];
    dlg.m_strChainNames = chain_.names;
    // A raw pointer into source_: assigning a new text while the dialog is open would leave it
    // pointing at old memory. Call Fill() again after a change.
    dlg.m_pSource = source_.data();
    // The length travels beside the pointer, so zero bytes inside the source count as text.
    dlg.m_nSourceLength = static_cast<uint32_t>(source_.size());
    dlg.m_bSourceIsFile = isFile ? 1 : 0;
    dlg.m_strSourcePath = path;
    dlg.m_pNewFileCounter = &counter_;
    dlg.m_pViewerState = &viewerState_;
  }
  // Runs one act-and-close action.
  void Act(int action, const std::string& variant, bool isFile = false, const QString& path = {}) {
    CPreviewDlg dlg(nullptr, &prompts());
    Fill(dlg, variant, isFile, path);
    // exec() carries out m_nAction without user input and returns: 0 writes a file, 1 writes the
    // clipboard, 2 saves a scheme. Accepted comes back for cancelled and failed saves too, so
    // tests judge success by the files, the counter and the prompts.
    dlg.m_bActAndClose = 1;
    dlg.m_nAction = action;
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
  }
  // The engine's answer for the current source_, with both transliteration options off. Call it
  // after source_ has its final value for the case.
  std::string Expected(const std::string& variant) {
    const Chain chain = ChainOf(variant);
    return RecodeText(source_, chain.ids, 0, 0).text;
  }
  // The index counts messages as well as file prompts. For a file prompt, dir holds the name and
  // folder that the dialog suggested.
  QString Suggested(size_t index) const { return prompts_->Log().at(index).dir; }

  std::string source_ = Iconv(kLetter, "KOI8-R");
  Chain chain_;
  int counter_ = 0;
  // Rests at 1; it reads 2 while the dialog is writing to the clipboard.
  int viewerState_ = 1;
};

TEST_F(PreviewTest, FileGetsTheWholeDocumentRecodingUnderTheSourcesOwnName) {
  const std::string out = Dir("out") + "/letter.txt";
  // The scripted answer lies in another folder than the source, which keeps the suggested path and
  // the chosen path apart in the checks below.
  prompts().ExpectSaveFile(QString::fromStdString(out), QStringLiteral("Save result"));
  Act(0, "kw", true, QString::fromStdString(Dir("in") + "/letter.txt"));
  EXPECT_EQ(ReadFileBytes(out), Iconv(kLetter, "CP1251"));
  ASSERT_EQ(prompts().Log().size(), 1u);
  // The source's own name, in the source's folder: the dialog opens there.
  EXPECT_EQ(Suggested(0), QString::fromStdString(Dir("in") + "/letter.txt"));
  EXPECT_TRUE(prompts().Log()[0].confirmOverwrite);
  EXPECT_EQ(counter_, 0);  // a file source never advances the counter
}

// A length taken from the source would cut the output short or leave bytes over, so the written
// file must follow the length of the recoded text.
TEST_F(PreviewTest, LengthChangingFiltersChangeTheLengthWritten) {
  struct Case {
    const char* variant;
    std::string source;
    std::string expected;  // empty: the engine's whole-document recoding
  };
  // In the first row eight letters are written as "=XX" and two spaces stand as they are: 26 bytes
  // go in and 10 come out.
  const Case cases[] = {
      {"qw", "=D9=F3=EA=E0 =E8 =E6=F3=EA", Iconv("Щука и жук", "CP1251")},
      {"lw", "Shchuka i zhuk", ""},
      {"kw wl", Iconv("Щука и жук", "KOI8-R"), ""},
      {"kw wk", Iconv("Щука", "KOI8-R"), Iconv("Щука", "KOI8-R")},  // a control: same length
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    source_ = c.source;
    const std::string out = Dir("out") + "/r" + std::to_string(n++);
    prompts().ExpectSaveFile(QString::fromStdString(out));
    Act(0, c.variant);
    // Expected() reads source_, which already holds this case's bytes. An empty string in the
    // table asks for the engine's result instead of a fixed one.
    const std::string expected = c.expected.empty() ? Expected(c.variant) : c.expected;
    EXPECT_EQ(ReadFileBytes(out), expected);
    // The control goes to Windows-1251 and back, so its length stays. In the other rows the
    // lengths must differ, or the row would show nothing about length.
    if (std::string(c.variant) != "kw wk") {
      EXPECT_NE(expected.size(), c.source.size());
    }
  }
}

TEST_F(PreviewTest, NothingIsAppliedAfterWl) {
  // "°" is no letter: transliteration keeps it, a later byte table would not.
  source_ = Iconv("Щука и жук, 20°", "CP1251");
  const std::string out = Dir("out") + "/wl";
  prompts().ExpectSaveFile(QString::fromStdString(out));
  // The two filters after "wl" must leave no trace: the file has to equal the result of "wl"
  // alone.
  Act(0, "wl wk ka");
  const std::string stopped = Expected("wl");
  EXPECT_EQ(ReadFileBytes(out), stopped);
  // Shows that the comparison above can fail. The degree sign is byte B0 in Windows-1251 and 9C in
  // KOI8-R, so running "wk" on the finished text does alter it.
  const Chain wk = ChainOf("wk");
  EXPECT_NE(RecodeText(stopped, wk.ids, 0, 0).text, stopped);  // "wk" after "wl" would have shown
}

// The number in the suggested name is the counter, which moves on once a file has been created,
// even if writing it then fails. Traced: "a" takes it from 0 to 1, the cancel leaves 1, "b" makes
// it 2, the missing folder leaves 2, and "d" makes it 3, which the last prompt suggests.
TEST_F(PreviewTest, DefaultNamesCountSavesOfAClipboardSource) {
  const std::string out = Dir("out");
  prompts().ExpectSaveFile(QString::fromStdString(out + "/a"));  // newfile_0
  Act(0, "kw");
  prompts().ExpectSaveFile(QString());  // cancelled: newfile_1, not counted
  Act(0, "kw");
  prompts().ExpectSaveFile(QString::fromStdString(out + "/b"));  // newfile_1
  Act(0, "kw");
  // Not created: not counted.
  prompts().ExpectSaveFile(QString::fromStdString(out + "/missing/c")).ExpectMessage(QStringLiteral("Error creating file"));
  Act(0, "kw");
  // Created but not written: counted.
  prompts().ExpectSaveFile(QString::fromStdString(out + "/d")).ExpectMessage(QStringLiteral("Error writing to file"));
  {
    // 16 bytes is far less than the letter, so the file can be created but not written in full.
    // The limit holds for the whole process, hence the narrow scope around this one action.
    ScopedFileSizeLimit limit(16);
    Act(0, "kw");
  }
  prompts().ExpectSaveFile(QString());  // newfile_3
  Act(0, "kw");

  const QStringList expected = {"newfile_0", "newfile_1", "newfile_1", "newfile_2", "newfile_2", "newfile_3"};
  QStringList suggested;
  // The log also holds the two error messages, which suggest no name and are left out.
  for (const auto& asked : prompts().Log())
    if (asked.kind == ScriptedPrompts::Kind::SaveFile) suggested << asked.dir;
  EXPECT_EQ(suggested, expected);
  EXPECT_EQ(counter_, 3);
  EXPECT_EQ(ReadFileBytes(out + "/a"), Iconv(kLetter, "CP1251"));
  EXPECT_EQ(ReadFileBytes(out + "/b"), Iconv(kLetter, "CP1251"));
  // "d" moved the counter on but is not in the folder: a failed write leaves no partial file under
  // the chosen name.
  EXPECT_EQ(Entries(out), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PreviewTest, WriteThatFailsHalfWayLeavesTheOldFileByteForByte) {
  const std::string out = Dir("out");
  const std::string target = out + "/old.txt";
  const std::string old = "the old file, which must survive\n";
  WriteFileBytes(target, old);
  // The source grows to at least 64 KB against a limit of 4096 bytes, so the write fails with part
  // of the data out, which is the moment when the old file would be at risk.
  source_.clear();
  while (source_.size() < 64 * 1024) source_ += Iconv(kLetter, "KOI8-R");
  prompts().ExpectSaveFile(QString::fromStdString(target)).ExpectMessage(QStringLiteral("Error writing to file"));
  {
    ScopedFileSizeLimit limit(4096);
    Act(0, "kw");
  }
  EXPECT_EQ(ReadFileBytes(target), old);
  EXPECT_EQ(Entries(out), std::vector<std::string>{"old.txt"});  // no temporary file left behind
}

TEST_F(PreviewTest, FolderThatRefusesNewFilesIsReportedInTheDialogsLanguage) {
  struct Case {
    int language;
    const char* message;
  };
  for (const Case& c : {Case{1, "Error creating file"}, Case{0, "Ошибка при попытке создания файла"}}) {
    // Written before Act() builds its dialog, so that the message comes in this round's language.
    WriteIntSetting(kSectionParameters, "Language", c.language);
    std::string folder = Dir("readonly");
    if (geteuid() == 0) {
      folder = "/proc/self";  // root writes into any mode-0555 folder; no one creates files here
    } else {
      // Read and execute without write: the folder can be entered and listed, but an ordinary user
      // cannot create a file in it.
      std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    prompts().ExpectSaveFile(QString::fromStdString(folder + "/out.txt")).ExpectMessage(QString::fromUtf8(c.message));
    Act(0, "kw");
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.txt"));
    // Gives the write access back before the next round and the clean-up of the test's folder. As
    // root the folder was not restricted, and this changes nothing that matters.
    std::filesystem::permissions(Dir("readonly"), std::filesystem::perms::owner_all);
  }
}

TEST_F(PreviewTest, ClipboardGetsTheRecodedTextAsOurOwnWrite) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // -1 stands for no change notice seen, which differs from both real states.
  int markerAtChange = -1;
  // Ends the connection when the test returns. The clipboard lives on, and without this object a
  // later change would call a lambda that refers to locals already gone. Being declared after
  // markerAtChange, it is destroyed before it.
  QObject context;
  QObject::connect(clipboard, &QClipboard::changed, &context, [&](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard) markerAtChange = viewerState_;
  });
  Act(1, "kw");
  EXPECT_EQ(clipboard->text(), QString::fromUtf8(kLetter.c_str()));
  // The state is 2 while the change notice is delivered and 1 again afterwards, so a listener can
  // tell the program's own write from one by another program.
  EXPECT_EQ(markerAtChange, 2);
  EXPECT_EQ(viewerState_, 1);
  EXPECT_TRUE(Clipboard::Instance().HoldsOwnWrite());

  // A second write with a chain that changes the length must replace the first text completely.
  Act(1, "kw wl");
  EXPECT_EQ(clipboard->text(), FromCp1251(Expected("kw wl")));
  // Confirms that the transliterated text really has another length than the letter; otherwise the
  // second write would not test that.
  EXPECT_NE(FromCp1251(Expected("kw wl")).size(), QString::fromUtf8(kLetter.c_str()).size());
}

TEST_F(PreviewTest, ClipboardTakesTheTextUpToItsFirstZeroByteAndSaysSo) {
  struct Case {
    int language;
    const char* message;
  } cases[] = {
      {1, "The text holds a zero byte: the clipboard got only the 7 characters before it."},
      {0, "В тексте есть нулевой байт: в буфер обмена попали только 7 символов перед ним."},
  };
  // The zero is added as a string of its own, since a literal with a zero inside would end there
  // when converted. Before it stand 2 letters, a space and 4 letters: the 7 characters of the
  // message.
  source_ = Iconv("до нуля", "KOI8-R") + std::string(1, '\0') + Iconv("после", "KOI8-R");
  for (const Case& c : cases) {
    WriteIntSetting(kSectionParameters, "Language", c.language);
    prompts().ExpectMessage(QString::fromUtf8(c.message), Prompts::Ok, Prompts::Buttons::Ok,
                            Prompts::Icon::Information);
    Act(1, "kw");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("до нуля"));
    // Checked in each round, so that a message that did not come is reported under its own
    // language and not just at the end of the test.
    EXPECT_TRUE(prompts().Verify());
  }
  // Without a zero byte nothing is said.
  source_ = Iconv("без нуля", "KOI8-R");
  Act(1, "kw");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("без нуля"));
}

// A document with zero bytes in it, as some programs save them.
std::string WithZeros(const std::string& koi) {
  // Puts one zero after byte 10 and two after byte 30, which makes the text three bytes longer.
  // The lengths are given because a plain literal would stop at its first zero. The input needs at
  // least 30 bytes, or substr() throws.
  return koi.substr(0, 10) + std::string("\0", 1) + koi.substr(10, 20) + std::string("\0\0", 2) + koi.substr(30);
}

TEST_F(PreviewTest, ZeroBytesEndNothingInTheViewOrTheFile) {
  source_ = WithZeros(source_);
  const std::string expected = Expected("kw");
  // "kw" maps byte to byte, so the lengths must agree and the three zeros must survive. If the
  // engine's result lacked them, the checks below would prove nothing.
  ASSERT_EQ(expected.size(), source_.size());
  ASSERT_EQ(std::count(expected.begin(), expected.end(), '\0'), 3);

  // "To file" writes every byte.
  const std::string path = Dir("out") + "/zeros.txt";
  prompts().ExpectSaveFile(QString::fromStdString(path));
  Act(0, "kw");
  EXPECT_EQ(ReadFileBytes(path), expected);

  // The view shows the whole text, each zero as a visible mark.
  QString shown = FromCp1251(expected);
  shown.replace(QChar(0), QChar(0x2400));
  CPreviewDlg result(nullptr, &prompts());
  Fill(result, "kw", false);
  result.show();
  // The view may still be filling after show(), so it is completed before its text is read.
  result.FinishView();
  EXPECT_EQ(result.View()->toPlainText(), shown);

  // The source view as well.
  CPreviewDlg source(nullptr, &prompts());
  // The source view recodes nothing: the KOI8-R bytes are shown as if they were Windows-1251, with
  // just the zeros replaced.
  source.m_bShowSource = 1;
  source.m_pText = source_.data();
  source.m_pSource = source_.data();
  source.m_nSourceLength = static_cast<uint32_t>(source_.size());
  source.show();
  source.FinishView();
  QString original = FromCp1251(source_);
  original.replace(QChar(0), QChar(0x2400));
  EXPECT_EQ(source.View()->toPlainText(), original);
}

TEST_F(PreviewTest, SaveAsSchemeStoresTheChainAndRefillsTheSchemeCombo) {
  // Stores the default schemes first, so that the refilled combo has known entries ahead of the
  // new one.
  ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
  WriteStringSetting(kSectionParameters, "Last scheme", "koi->w");  // a prefix, in other letter case
  QComboBox combo;
  combo.addItem(QStringLiteral("Auto"), -1);
  // Stands for an old list: the refill must drop it, while the "Auto" entry at the top stays.
  combo.addItem(QStringLiteral("stale"), 0);
  // Attached after the first addItem(), which by itself moves the index of an empty combo from -1
  // to 0 and would be counted.
  QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);

  ModalDriver driver;
  QString caption;
  // Answers the name dialog that opens inside dlg.exec(); without it that dialog would wait for a
  // user.
  driver.On<CSchemeNameDlg>([&](CSchemeNameDlg* d) {
    caption = d->windowTitle();
    Child<QLineEdit>(d, CSchemeNameDlg::kIdName)->setText(QString::fromUtf8("Моя схема"));
    Click(d, kIdOk);
  });
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, "kw wi", false);
  dlg.m_pSchemeCombo = &combo;
  dlg.m_bActAndClose = 1;
  dlg.m_nAction = 2;
  dlg.exec();
  EXPECT_EQ(driver.Handled(), 1);
  // Each filter name ends in two spaces, which with the space before "as" makes three.
  EXPECT_EQ(caption, QStringLiteral("Save Koi->Win  Win->Iso   as scheme"));

  std::string variant;
  // Scheme names are looked up in Windows-1251, so the UTF-8 literal is converted. What comes back
  // is the variant "kw wi", not the display names.
  ASSERT_TRUE(FindSchemeByName(Utf8ToCp1251("Моя схема"), variant));
  EXPECT_EQ(variant, "kw wi");
  // "Auto", the default schemes and the new one.
  ASSERT_EQ(combo.count(), kDefaultSchemeCount + 2);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("Auto"));
  EXPECT_EQ(combo.itemData(0).toInt(), -1);
  // The item data is the scheme's index in the store: entry 1 holds 0, entry 2 holds 1, with -1
  // kept for "Auto".
  for (int i = 1; i < combo.count(); ++i) EXPECT_EQ(combo.itemData(i).toInt(), i - 1);
  EXPECT_EQ(combo.itemText(combo.count() - 1), QString::fromUtf8("Моя схема"));
  EXPECT_EQ(combo.currentText(), QStringLiteral("Koi->Win"));
  EXPECT_EQ(changes.count(), 0);  // refilled without selection notices
}

// The way a text came in is not part of a scheme: a line read in through another page stores its
// chain alone, and a line that its way in alone repairs has no chain to store and says so.
TEST_F(PreviewTest, SaveAsSchemeStoresTheChainOfAWayInLineAndRefusesALineWithoutChain) {
  const struct {
    int language;
    const char* variant;  // "" : no filter
    // Appended to the chain names, as the dialog receives a line whose text was read in through
    // another page.
    const char* tag;
    const char* message;  // nullptr: the scheme is stored
  } cases[] = {
      {1, "", " ~>~windows-1252",
       "This line needs no recoding chain: reading the text this way alone repairs it (Read as Windows-1252). "
       "A scheme holds only a chain, so there is nothing to save."},
      {0, "", " ~>~windows-1252",
       "Для этой строки цепочка перекодировок не нужна: текст исправляет одно его прочтение (Прочитан как "
       "Windows-1252). Схема хранит только цепочку, поэтому сохранять нечего."},
      {1, "", "", "This line has no recoding chain: there is nothing to save as a scheme."},
      {0, "", "", "У этой строки нет цепочки перекодировок: сохранять как схему нечего."},
      {1, "uw kw", " ~>~koi8-r", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.language << " '" << c.variant << "'" << c.tag);
    WriteIntSetting(kSectionParameters, "Language", c.language);
    QComboBox combo;
    combo.addItem(QStringLiteral("Auto"), -1);
    ModalDriver driver;
    QString caption;
    driver.On<CSchemeNameDlg>([&](CSchemeNameDlg* d) {
      caption = d->windowTitle();
      Child<QLineEdit>(d, CSchemeNameDlg::kIdName)->setText(QStringLiteral("Mine"));
      Click(d, kIdOk);
    });
    CPreviewDlg dlg(nullptr, &prompts());
    std::string names;
    // ChainOf() expects at least one filter, so for an empty variant the dialog keeps the slots it
    // was made with.
    if (*c.variant) {
      const Chain chain = ChainOf(c.variant);
      for (int i = 0; i < kChainSlots; ++i) dlg.m_nChain[i] = chain.ids[i];
      names = chain.names;
    }
    dlg.m_strChainNames = names + c.tag;
    dlg.m_pSchemeCombo = &combo;
    dlg.m_bActAndClose = 1;
    dlg.m_nAction = 2;
    if (c.message) prompts().ExpectMessage(QString::fromUtf8(c.message));
    dlg.exec();
    std::string variant;
    if (c.message) {
      // The refusal comes before the name is asked for: the name dialog does not open, and neither
      // the combo nor the store changes.
      EXPECT_EQ(driver.Handled(), 0);
      EXPECT_EQ(combo.count(), 1);
      EXPECT_FALSE(FindSchemeByName("Mine", variant));
    } else {
      EXPECT_EQ(driver.Handled(), 1);
      // The caption names the two filters and leaves out the way in, just as the stored variant
      // does.
      EXPECT_EQ(caption, QStringLiteral("Save Utf8->Win  Koi->Win   as scheme"));
      ASSERT_TRUE(FindSchemeByName("Mine", variant));
      EXPECT_EQ(variant, c.variant);
      // Frees the name again, so that a case added after this one starts without "Mine" in the
      // store.
      DeleteScheme("Mine", false);
    }
  }
}

TEST_F(PreviewTest, CancelledSaveAsSchemeLeavesTheComboAlone) {
  QComboBox combo;
  combo.addItem(QStringLiteral("Auto"), -1);
  ModalDriver driver;
  driver.On<CSchemeNameDlg>([](CSchemeNameDlg* d) { Click(d, kIdCancel); });
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, "kw wi", false);
  dlg.m_pSchemeCombo = &combo;
  dlg.m_bActAndClose = 1;
  dlg.m_nAction = 2;
  dlg.exec();
  EXPECT_EQ(combo.count(), 1);
  bool more = false;
  std::string name, variant;
  // The default schemes are not installed in this test, so the store must have nothing even at
  // index 0.
  EXPECT_FALSE(EnumScheme(0, name, variant, more));
}

TEST_F(PreviewTest, SourceViewShowsOnlyPrintAndClose) {
  QWidget fontList;
  QFont listFont(QStringLiteral("DejaVu Sans Mono"), 13);
  // The dialog takes the view's font from this widget, which the family check below confirms.
  fontList.setFont(listFont);
  const std::string text = Iconv(kLetter, "CP1251");
  CPreviewDlg dlg(nullptr, &prompts());
  dlg.m_bShowSource = 1;
  // Here the text comes through m_pText with its length; no chain is set, as the source view has
  // no use for one.
  dlg.m_pText = text.c_str();
  dlg.m_nSourceLength = static_cast<uint32_t>(text.size());
  dlg.m_pFontList = &fontList;
  // Has to come before the visibility checks: isVisible() is false for the children of a window
  // that is not shown, so the checks for hidden controls would pass for the wrong reason.
  dlg.show();
  for (const int id : {CPreviewDlg::kIdPrint, kIdOk}) EXPECT_TRUE(Child(dlg, id)->isVisible()) << id;
  for (const int id : {CPreviewDlg::kIdWriteFile, CPreviewDlg::kIdWriteClipboard, CPreviewDlg::kIdSaveScheme,
                       CPreviewDlg::kIdChain, CPreviewDlg::kIdRecodingLabel})
    EXPECT_FALSE(Child(dlg, id)->isVisible()) << id;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Preview of the source document"));
  EXPECT_EQ(dlg.View()->toPlainText(), QString::fromUtf8(kLetter.c_str()));
  EXPECT_EQ(dlg.View()->font().family(), listFont.family());
  // Without a source path the job title is the bare program name; with one, as in the next test,
  // the path follows in parentheses.
  EXPECT_EQ(dlg.PrintJobTitle(), QStringLiteral("SKARVEN II"));
  EXPECT_EQ(Child<QPushButton>(dlg, CPreviewDlg::kIdPrint)->text(), QStringLiteral("Print"));
}

TEST_F(PreviewTest, ResultViewShowsTheRecodedDocumentInTheDialogsLanguage) {
  struct Case {
    int language;
    const char* caption;
    const char* label;
    const char* buttons[5];  // close, write to file, write to clipboard, save as scheme, print
  };
  const Case cases[] = {
      {1, "Preview of the result", "Recoding :",
       {"Close", "Write to the file", "Write to the clipboard", "Save as scheme", "Print"}},
      {0, "Предварительный просмотр результата", "Проведенные перекодировки :",
       {"Закрыть", "Записать в файл", "Записать в буфер обмена", "Сохранить как схему", "Печать"}},
  };
  for (const Case& c : cases) {
    WriteIntSetting(kSectionParameters, "Language", c.language);
    CPreviewDlg dlg(nullptr, &prompts());
    Fill(dlg, "kw", true, QStringLiteral("/home/u/letter.txt"));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(Child<QLineEdit>(dlg, CPreviewDlg::kIdRecodingLabel)->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(Child<QLineEdit>(dlg, CPreviewDlg::kIdChain)->text(), QStringLiteral("Koi->Win  "));
    // Same order as Case::buttons, since the loop pairs them by index.
    const int ids[] = {kIdOk, CPreviewDlg::kIdWriteFile, CPreviewDlg::kIdWriteClipboard, CPreviewDlg::kIdSaveScheme,
                       CPreviewDlg::kIdPrint};
    for (int i = 0; i < 5; ++i) {
      auto* button = Child<QPushButton>(dlg, ids[i]);
      EXPECT_TRUE(button->isVisible()) << ids[i];
      EXPECT_EQ(button->text(), QString::fromUtf8(c.buttons[i]));
    }
    EXPECT_EQ(dlg.View()->toPlainText(), QString::fromUtf8(kLetter.c_str()));
    EXPECT_EQ(dlg.PrintJobTitle(), QStringLiteral("SKARVEN II (/home/u/letter.txt)"));
  }
}


// The window opens at its template size, its minimum, and grows: the view takes the room, the chain
// field widens, the buttons keep their distance to the edges they are near, nothing overlaps.
TEST_F(PreviewTest, WindowGrowsTheViewTakesTheRoomAndTheButtonsKeepToTheirEdges) {
  // Compares each visible control with those after it in the list, so a pair is tested once.
  // geometry() is relative to the parent, which is what makes it comparable with dlg.rect().
  const auto expectNoOverlap = [](QWidget& dlg) {
    QList<QWidget*> controls;
    for (const int id : {CPreviewDlg::kIdView, CPreviewDlg::kIdRecodingLabel, CPreviewDlg::kIdChain,
                         CPreviewDlg::kIdSaveScheme, CPreviewDlg::kIdWriteFile, CPreviewDlg::kIdWriteClipboard,
                         CPreviewDlg::kIdPrint, kIdOk})
      if (auto* w = Child(dlg, id); w && w->isVisible()) controls << w;
    for (int i = 0; i < controls.size(); ++i) {
      EXPECT_TRUE(dlg.rect().contains(controls[i]->geometry())) << controls[i]->objectName().toStdString();
      for (int j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
            << controls[i]->objectName().toStdString() << " and " << controls[j]->objectName().toStdString();
    }
  };
  for (const int language : {1, 0}) {
    SCOPED_TRACE(language);
    WriteIntSetting(kSectionParameters, "Language", language);
    CPreviewDlg dlg(nullptr, &prompts());
    Fill(dlg, "kw", true, QStringLiteral("/home/u/letter.txt"));
    dlg.show();
    // The sizes are read after the window is really up, because they are the base for the later
    // sums.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, 5000));
    const QSize minimum = dlg.size();
    EXPECT_EQ(dlg.minimumSize(), minimum);
    // Equal minimum and maximum sizes would mean a window that cannot grow.
    EXPECT_NE(dlg.maximumSize(), minimum);
    expectNoOverlap(dlg);
    // Reads the geometry anew at each call. The rectangles copied below keep the opening layout
    // for comparison.
    const auto at = [&dlg](int id) { return Child(dlg, id)->geometry(); };
    const QRect view = at(CPreviewDlg::kIdView), chain = at(CPreviewDlg::kIdChain), label = at(CPreviewDlg::kIdRecodingLabel);
    const int buttons[] = {CPreviewDlg::kIdSaveScheme, CPreviewDlg::kIdWriteFile, CPreviewDlg::kIdWriteClipboard,
                           CPreviewDlg::kIdPrint, kIdOk};
    // QRect's right() and bottom() name the last pixel inside, so these distances are one larger
    // than the gap. The same formula is used after the resize, and the extra pixel cancels out.
    std::map<int, QPoint> fromBottomRight;  // distance of each button to the right and bottom edges
    for (const int id : buttons)
      fromBottomRight[id] = QPoint(dlg.width() - at(id).right(), dlg.height() - at(id).bottom());
    std::map<int, QPoint> topLeft;
    for (const int id : buttons) topLeft[id] = at(id).topLeft();

    dlg.resize(1600, 1000);
    VELTRIX_TRY_COMPARE_WITH_TIMEOUT(dlg.size(), QSize(1600, 1000), 5000);
    // Stops the test if the window system did not grant the size, as the sums below depend on it.
    ASSERT_EQ(dlg.size(), QSize(1600, 1000));
    // The added width and height. The view must gain both, the chain field just the width, and the
    // label nothing.
    const QSize grown = dlg.size() - minimum;
    EXPECT_EQ(at(CPreviewDlg::kIdView).topLeft(), view.topLeft());
    EXPECT_EQ(at(CPreviewDlg::kIdView).size(), view.size() + grown);
    EXPECT_EQ(at(CPreviewDlg::kIdRecodingLabel), label);
    EXPECT_EQ(at(CPreviewDlg::kIdChain).topLeft(), chain.topLeft());
    EXPECT_EQ(at(CPreviewDlg::kIdChain).width(), chain.width() + grown.width());
    // Save as scheme keeps to the top right, Close to the bottom right, the others to the bottom left.
    EXPECT_EQ(dlg.width() - at(CPreviewDlg::kIdSaveScheme).right(), fromBottomRight[CPreviewDlg::kIdSaveScheme].x());
    EXPECT_EQ(at(CPreviewDlg::kIdSaveScheme).top(), topLeft[CPreviewDlg::kIdSaveScheme].y());
    EXPECT_EQ(dlg.width() - at(kIdOk).right(), fromBottomRight[kIdOk].x());
    for (const int id : {CPreviewDlg::kIdWriteFile, CPreviewDlg::kIdWriteClipboard, CPreviewDlg::kIdPrint, kIdOk})
      EXPECT_EQ(dlg.height() - at(id).bottom(), fromBottomRight[id].y()) << id;
    for (const int id : {CPreviewDlg::kIdWriteFile, CPreviewDlg::kIdWriteClipboard, CPreviewDlg::kIdPrint})
      EXPECT_EQ(at(id).left(), topLeft[id].x()) << id;
    expectNoOverlap(dlg);

    // Never below the template size.
    dlg.resize(100, 100);
    VELTRIX_TRY_COMPARE_WITH_TIMEOUT(dlg.size(), minimum, 5000);
    ASSERT_EQ(dlg.size(), minimum);
    // Back at the minimum the view has its opening rectangle again: growing and shrinking leaves
    // no drift.
    EXPECT_EQ(at(CPreviewDlg::kIdView), view);
  }
}

// A text source takes "W as Ve" and "No Sj" into "lw" as a byte source does: its file holds what the
// same text as Windows-1251 bytes gives, written as UTF-8.
TEST_F(PreviewTest, TextSourceTakesTheTransliterationOptions) {
  // The words with "W" react to one option and those with "sj" to the other, so either one leaves
  // a mark on the result.
  const std::string text = "Привет! Wot sjuda, sjomga, Wolga, wasja.\n";
  source_ = text;
  const std::string out = Dir("out");
  // Keeps the four results by (W as Ve, No Sj) for the comparison after the loops.
  std::map<std::pair<int, int>, std::string> written;
  for (const int wAsVe : {0, 1})
    for (const int noSj : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "W as Ve " << wAsVe << ", No Sj " << noSj);
      const std::string path = out + "/" + std::to_string(wAsVe) + std::to_string(noSj);
      prompts().ExpectSaveFile(QString::fromStdString(path));
      CPreviewDlg dlg(nullptr, &prompts());
      Fill(dlg, "lw", false);
      // Fill() does not touch the two options, so they are set here, before exec() runs the
      // action.
      dlg.m_bWAsVe = wAsVe;
      dlg.m_bNoSj = noSj;
      dlg.m_bActAndClose = 1;
      dlg.m_nAction = 0;
      dlg.exec();
      const Chain lw = ChainOf("lw");
      // The oracle takes the byte route: the text as Windows-1251, recoded with the same options,
      // then turned into UTF-8.
      const std::string expected = Iconv(RecodeText(Iconv(text, "CP1251"), lw.ids, wAsVe, noSj).text, "UTF-8", "CP1251");
      const std::string got = ReadFileBytes(path);
      EXPECT_EQ(got, expected);
      written[std::make_pair(wAsVe, noSj)] = got;
    }
  // Each option changes this text.
  EXPECT_NE(written[std::make_pair(1, 0)], written[std::make_pair(0, 0)]);
  EXPECT_NE(written[std::make_pair(0, 1)], written[std::make_pair(0, 0)]);
}

TEST_F(PreviewTest, ActionsOfTheResultViewStartFromTheWholeSourceEachTime) {
  const std::string out = Dir("out");
  prompts()
      .ExpectSaveFile(QString::fromStdString(out + "/1"))
      .ExpectSaveFile(QString::fromStdString(out + "/2"));
  // One dialog serves three actions. If an action kept its result as the new source, the second
  // file would hold a text transliterated twice.
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, "kw wl", false);
  dlg.show();
  Click(&dlg, CPreviewDlg::kIdWriteFile);
  Click(&dlg, CPreviewDlg::kIdWriteClipboard);
  Click(&dlg, CPreviewDlg::kIdWriteFile);
  EXPECT_EQ(ReadFileBytes(out + "/1"), Expected("kw wl"));
  EXPECT_EQ(ReadFileBytes(out + "/2"), Expected("kw wl"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), FromCp1251(Expected("kw wl")));
  // Two files were created; the clipboard write between them does not count.
  EXPECT_EQ(counter_, 2);
}

TEST_F(PreviewTest, ChainWithoutFiltersWritesTheSourceUnchanged) {
  const std::string out = Dir("out") + "/same";
  prompts().ExpectSaveFile(QString::fromStdString(out));
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, "kw", false);
  // Cleared after Fill(), because ChainOf() does not accept an empty variant. The names still say
  // "Koi->Win", so the test also shows that the slots decide what is applied.
  for (int& slot : dlg.m_nChain) slot = kNoFilter;
  dlg.m_bActAndClose = 1;
  dlg.m_nAction = 0;
  dlg.exec();
  EXPECT_EQ(ReadFileBytes(out), source_);
}

TEST_F(PreviewTest, AnUnknownActionDoesNothing) {
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, "kw", false);
  dlg.m_bActAndClose = 1;
  // Not one of the actions 0 to 2: the dialog still closes as accepted, and no prompt is raised.
  dlg.m_nAction = 7;
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(prompts().Log().size(), 0u);
}

// A text source is the UTF-8 of what a program showed: here the KOI8-R letter read as Windows-1251.
std::string ShownAsUtf8(const std::string& bytes) { return FromCp1251(bytes).toStdString(); }

TEST_F(PreviewTest, FileFollowsTheOutputEncoding) {
  const std::string utf8 = kLetter, win = Iconv(kLetter, "CP1251"), koi = Iconv(kLetter, "KOI8-R");
  // "As the source" depends on the source and on the chain's end: KOI8-R bytes through "kw" stay
  // 8-bit and give Windows-1251, while a text source or a chain ending in "wu" gives UTF-8. The
  // other two settings force their encoding whatever the source was.
  struct Case {
    const char* name;
    std::string source;
    const char* variant;
    std::string expected[3];  // as the source, UTF-8, Windows-1251
  } cases[] = {
      {"8-bit source", koi, "kw", {win, utf8, win}},
      {"8-bit source to UTF-8 by the chain", koi, "kw wu", {utf8, utf8, win}},
      {"text source", ShownAsUtf8(koi), "kw", {utf8, utf8, win}},
      {"text source to UTF-8 by the chain", ShownAsUtf8(koi), "kw wu", {utf8, utf8, win}},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (int encoding = 0; encoding < 3; ++encoding) {
      SCOPED_TRACE(std::string(c.name) + ", encoding " + std::to_string(encoding));
      // Set before Act(), whose write must follow it.
      WriteIntSetting(kSectionParameters, "Output encoding", encoding);
      source_ = c.source;
      const std::string out = Dir("out") + "/e" + std::to_string(n++);
      prompts().ExpectSaveFile(QString::fromStdString(out));
      Act(0, c.variant);
      EXPECT_EQ(ReadFileBytes(out), c.expected[encoding]);
    }
  }
  // The preview's own write follows it too.
  WriteIntSetting(kSectionParameters, "Output encoding", 1);
  source_ = koi;
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, "kw", false);
  dlg.show();
  const std::string out = Dir("out") + "/view";
  prompts().ExpectSaveFile(QString::fromStdString(out));
  Click(&dlg, CPreviewDlg::kIdWriteFile);
  EXPECT_EQ(ReadFileBytes(out), utf8);
}

TEST_F(PreviewTest, TextSourceKeepsWhatNoPageHoldsAndAWindows1251TargetAsksFirst) {
  // Characters that Windows-1251 lacks come back at their places, never as a silent "?".
  source_ = ShownAsUtf8(Iconv("Цена", "KOI8-R")) + " ½ 😀 漢字";
  // The Cyrillic word is repaired by "kw", while the half sign, the emoji and the two Chinese
  // characters pass through unchanged.
  const std::string repaired = "Цена ½ 😀 漢字";
  const std::string out = Dir("out") + "/kept";
  prompts().ExpectSaveFile(QString::fromStdString(out));
  Act(0, "kw");
  EXPECT_EQ(ReadFileBytes(out), repaired);
  Act(1, "kw");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(repaired));

  struct Case {
    int language;
    const char* question;
  } cases[] = {
      {1, "The result holds 4 character(s) that Windows-1251 does not have (½ 😀 漢 字).\nWrite them as \"?\"?"},
      {0, "В результате есть символы, которых нет в Windows-1251 (4: ½ 😀 漢 字).\nЗаписать их как «?»?"},
  };
  // From here on the target is Windows-1251. The saves before it ran with the setting untouched
  // and asked nothing.
  WriteIntSetting(kSectionParameters, "Output encoding", 2);
  for (const Case& c : cases) {
    WriteIntSetting(kSectionParameters, "Language", c.language);
    const std::string declined = Dir("out") + "/declined" + std::to_string(c.language);
    // The first save has already moved the counter, so it is compared with its value before this
    // round and not with 0.
    const int counter = counter_;
    // The order matters: the file name is asked first, then the question about the characters.
    // Answering No must leave neither a file nor a counted save.
    prompts().ExpectSaveFile(QString::fromStdString(declined))
        .ExpectMessage(QString::fromUtf8(c.question), Prompts::No, Prompts::Buttons::YesNo, Prompts::Icon::Warning);
    Act(0, "kw");
    EXPECT_FALSE(std::filesystem::exists(declined));
    EXPECT_EQ(counter_, counter);  // nothing was created
  }
  const std::string accepted = Dir("out") + "/accepted";
  // The loop ended with language 0, so the question is expected in the wording of the second case.
  prompts().ExpectSaveFile(QString::fromStdString(accepted)).ExpectMessage(QString::fromUtf8(cases[1].question),
                                                                           Prompts::Yes);
  Act(0, "kw");
  // One "?" for each of the four characters, with the spaces kept. The emoji takes two UTF-16
  // units but counts as one character.
  EXPECT_EQ(ReadFileBytes(accepted), Iconv("Цена", "CP1251") + " ? ? ??");
}

TEST_F(PreviewTest, TextSourceTakesTheWayInOfItsLine) {
  // "Ïðèâåò" holds Windows-1251 bytes read as Windows-1252: through that page it needs no filter.
  source_ = Iconv(Iconv("Привет, мир", "CP1251"), "UTF-8", "CP1252");
  CPreviewDlg dlg(nullptr, &prompts());
  Fill(dlg, "kw", false);
  // No filters and a tag in place of the names: whatever repair the view shows comes from the way
  // in alone.
  for (int& slot : dlg.m_nChain) slot = kNoFilter;
  dlg.m_strChainNames = std::string(kWayTag) + "windows-1252";
  dlg.show();
  dlg.FinishView();
  EXPECT_EQ(dlg.View()->toPlainText(), QString::fromUtf8("Привет, мир"));
  // The field shows the way in words, not the raw tag.
  EXPECT_EQ(Child<QLineEdit>(dlg, CPreviewDlg::kIdChain)->text(), QStringLiteral("(Read as Windows-1252)"));

  // The source view shows the text as it came.
  CPreviewDlg source(nullptr, &prompts());
  source.m_bShowSource = 1;
  source.m_pText = source_.data();
  source.m_pSource = source_.data();
  source.m_nSourceLength = static_cast<uint32_t>(source_.size());
  source.show();
  source.FinishView();
  EXPECT_EQ(source.View()->toPlainText(), QString::fromStdString(source_));
}

TEST_F(PreviewTest, ALargeTextGoesToTheFileAsTheWholeTextRecodingGivesIt) {
  // Several of the pieces the file is written in, with lost letters, characters no page holds and
  // a way the text turns out not to have; the whole-text recoding and conversion are the oracle.
  const std::string win1252 = Iconv(Iconv("Привет, мир\n", "CP1251"), "UTF-8", "CP1252");
  struct Case {
    const char* name;
    std::string piece;
    const char* variant;  // "" for none
    const char* way;      // the line's way tag, "" for none
  } cases[] = {
      {"UTF-8 read as Windows-1251", ShownAsUtf8("ИЗВЕСТИЯ: " + kLetter) + " 😀 ", "uw", ""},
      {"KOI8-R read as Windows-1251", ShownAsUtf8(Iconv(kLetter, "KOI8-R")) + " ½ 漢字\n", "kw", ""},
      {"through its way", win1252, "", "windows-1252"},
      {"a way the text lacks", win1252 + "Ж ", "", "windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole pieces are added until the text has at least 2.5 MB, so no character is cut at its
    // end.
    source_.clear();
    while (source_.size() < 5 * 1024 * 1024 / 2) source_ += c.piece;
    int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    std::string names = c.variant;
    if (*c.variant) ParseVariant(chain, names, nullptr, false);
    // Windows-1251 is the way used when the case names none; ParseWayName() replaces it otherwise.
    WayIn way{true, CodePage::Win1251};
    if (*c.way) {
      ASSERT_TRUE(ParseWayName(c.way, way));
    }
    const TextWays ways = FindWaysIn(source_);
    WholeText whole = RecodeTextThrough(ways, way, TextVariantOf(chain), 0, 0);
    // In the last case the added "Ж" does not exist in Windows-1252, so the named way fails and
    // the expected text is recoded through Windows-1251 instead.
    if (!whole.ok) whole = RecodeTextThrough(ways, WayIn{true, CodePage::Win1251}, TextVariantOf(chain), 0, 0);
    // 0 keeps the source's form, here UTF-8, and 2 asks for Windows-1251, where some of these
    // texts have characters that do not fit.
    for (const int encoding : {0, 2}) {
      WriteIntSetting(kSectionParameters, "Output encoding", encoding);
      // Reads the setting written just above, so the oracle and the dialog work with the same
      // encoding.
      const EncodedOutput expected = EncodeOutput(whole.utf8, true, true, ReadOutputEncoding());
      const std::string out = Dir("out") + "/large" + std::to_string(encoding);
      prompts().ExpectSaveFile(QString::fromStdString(out));
      // The question is scripted just when the oracle found unfit characters: a scripted prompt
      // that is not raised would fail the test at its end.
      if (!expected.unfit.empty())
        prompts().ExpectMessage(UnfitQuestion(expected.unfit), Prompts::Yes, Prompts::Buttons::YesNo,
                                Prompts::Icon::Warning);
      CPreviewDlg dlg(nullptr, &prompts());
      // Supplies the pointers and the length; its "kw" chain is then overwritten, because Fill()
      // cannot take an empty variant.
      Fill(dlg, "kw", false);
      for (int i = 0; i < kChainSlots; ++i) dlg.m_nChain[i] = chain[i];
      dlg.m_strChainNames = names + (*c.way ? std::string(kWayTag) + c.way : std::string());
      dlg.m_bActAndClose = 1;
      dlg.m_nAction = 0;
      EXPECT_EQ(dlg.exec(), QDialog::Accepted);
      // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of text.
      EXPECT_TRUE(ReadFileBytes(out) == expected.bytes) << encoding;
      // rfind() with position 0 returns 0 just for names that begin with ".vtx", the mark of a
      // temporary file.
      for (const std::string& entry : Entries(Dir("out"))) EXPECT_NE(entry.rfind(".vtx", 0), 0u) << entry;  // none left
    }
  }
}

}  // namespace
