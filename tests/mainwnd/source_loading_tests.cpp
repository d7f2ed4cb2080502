/*
 * Checks how a source text reaches the main window, from the command line, the file dialog or a
 * drop on the list, and what is said when the file is empty, missing or without Cyrillic. A test
 * writes its settings and files first, then scripts the prompts it expects, and only then does the
 * action that asks them. Tests concerned with loading alone set "Auto recode file" to 0 before
 * opening the window. The results are read from the stored source, the enabled commands, the list
 * lines and the prompt log.
 */
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "ui/text.h"

namespace {

using SourceLoading = MainWindowTest;

void Drop(QWidget* target, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  // Both events only point at this data. sendEvent returns after the handlers have run, so a local
  // object lives long enough.
  QMimeData data;
  data.setUrls(urls);
  // As a drag does it: the drop goes to the widget that took the drag's entry.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

TEST_F(SourceLoading, FileWithNulBytesIsLoadedWholeAndWrittenWhole) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  const std::string koi = Koi8Text();
  // One zero is put after the first 40 bytes and another before the tail. The lengths 1 and 6 are
  // given because a string built from a bare literal would stop at its first zero.
  const std::string bytes = koi.substr(0, 40) + std::string("\0", 1) + koi.substr(40) + std::string("\0after", 6);
  const QString path = WriteSource("nul.txt", bytes);
  Open({path});
  EXPECT_TRUE(window->SourceIsFile());
  EXPECT_EQ(window->SourcePath(), path);
  EXPECT_EQ(window->SourceLength(), static_cast<int>(bytes.size()));
  EXPECT_EQ(window->SourceText(), bytes);
  EXPECT_TRUE(Enabled(cmd::kRecode));
  EXPECT_TRUE(Enabled(cmd::kViewSource));

  // A stored scheme's line, then "To file": every byte of the recoded text, zeros included.
  CFlatCombo* combo = window->SchemeCombo();
  // setCurrentIndex does not emit `activated`, which Qt keeps for a choice made by the user, so
  // the signal is emitted by hand on the next line.
  combo->setCurrentIndex(combo->findText("Koi->Win"));
  emit combo->activated(combo->currentIndex());
  ASSERT_EQ(List()->count(), 1);
  ClickLine(0);
  const QString target = files.filePath("out.txt");
  prompts.ExpectSaveFile(target);
  ASSERT_TRUE(window->Trigger(cmd::kToFile));
  const std::string win = Cp1251(RussianText());
  // KOI8-R and Windows-1251 both use one byte per character, so the zero stands at offset 40 after
  // recoding too, and the ASCII tail is unchanged.
  EXPECT_EQ(ReadFile(target), win.substr(0, 40) + std::string("\0", 1) + win.substr(40) + std::string("\0after", 6));
}

// An empty file is no read error: the list says it, and no box comes (the scripted prompts fail on one).
TEST_F(SourceLoading, EmptyFileAtStartUpSaysSoInTheList) {
  const QString path = WriteSource("empty.txt", "");
  Open({path});
  EXPECT_FALSE(Enabled(cmd::kRecode));
  EXPECT_FALSE(Enabled(cmd::kViewSource));
  EXPECT_FALSE(Enabled(cmd::kToFile));
  EXPECT_EQ(ListTexts(), QStringList{"The file is empty"});
  EXPECT_TRUE(prompts.Messages().isEmpty());
  EXPECT_EQ(EditText(ctl::kTime), "- -");
  EXPECT_EQ(EditText(ctl::kFound), "- -");
}

TEST_F(SourceLoading, EmptyFileFromTheFileDialogIsSaidAndAMissingOneIsAnErrorReadingFile) {
  Open();
  const QString empty = WriteSource("empty.txt", "");
  // The answer has to be queued before the command runs, since the dialog is asked for inside
  // Trigger. The second argument is the expected title.
  prompts.ExpectOpenFiles({empty}, "Select file for converting");
  EXPECT_TRUE(window->Trigger(cmd::kFromFile));
  EXPECT_FALSE(Enabled(cmd::kRecode));
  EXPECT_EQ(ListTexts(), QStringList{"The file is empty"});
  EXPECT_EQ(window->ViewerState(), 1);
  EXPECT_EQ(prompts.Log()[0].filter, "Text files (*.txt *.eml);;All files (*)");

  // This path is never written, so choosing it makes the read fail. The two prompts are queued in
  // the order the window asks them: the file first, then the message.
  prompts.ExpectOpenFiles({files.filePath("missing.txt")});
  prompts.ExpectMessage("Error reading file");
  window->OnCommand(cmd::kFromFile);
  EXPECT_FALSE(Enabled(cmd::kRecode));
}

// "From file" starts in the folder the last file came from, also in the next window.
TEST_F(SourceLoading, TheFileDialogRemembersTheLastFolder) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  // WriteSource does not create folders, so "letters" must exist before a file is put in it.
  QDir(files.path()).mkpath("letters");
  const QString path = WriteSource("letters/koi8.txt", Koi8Text());
  Open();
  prompts.ExpectOpenFiles({path});
  window->OnCommand(cmd::kFromFile);
  EXPECT_EQ(prompts.Log().back().dir, QString());
  // An empty list answers the dialog as cancelled. The folder is remembered all the same, as the
  // check in the second window shows after two such cancels.
  prompts.ExpectOpenFiles({});
  window->OnCommand(cmd::kFromFile);
  EXPECT_EQ(prompts.Log().back().dir, files.filePath("letters"));
  // The first window is gone before the second opens, so the folder can only come from what was
  // stored.
  window.reset();
  Open();
  prompts.ExpectOpenFiles({});
  window->OnCommand(cmd::kFromFile);
  EXPECT_EQ(prompts.Log().back().dir, files.filePath("letters"));
}

// After a cancel the earlier source must still be loaded and ready to recode.
TEST_F(SourceLoading, CancelledFileDialogChangesNothing) {
  const QString path = WriteSource("letter.txt", Koi8Text());
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({path});
  prompts.ExpectOpenFiles({});
  window->OnCommand(cmd::kFromFile);
  EXPECT_EQ(window->SourcePath(), path);
  EXPECT_TRUE(Enabled(cmd::kRecode));
}

TEST_F(SourceLoading, RussianFileDialogTitle) {
  SetInt(kSectionParameters, "Language", 0);
  Open();
  prompts.ExpectOpenFiles({}, QString::fromUtf8("Выберите файл для преобразования"));
  window->OnCommand(cmd::kFromFile);
}

TEST_F(SourceLoading, PureAsciiTextCannotBeRecodedAutomatically) {
  const QString path = WriteSource("english.txt", "This is plain English text with no Cyrillic at all.\n");
  // Automatic recoding is left on here, so the message comes during Open and must be scripted
  // before it.
  prompts.ExpectMessage("This text can not be auto-recoding");
  Open({path});
  EXPECT_TRUE(Enabled(cmd::kRecode));  // the source stays loaded
  EXPECT_FALSE(window->IsRunning());
  // "Auto" then does nothing.
  EXPECT_TRUE(window->Trigger(cmd::kRecode));
  EXPECT_FALSE(window->IsRunning());
  EXPECT_EQ(ListTexts(), QStringList{"No recoding"});
  // A stored scheme still gives its one line.
  CFlatCombo* combo = window->SchemeCombo();
  combo->setCurrentIndex(combo->findText("Win->Koi"));
  emit combo->activated(combo->currentIndex());
  ASSERT_EQ(List()->count(), 1);
  // Only the first two characters of the variant are compared; whatever follows "wk" is left open.
  EXPECT_EQ(VariantOfLine(List()->Line(0)).substr(0, 2), "wk");
}

TEST_F(SourceLoading, CannotRecodeMessageIsSuppressedBySetting) {
  // The value 1 silences the message. Nothing is scripted, so a message that still came would fail
  // the test.
  SetInt(kSectionParameters, "Show no auto recoding", 1);
  const QString path = WriteSource("english.txt", "Plain English.\n");
  Open({path});  // no message expected
  EXPECT_TRUE(Enabled(cmd::kRecode));
}

TEST_F(SourceLoading, DroppedFilesLoadTheFirstOnlyAndOnlyOnTheList) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open();
  const QString first = WriteSource("first.txt", Koi8Text());
  const QString second = WriteSource("second.txt", "second");
  EXPECT_TRUE(List()->acceptDrops());
  EXPECT_FALSE(window->acceptDrops());
  // The list and its viewport are separate widgets, and both are left out of the check. Any other
  // child that accepted drops would take files meant for the list.
  for (QWidget* child : window->findChildren<QWidget*>())
    if (child != List() && child != List()->viewport()) {
      EXPECT_FALSE(child->acceptDrops()) << child->objectName().toStdString();
    }
  // Two paths are dropped at once and the first in the list wins; the second must not replace it.
  Drop(List()->viewport(), {first, second});
  EXPECT_EQ(window->SourcePath(), first);
  EXPECT_EQ(window->SourceText(), Koi8Text());
  EXPECT_TRUE(Enabled(cmd::kRecode));
}

TEST_F(SourceLoading, DroppedEnglishFileHasItsOwnMessage) {
  Open();
  const QString path = WriteSource("english.txt", "English only.\n");
  // A drop uses a message string of its own, apart from the one expected when the file comes from
  // the command line.
  prompts.ExpectMessage("This tex can not be auto-recoding");
  Drop(List()->viewport(), {path});
  EXPECT_TRUE(Enabled(cmd::kRecode));
}

TEST_F(SourceLoading, RussianMessages) {
  SetInt(kSectionParameters, "Language", 0);
  const QString empty = WriteSource("empty.txt", "");
  Open({empty});
  EXPECT_EQ(ListTexts(), QStringList{QString::fromUtf8("Файл пуст")});
  const QString english = WriteSource("english.txt", "English only.\n");
  // The file comes through the dialog this time, so two answers are queued: the chosen path, then
  // the Russian message.
  prompts.ExpectOpenFiles({english});
  prompts.ExpectMessage(QString::fromUtf8("К сожалению, этот файл не может быть автоматически перекодирован"));
  window->OnCommand(cmd::kFromFile);
}

TEST_F(SourceLoading, OptionsAreSkippedAndTheFirstFileIsLoaded) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  const QString path = WriteSource("letter.txt", Koi8Text());
  // On Linux a full path also begins with a slash, so the slash alone cannot mark an option:
  // "/nosuchoption" is passed over while `path` is loaded. The second file is ignored.
  Open({"-x", "/nosuchoption", path, WriteSource("other.txt", "other")});
  EXPECT_EQ(window->SourcePath(), path);
  EXPECT_TRUE(Enabled(cmd::kRecode));
}

}  // namespace
