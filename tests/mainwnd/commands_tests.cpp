#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include "update/update_check.h"
#include "engine/faithful/detection.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"
#include "ui/clipboard.h"
#include "ui/text.h"

namespace {

using Commands = MainWindowTest;

TEST_F(Commands, RightClickOnThePlaceholderSelectsItWithoutAMenu) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  ClickLine(0, Qt::RightButton);
  EXPECT_EQ(List()->SelectedIndex(), 0);
  EXPECT_FALSE(window->ContextMenu()->isVisible());
  for (int id : {cmd::kToFile, cmd::kToClipboard, cmd::kSaveAsScheme, cmd::kViewResult})
    EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(Commands, RightClickOnAVariantSelectsItAndOffersTheMenu) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 2);
  ClickLine(1, Qt::RightButton);
  EXPECT_EQ(List()->SelectedIndex(), 1);
  for (int id : {cmd::kToFile, cmd::kToClipboard, cmd::kSaveAsScheme, cmd::kViewResult}) EXPECT_TRUE(Enabled(id)) << id;
  VELTRIX_TRY_VERIFY(window->ContextMenu()->isVisible());
  EXPECT_FALSE(window->TipShown());
  window->ContextMenu()->hide();
}

TEST_F(Commands, RightClickBelowTheLastLineDoesNothing) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  // Five pixels above the bottom edge is well below the only line of the list.
  QTest::mouseClick(List()->viewport(), Qt::RightButton, Qt::NoModifier,
                    QPoint(20, List()->viewport()->height() - 5));
  EXPECT_EQ(List()->SelectedIndex(), -1);
  EXPECT_FALSE(window->ContextMenu()->isVisible());
}

TEST_F(Commands, CopyKeysWithoutASelectionDoNothing) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  QGuiApplication::clipboard()->setText("untouched");
  VELTRIX_TRY_VERIFY(!window->IsRunning());
  ASSERT_TRUE(WaitRunOver());
  const std::string source = window->SourceText();
  // The keys act on the selected variant, so the selection is taken away to leave them nothing to
  // copy.
  List()->clearSelection();
  QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(List(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
}

TEST_F(Commands, PasteKeysLoadTheClipboardUnlessARunIsGoingOn) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  SetInt(kSectionParameters, "Auto recode clipboard", 0);
  Open();
  QGuiApplication::clipboard()->setText(FromCp1251(Koi8Text()));
  QTest::keyClick(List(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_FALSE(window->SourceIsFile());
  // The clipboard's text is kept as its characters (UTF-8).
  const std::string copied = FromCp1251(Koi8Text()).toStdString();
  EXPECT_EQ(window->SourceText(), copied);
  EXPECT_TRUE(Enabled(cmd::kRecode));

  window->OnCommand(cmd::kRecode);
  ASSERT_TRUE(window->IsRunning());
  QGuiApplication::clipboard()->setText("during the run");
  QTest::keyClick(List(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window->SourceText(), copied);
  ASSERT_TRUE(WaitRunOver());
  prompts.ExpectMessage("This text can not be auto-recoding");
  QTest::keyClick(List(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window->SourceText(), "during the run");
}

TEST_F(Commands, FromClipboardWithoutTextSaysSoUnlessSuppressed) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  Open();
  QGuiApplication::clipboard()->clear();
  prompts.ExpectMessage("Clipboard contains wrong data format");
  EXPECT_TRUE(window->Trigger(cmd::kFromClipboard));
  EXPECT_FALSE(Enabled(cmd::kRecode));
  window.reset();
  SetInt(kSectionParameters, "Show wrong clipboard format", 1);
  Open();
  window->OnCommand(cmd::kFromClipboard);  // no message
  EXPECT_FALSE(Enabled(cmd::kRecode));
}

// A paste that finds no text (a picture on the clipboard) says so and leaves the results as they were.
TEST_F(Commands, AFailedPasteKeepsTheResults) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  const QString path = WriteSource("koi8.txt", Koi8Text());
  Open({path});
  ASSERT_TRUE(WaitRunOver());
  const QStringList lines = ListTexts();
  ASSERT_GE(lines.size(), 1);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(picture);
  prompts.ExpectMessage("Clipboard contains wrong data format");
  QTest::keyClick(List(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(prompts.Verify());
  EXPECT_EQ(ListTexts(), lines);
  EXPECT_TRUE(window->SourceIsFile());
  EXPECT_EQ(window->SourcePath(), path);
  EXPECT_EQ(window->SourceText(), Koi8Text());
  EXPECT_TRUE(Enabled(cmd::kRecode));
  EXPECT_TRUE(Enabled(cmd::kToFile));
  EXPECT_EQ(EditText(ctl::kFound).toInt(), window->RunState()->found.load() - List()->DroppedDuplicates());
}

TEST_F(Commands, DeleteSchemeAsksAndSelectsTheEntryAbove) {
  Open();
  CFlatCombo* combo = window->SchemeCombo();
  combo->setCurrentIndex(1);  // "Alt->Iso", the first stored scheme
  emit combo->activated(1);
  EXPECT_TRUE(Enabled(cmd::kDeleteScheme));
  prompts.ExpectMessage("Do you really want to delete this scheme?", Prompts::No, Prompts::Buttons::YesNo,
                        Prompts::Icon::Question);
  window->OnCommand(cmd::kDeleteScheme);
  EXPECT_EQ(prompts.Log().back().defaultAnswer, Prompts::No);
  EXPECT_EQ(combo->count(), 33);
  prompts.ExpectMessage("Do you really want to delete this scheme?", Prompts::Yes);
  window->OnCommand(cmd::kDeleteScheme);
  EXPECT_EQ(combo->count(), 32);
  EXPECT_EQ(combo->currentText(), "Auto");
  std::string variant;
  EXPECT_FALSE(FindSchemeByName("Alt->Iso", variant));
  // With "Auto" selected, edit and delete do nothing.
  window->OnCommand(cmd::kDeleteScheme);
  window->OnCommand(cmd::kEditScheme);
}

TEST_F(Commands, DeleteSchemeInRussian) {
  SetInt(kSectionParameters, "Language", 0);
  Open();
  window->SchemeCombo()->setCurrentIndex(3);
  prompts.ExpectMessage(QString::fromUtf8("Вы действительно хотите удалить эту схему?"), Prompts::No);
  window->OnCommand(cmd::kDeleteScheme);
}

TEST_F(Commands, ToClipboardPutsTheRepairAndTheViewerDoesNotReloadIt) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ClickLine(0);
  ASSERT_TRUE(Enabled(cmd::kToClipboard));
  const std::string source = window->SourceText();
  QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), RussianText());
  EXPECT_TRUE(Clipboard::Instance().HoldsOwnWrite());
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->IsRunning());
  EXPECT_TRUE(window->SourceIsFile());
  EXPECT_EQ(window->SourceText(), source);
  EXPECT_EQ(window->ViewerState(), 1);
}

TEST_F(Commands, SettingsAreAppliedWhenTheSetupDialogCloses) {
  Open();
  ASSERT_TRUE(window->ViewerJoined());
  bool seen = false;
  // The setup dialog is modal: change it as the user would once it is open, then close it.
  QTimer::singleShot(0, window.get(), [&] {
    QWidget* setup = QApplication::activeModalWidget();
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(setup, window.get());
    seen = true;
    setup->findChild<QRadioButton*>(ControlName(CSetupDlg::kIdRussian))->click();
    setup->findChild<QCheckBox*>(ControlName(CSetupDlg::kIdSetClipboardViewer))->setChecked(false);
    setup->findChild<QCheckBox*>(ControlName(CSetupDlg::kIdPreviewOnDblClk))->setChecked(true);
    setup->findChild<QPushButton*>(ControlName(kIdOk))->click();
  });
  EXPECT_TRUE(window->Trigger(cmd::kSettings));
  EXPECT_TRUE(seen);
  EXPECT_EQ(window->Language(), 0);
  EXPECT_EQ(Control<QPushButton>(cmd::kExit)->text(), QString::fromUtf8("ВЫХОД"));
  EXPECT_EQ(window->ToolBar()->Tip(cmd::kSettings), QString::fromUtf8("Установки (Ctrl+,)"));
  EXPECT_EQ(Control(cmd::kRecode)->toolTip(), QString::fromUtf8("Перекодировать (F5)"));
  EXPECT_EQ(window->ContextMenu()->actions().first()->text(), QString::fromUtf8("Записать весь документ в файл"));
  EXPECT_FALSE(window->ViewerJoined());
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Show preview on dblckl", 0), 1);
  // With the preview on double click, selecting a line shows no tip.
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ClickLine(0);
  EXPECT_TRUE(Enabled(cmd::kViewResult));
  EXPECT_FALSE(window->TipShown());
}

TEST_F(Commands, CheckTheNewVersionsFollowsTheHttpClient) {
  Open();
  EXPECT_EQ(Enabled(cmd::kCheckUpdates), UpdateCheckAvailable());
}

}  // namespace
