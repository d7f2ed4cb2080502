// The About box: its controls, both languages, the links' settings, and screenshots to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>

#include "../ui/clipped_texts.h"
#include "about/about_dlg.h"
#include "controls/link_label.h"
#include "update/update_check.h"
#include "controls/caption_painter.h"
#include "controls/icon_button.h"
#include "settings/settings_store.h"
#include "ui/control_ids.h"
#include "tests/support/gui_wait.h"

namespace {

// Finds the control by the object name ControlName gives for `id` and by its class, so a control
// of another class counts as missing. A miss is recorded as a failure with the id, but the test
// goes on and the caller gets nullptr.
template <typename T>
T* Control(QWidget& dialog, int id) {
  T* control = dialog.findChild<T*>(ControlName(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

// Each test reads the settings of its own fresh folder, whatever an earlier test of the process wrote;
// the process's folder comes back afterwards.
class AboutDlg : public ::testing::Test {
 protected:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // not outlive a change to the environment.
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1);
  }
  // An empty `saved_` means the variable was not set before, so it is removed again rather than
  // left as an empty text.
  void TearDown() override {
    if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  // Deleted with the fixture, which is after TearDown has pointed the variable away from it.
  QTemporaryDir config_;
  std::optional<std::string> saved_;
};

// Activation is a request to the window system, so the window is checked to be active before it is
// grabbed. A picture that cannot be written fails the test under its file name.
void SaveScreenshot(QWidget& window, const QString& name) {
  window.activateWindow();
  VELTRIX_TRY_VERIFY(window.isActiveWindow());
  const QString dir = QStringLiteral(VELTRIX_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  EXPECT_TRUE(window.grab().save(dir + QLatin1Char('/') + name)) << name.toStdString();
}

// Nothing is stored beforehand, so the English texts and both default addresses checked here are
// what an empty settings folder gives.
TEST_F(AboutDlg, EnglishControlsAndLinks) {
  CAboutDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About program"));
  EXPECT_EQ(Control<CIconButton>(dlg, kIdOk)->text(), QStringLiteral("Close"));
  EXPECT_TRUE(Control<CIconButton>(dlg, kIdOk)->isDefault());
  QLineEdit* version = Control<QLineEdit>(dlg, CAboutDlg::kIdVersion);
  EXPECT_EQ(version->text(), QStringLiteral("Version 1.5"));
  EXPECT_TRUE(version->isReadOnly());

  CLinkLabel* home = Control<CLinkLabel>(dlg, CAboutDlg::kIdHomeLink);
  EXPECT_EQ(home, dlg.HomeLink());
  EXPECT_EQ(home->text(), QStringLiteral("SKARVEN official home page"));
  EXPECT_EQ(home->Address(), QString::fromLatin1(kDefaultHomePage));
  EXPECT_EQ(home->toolTip(), home->Address());
  EXPECT_EQ(home->LinkColor(), QColor(0, 0, 238));
  EXPECT_EQ(home->VisitedColor(), QColor(255, 0, 0));
  EXPECT_TRUE(home->IsUnderlined());
  EXPECT_EQ(home->cursor().shape(), Qt::PointingHandCursor);

  CLinkLabel* maker = Control<CLinkLabel>(dlg, CAboutDlg::kIdMakerLink);
  EXPECT_EQ(maker->Address(), QString::fromLatin1(kDefaultMakerPage));
  EXPECT_EQ(maker->LinkColor(), QColor(20, 20, 50));
  EXPECT_EQ(maker->VisitedColor(), QColor(40, 40, 100));
  EXPECT_EQ(maker->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(maker->IsVisited());

  CCaptionPainter* caption = CCaptionPainter::Of(&dlg);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->Kind(), CaptionKind::Small);
  EXPECT_EQ(caption->Buttons(), CCaptionPainter::NoButtons);
  SaveScreenshot(dlg, QStringLiteral("about_en.png"));
}

// The settings are written before the box is constructed. Language 0 selects Russian, and both
// test addresses are http ones, since a stored address that breaks the settings' rule would read
// as the default.
TEST_F(AboutDlg, RussianLabelsAndAddressesFromTheSettings) {
  WriteIntSetting(kSectionParameters, "Language", 0);
  WriteStringSetting(kSectionParameters, kHomePageKey, "http://home.example.test/");
  WriteStringSetting(kSectionParameters, kMakerPageKey, "http://maker.example.test/");
  CAboutDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("О программе"));
  EXPECT_EQ(Control<CIconButton>(dlg, kIdOk)->text(), QString::fromUtf8("Закрыть"));
  EXPECT_EQ(dlg.HomeLink()->Address(), QStringLiteral("http://home.example.test/"));
  EXPECT_EQ(dlg.MakerLink()->Address(), QStringLiteral("http://maker.example.test/"));
  // The links speak the box's language too.
  EXPECT_EQ(dlg.HomeLink()->text(), QString::fromUtf8("Страница SKARVEN в сети"));
  EXPECT_EQ(dlg.MakerLink()->text(), QString::fromUtf8("© Tarnwick Labs\nВсе права защищены."));
  EXPECT_TRUE(Control<QLineEdit>(dlg, CAboutDlg::kIdVersion)->text().startsWith(QString::fromUtf8("Версия ")));
  SaveScreenshot(dlg, QStringLiteral("about_ru.png"));
}

// The box is opened with show(), which returns at once, so the test itself can send the click and
// the key. Each way of closing gets its own box. Rejected is also the result of a fresh QDialog,
// so for Escape the visibility check is what proves that the box closed.
TEST_F(AboutDlg, CloseAndEscapeEndTheBox) {
  {
    CAboutDlg dlg;
    dlg.show();
    QTest::mouseClick(Control<CIconButton>(dlg, kIdOk), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
  }
  CAboutDlg dlg;
  dlg.show();
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(AboutDlg, ControlsSitBelowTheCaptionBar) {
  CAboutDlg dlg;
  dlg.show();
  const CCaptionPainter* caption = CCaptionPainter::Of(&dlg);
  ASSERT_NE(caption, nullptr);
  const int bar = caption->CaptionMetrics().barHeight;
  // Only direct children are measured, because geometry() is relative to the parent and deeper
  // widgets would use other coordinates. The caption is skipped since it occupies the bar itself.
  for (QWidget* child : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child == caption) continue;
    EXPECT_GE(child->geometry().top(), bar) << child->metaObject()->className();
    // QRect::bottom() is top + height - 1: in a box 200 high with a frame of 4, a child at top 180
    // with height 17 ends at 196 and just passes.
    EXPECT_LE(child->geometry().bottom(), dlg.height() - caption->CaptionMetrics().frame);
    EXPECT_GE(child->geometry().left(), caption->CaptionMetrics().frame);
  }
}

TEST_F(AboutDlg, EveryTextShowsWholeInBothLanguages) {
  // The language is stored before each new box is built, English (1) first and then Russian (0);
  // the trace names the one that failed.
  for (int language : {1, 0}) {
    WriteIntSetting(kSectionParameters, "Language", language);
    SCOPED_TRACE(language ? "English" : "Russian");
    CAboutDlg dlg;
    dlg.show();
    EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
  }
}

}  // namespace
