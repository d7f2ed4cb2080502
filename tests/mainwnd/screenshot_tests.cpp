// Pictures of the main window after a run, one per language, for a person to look at.
#include <QDir>

#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"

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

INSTANTIATE_TEST_SUITE_P(Languages, Screenshot, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });

}  // namespace
