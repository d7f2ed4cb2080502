// Pictures of the main window after a run, one per language, for a person to look at.
#include <QDir>

#include "controls/caption_painter.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"

namespace {

class Screenshot : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(Screenshot, MainWindowAfterARun) {
  const int english = GetParam();
  SetInt(kSectionParameters, "Language", english);
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ClickLine(0);
  QCoreApplication::processEvents();
  const QImage image = window->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio());
  ASSERT_TRUE(QDir().mkpath(VELTRIX_SCREENSHOT_DIR));
  const QString path = QStringLiteral(VELTRIX_SCREENSHOT_DIR "/main-window-%1.png")
                           .arg(english ? QStringLiteral("english") : QStringLiteral("russian"));
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  // The tip, too, beside it.
  if (window->VariantTip()->isVisible()) {
    const QString tipPath = QStringLiteral(VELTRIX_SCREENSHOT_DIR "/variant-tip-%1.png")
                                .arg(english ? QStringLiteral("english") : QStringLiteral("russian"));
    EXPECT_TRUE(window->VariantTip()->grab().save(tipPath));
  }
}

// The window grown to 1000 x 640 after a run, with the program's own caption and with the window
// manager's frame ("Native frames": the picture then holds the window without any caption).
TEST_P(Screenshot, ResizedWindowAndNativeFrames) {
  const int english = GetParam();
  const QString language = english ? QStringLiteral("english") : QStringLiteral("russian");
  SetInt(kSectionParameters, "Language", english);
  ASSERT_TRUE(QDir().mkpath(VELTRIX_SCREENSHOT_DIR));
  for (int native : {0, 1}) {
    SetInt(kSectionParameters, "Native frames", native);
    Open({WriteSource("koi8.txt", Koi8Text())});
    ASSERT_TRUE(WaitRunOver());
    EXPECT_EQ(CCaptionPainter::Of(window.get()) == nullptr, native == 1);
    window->resize(1000, 640);
    VELTRIX_TRY_COMPARE(window->size(), QSize(1000, 640));
    ClickLine(1);
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(VELTRIX_SCREENSHOT_DIR "/main-window-%1-%2.png")
                             .arg(native ? QStringLiteral("native-frames") : QStringLiteral("resized"), language);
    EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    if (native) {
      // Every other window too keeps the window manager's frame.
      CSetupDlg setup(window.get());
      EXPECT_EQ(CCaptionPainter::Of(&setup), nullptr);
      setup.show();
      EXPECT_TRUE(setup.grab().save(QStringLiteral(VELTRIX_SCREENSHOT_DIR "/setup-native-frames-%1.png").arg(language)));
    }
    window.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshot, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });

}  // namespace
