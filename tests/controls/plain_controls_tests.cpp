/*
 * Checks the program's own buttons, toolbar and combo box as single widgets, without the main
 * window. Mouse and focus changes are produced by the tests themselves, and the outcome is read
 * from the widget's state, from its signals or from the pixels it paints. Icons are compared by
 * cache key, which tells whether two of them are the same icon and not merely alike. Tests that
 * depend on an active or exposed window wait for that state first.
 */
#include <QAction>
#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/toolbar_ex.h"
#include "mainwnd/main_ids.h"
#include "ui/control_ids.h"
#include "ui/icons.h"

namespace {

// Each call makes a new icon with its own cache key, and copies keep that key. A test can
// therefore tell which of two icons a button shows.
QIcon Solid(const QColor& colour) {
  QPixmap pixmap(32, 32);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

TEST(IconButton, ShowsTheFirstIconOnlyWhileHotInAnActiveWindow) {
  QWidget window;
  auto* button = new CIconButton("EXIT", &window);
  const QIcon hot = Solid(Qt::red), plain = Solid(Qt::gray);
  button->SetIcons(hot, plain, 32, 32);
  EXPECT_EQ(button->iconSize(), QSize(32, 32));
  // Before any mouse event the second icon shows.
  EXPECT_EQ(button->icon().cacheKey(), plain.cacheKey());

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  // Activation comes from the window system some time after the request, and a button in an
  // inactive window does not turn hot.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Sent straight to the button, so the place of the real mouse pointer does not matter.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->IsHot());
  EXPECT_EQ(button->icon().cacheKey(), hot.cacheKey());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
  EXPECT_FALSE(button->IsHot());
  EXPECT_EQ(button->icon().cacheKey(), plain.cacheKey());
}

TEST(IconButton, AnInactiveWindowsButtonDoesNotLightUp) {
  QWidget window;
  auto* button = new CIconButton(&window);
  button->SetIcons(Solid(Qt::red), Solid(Qt::gray));
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(button, &enter);  // the window is not even shown
  EXPECT_FALSE(button->IsHot());
}

TEST(IconButton, BundledIconsExistForEveryButton) {
  SetBundledIconsOnly(true);
  for (int id : {kIconProgram, kIconEditScheme, kIconRecode, kIconStop, kIconCreateScheme, kIconDeleteScheme,
                 kIconClose, kIconCloseHot, kIconDeleteSchemeHot, kIconCreateSchemeHot, kIconEditSchemeHot,
                 kIconStopHot, kIconRecodeHot}) {
    EXPECT_FALSE(ProgramIcon(id).isNull()) << id;
  }
  for (int command : {cmd::kFromFile, cmd::kFromClipboard, cmd::kBatch, cmd::kToFile, cmd::kToClipboard,
                      cmd::kViewSource, cmd::kSaveAsScheme, cmd::kSettings, cmd::kAbout, cmd::kViewResult,
                      cmd::kCheckUpdates, cmd::kHelp})
    EXPECT_FALSE(ProgramIcon(command).isNull()) << command;
  CIconButton button;
  button.SetIcons(kIconRecodeHot, kIconRecode);
  EXPECT_FALSE(button.FirstIcon().isNull());
  EXPECT_NE(button.FirstIcon().cacheKey(), button.SecondIcon().cacheKey());
  // With 0 for the second icon, both getters give the same icon, so the button has a picture in
  // either state.
  button.SetIcons(kIconRecodeHot, 0);
  EXPECT_EQ(button.FirstIcon().cacheKey(), button.SecondIcon().cacheKey());
}

TEST(ToolBarEx, ButtonsAreNamedByCommandAndDisabledOnesDoNothing) {
  CToolBarEx bar;
  bar.AddButton(cmd::kFromFile, Solid(Qt::blue), "From file");
  bar.AddSeparator();
  bar.AddButton(cmd::kCheckUpdates, Solid(Qt::green));
  QSignalSpy commands(&bar, &CToolBarEx::Command);
  // The separator has no command and leaves no gap in the list.
  EXPECT_EQ(bar.Commands(), (QList<int>{cmd::kFromFile, cmd::kCheckUpdates}));
  ASSERT_NE(bar.findChild<QToolButton*>(ControlName(cmd::kFromFile)), nullptr);
  EXPECT_EQ(bar.Tip(cmd::kFromFile), "From file");
  bar.SetTip(cmd::kCheckUpdates, "Check the new versions");
  EXPECT_EQ(bar.Action(cmd::kCheckUpdates)->toolTip(), "Check the new versions");
  bar.SetButtonEnabled(cmd::kCheckUpdates, false);
  // Two triggers follow but one signal is expected: the disabled button must return false and also
  // stay silent.
  EXPECT_FALSE(bar.Trigger(cmd::kCheckUpdates));
  EXPECT_TRUE(bar.Trigger(cmd::kFromFile));
  ASSERT_EQ(commands.count(), 1);
  EXPECT_EQ(commands[0][0].toInt(), cmd::kFromFile);
  // A command the bar does not have is refused like a disabled one.
  EXPECT_FALSE(bar.Trigger(12345));
}

TEST(FlatCombo, FindsTheFirstEntryByPrefixIgnoringCase) {
  CFlatCombo combo;
  combo.addItem("Auto", -1);
  combo.addItem(QString::fromUtf8("Кои->Win"), 0);
  combo.addItem("koi twice", 1);
  // Row 1 begins with the Cyrillic letters and row 2 with the Latin ones. "KOI" must therefore
  // pass over row 1 and find 2, and the Cyrillic prefix finds 1.
  EXPECT_EQ(combo.FindPrefix("KOI"), 2);
  EXPECT_EQ(combo.FindPrefix(QString::fromUtf8("кои")), 1);
  EXPECT_EQ(combo.FindPrefix("nothing"), -1);
  EXPECT_EQ(combo.ItemData(0), -1);
  // A row past the end gives -2, which differs from the -1 that "Auto" carries as real data.
  EXPECT_EQ(combo.ItemData(9), -2);
}

}  // namespace

namespace {

// Pixels of the selection colour in a picture of `w`.
int HighlightPixels(QWidget* w) {
  const QImage image = w->grab().toImage();
  // Pixels must match exactly, so blended edge pixels of a smoothed line are not counted.
  const QRgb mark = w->palette().color(QPalette::Highlight).rgb();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == mark;
  return n;
}

}  // namespace

// The keyboard focus is plain to see on the buttons the program paints itself, flat or not, and on
// the toolbar's buttons, which Tab reaches.
TEST(FocusMark, PaintedButtonsShowTheFocusPlainly) {
  QWidget window;
  window.resize(300, 120);
  auto* flat = new CIconButton(&window);
  flat->SetIcons(kIconConvertHot, kIconConvert);
  flat->setGeometry(10, 10, 80, 40);
  auto* raised = new CIconButton(&window);
  raised->SetIcons(kIconCloseHot, kIconClose);
  raised->SetFlatLook(false);
  raised->setGeometry(100, 10, 80, 40);
  auto* elsewhere = new QLineEdit(&window);  // holds the focus while a button is painted without it
  elsewhere->setGeometry(200, 10, 90, 20);
  CToolBarEx bar(&window);
  bar.setGeometry(0, 60, 300, 50);
  bar.AddButton(cmd::kFromFile, ProgramIcon(cmd::kFromFile), QStringLiteral("From file"));
  // The toolbar creates this button itself, so it is reached through the action.
  auto* tool = qobject_cast<QToolButton*>(bar.widgetForAction(bar.Action(cmd::kFromFile)));
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->focusPolicy() & Qt::TabFocus);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  for (QWidget* button : std::initializer_list<QWidget*>{flat, raised, tool}) {
    SCOPED_TRACE(button->metaObject()->className());
    // Each button is first painted without the focus, to get its own baseline.
    elsewhere->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_FALSE(button->hasFocus());
    const int before = HighlightPixels(button);
    button->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!button->hasFocus()) GTEST_SKIP() << "the platform gives no focus here";
    // The gain is measured against the baseline, so a picture that already holds the colour cannot
    // pass by itself. From 0 pixels before, at least 41 are needed after.
    EXPECT_GT(HighlightPixels(button), before + 40);
  }
}
