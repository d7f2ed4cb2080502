/*
 * Tests the icon button, the toolbar and the flat combo box through their public calls, with enter
 * and leave events sent by hand. Icons are compared by cache key, which copies of one QIcon share,
 * so a test can tell which icon is in use without looking at pixels. Toolbar buttons are addressed
 * by command number throughout.
 */
#include <QAction>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/toolbar_ex.h"
#include "ui/icons.h"

namespace {

// Each call makes a new icon with its own cache key, so a test must keep the QIcon it wants to
// compare with later.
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
  EXPECT_EQ(button->icon().cacheKey(), plain.cacheKey());

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  // The button lights up only in an active window, and activation is asynchronous, so the enter
  // event has to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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
  for (int id : {128, 138, 139, 140, 142, 150, 158, 159, 166, 167, 168, 169, 170}) {
    EXPECT_FALSE(ProgramIcon(id).isNull()) << id;
  }
  for (int command : {32778, 32779, 32780, 32781, 32782, 32783, 32784, 32785, 32786, 32787, 32790, 32794})
    EXPECT_FALSE(ProgramIcon(command).isNull()) << command;
  CIconButton button;
  button.SetIcons(170, 139);
  EXPECT_FALSE(button.FirstIcon().isNull());
  EXPECT_NE(button.FirstIcon().cacheKey(), button.SecondIcon().cacheKey());
  // A second id of 0 makes the first icon serve in both places, hence the equal keys.
  button.SetIcons(170, 0);
  EXPECT_EQ(button.FirstIcon().cacheKey(), button.SecondIcon().cacheKey());
}

TEST(ToolBarEx, ButtonsAreNamedByCommandAndDisabledOnesDoNothing) {
  CToolBarEx bar;
  bar.AddButton(32778, Solid(Qt::blue), "From file");
  bar.AddSeparator();
  bar.AddButton(32790, Solid(Qt::green));
  QSignalSpy commands(&bar, &CToolBarEx::Command);
  EXPECT_EQ(bar.Commands(), (QList<int>{32778, 32790}));
  // The button's object name is its command number in decimal, which lets findChild reach it.
  ASSERT_NE(bar.findChild<QToolButton*>("32778"), nullptr);
  EXPECT_EQ(bar.Tip(32778), "From file");
  bar.SetTip(32790, "Check the new versions");
  EXPECT_EQ(bar.Action(32790)->toolTip(), "Check the new versions");
  bar.SetButtonEnabled(32790, false);
  EXPECT_FALSE(bar.Trigger(32790));
  EXPECT_TRUE(bar.Trigger(32778));
  // Of the two Trigger calls so far only the enabled button's may emit Command. A number with no
  // button returns false as well.
  ASSERT_EQ(commands.count(), 1);
  EXPECT_EQ(commands[0][0].toInt(), 32778);
  EXPECT_FALSE(bar.Trigger(12345));
}

TEST(FlatCombo, FindsTheFirstEntryByPrefixIgnoringCase) {
  CFlatCombo combo;
  combo.addItem("Auto", -1);
  combo.addItem(QString::fromUtf8("Кои->Win"), 0);
  combo.addItem("koi twice", 1);
  // "KOI" passes over the Cyrillic entry at 1, although it looks alike, and finds the Latin one at
  // 2. The Cyrillic search shows that case is ignored beyond ASCII too.
  EXPECT_EQ(combo.FindPrefix("KOI"), 2);
  EXPECT_EQ(combo.FindPrefix(QString::fromUtf8("кои")), 1);
  EXPECT_EQ(combo.FindPrefix("nothing"), -1);
  EXPECT_EQ(combo.ItemData(0), -1);
  // Index 9 lies past the three entries and yields -2, which stays distinct from the -1 stored
  // with "Auto".
  EXPECT_EQ(combo.ItemData(9), -2);
}

}  // namespace
