#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include "engine/faithful/detection.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"
#include "ui/clipboard.h"
#include "ui/text.h"

namespace {

using ClipboardViewer = MainWindowTest;

// Each byte is read as a CP1251 character, so KOI8-R bytes arrive as the garbled text a program
// with the wrong encoding would have copied.
void Copy(const std::string& cp1251) { QGuiApplication::clipboard()->setText(FromCp1251(cp1251)); }

TEST_F(ClipboardViewer, TextOnTheClipboardAtStartIsNotLoadedButTheNextCopyIs) {
  Copy(Koi8Text());
  Open();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Enabled(cmd::kRecode));
  EXPECT_EQ(ListTexts(), QStringList{"No recoding"});
  Copy(Koi8Text() + "\n");
  VELTRIX_TRY_VERIFY(window->SourceLength() > 0);
  EXPECT_FALSE(window->SourceIsFile());
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  EXPECT_EQ(VariantOfLine(List()->Line(0)), "kw ");
}

TEST_F(ClipboardViewer, CopiesDuringARunAreDroppedNotQueued) {
  Open();
  Copy(Koi8Text());
  VELTRIX_TRY_VERIFY(window->IsRunning());
  // Taken while the run is going on, to compare with once the second copy has been made and the
  // run is over.
  const std::string source = window->SourceText();
  Copy("\xcf\xf0\xe8\xe2\xe5\xf2 during the run");
  ASSERT_TRUE(WaitRunOver());
  QCoreApplication::processEvents();
  EXPECT_EQ(window->SourceText(), source);
  // A copy after the run is loaded.
  const std::string after = Iconv("Это он, и мы с ним.", "UTF-8", "KOI8-R");
  Copy(after);
  // The clipboard's text is kept as its characters (UTF-8).
  VELTRIX_TRY_COMPARE(window->SourceText(), FromCp1251(after).toStdString());
}

TEST_F(ClipboardViewer, CopiesWhileAQuestionIsOpenAreDropped) {
  SetInt(kSectionParameters, "Auto recode clipboard", 0);
  Open();
  // The second copy is made from the message's handler, while the question is still open.
  prompts.ExpectMessage("This text can not be auto-recoding").Then([] { Copy("another program's text"); });
  Copy("English only");
  VELTRIX_TRY_COMPARE(window->SourceText(), std::string("English only"));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->SourceText(), "English only");
  EXPECT_EQ(prompts.Pending(), 0);
}

TEST_F(ClipboardViewer, PicturesChangeNothingAndSayNothing) {
  Open();
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Enabled(cmd::kRecode));
}

TEST_F(ClipboardViewer, OurOwnWritesNeverComeBack) {
  Open();
  Clipboard::Instance().WriteText(Koi8Text());
  QCoreApplication::processEvents();
  EXPECT_FALSE(Enabled(cmd::kRecode));
  EXPECT_EQ(window->SourceLength(), 0);
}

TEST_F(ClipboardViewer, TurnedOffTheWindowDoesNotWatch) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  Open();
  EXPECT_FALSE(window->ViewerJoined());
  Copy(Koi8Text());
  QCoreApplication::processEvents();
  EXPECT_FALSE(Enabled(cmd::kRecode));
}

TEST_F(ClipboardViewer, LeavingAndJoiningAgainLoadsNothingOld) {
  Open();
  window->LeaveViewer();
  Copy(Koi8Text());
  QCoreApplication::processEvents();
  EXPECT_FALSE(Enabled(cmd::kRecode));
  window->JoinViewer();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Enabled(cmd::kRecode));
  Copy("English only, now watched");
  prompts.ExpectMessage("This text can not be auto-recoding");
  VELTRIX_TRY_VERIFY(Enabled(cmd::kRecode));
}

}  // namespace
