/*
 * Drives the tip window with a made-up cursor, so that a test moves the mouse by changing a point.
 * The fixture activates an owner window with the focus in an edit field before it creates the tip.
 * Show then makes the two ShowTip calls after which a tip is expected to be visible. Hiding
 * follows from the tip's timer, so tests wait for it instead of checking at once.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/tip_window.h"
#include "tests/support/gui_wait.h"

namespace {

// Counts the timer events a widget receives.
class TickCounter : public QObject {
 public:
  int ticks = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++ticks;
    // False passes the event on, so the tip still handles the ticks that are counted.
    return false;
  }
};

class TipWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.resize(300, 200);
    edit = new QLineEdit(&owner);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    edit->setFocus();
    tip.Create(&owner);
    // The lambda reads the fixture's cursor at each call, so a later assignment is seen without
    // setting the source again.
    tip.SetCursorSource([this] { return cursor; });
  }

  void Show(const QString& text) {
    const QRect area(owner.mapToGlobal(QPoint(0, 0)), QSize(300, 200));
    tip.ShowTip(area, text, 10, 30);
    tip.ShowTip(area, text, 10, 30);
  }

  // Declared before tip and therefore destroyed after it. It also owns edit as its child, so the
  // fixture does not delete that pointer.
  QWidget owner;
  QLineEdit* edit = nullptr;
  CTipWindow tip;
  QPoint cursor{100, 100};
};

TEST_F(TipWindow, TwoCallsShowItMovedByTheOffsetAndSizedToTheText) {
  Show("      Koi->Win  \n\nsome sample text");
  ASSERT_TRUE(tip.isVisible());
  const QPoint origin = owner.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(tip.pos(), origin + QPoint(10, 30));
  // The area's width of 300 plus 5; the height is bounded in the same way by 200 + 5.
  EXPECT_EQ(tip.width(), 305);
  const int lines = QFontMetrics(owner.font()).lineSpacing();
  // The empty middle line counts, so the text needs room for three lines.
  EXPECT_GE(tip.height(), 3 * lines);
  EXPECT_LE(tip.height(), 200 + 5);
  EXPECT_EQ(tip.Anchor(), cursor);
  // The stored text carries two spaces added at the end.
  EXPECT_EQ(tip.Text(), "      Koi->Win  \n\nsome sample text  ");
}

TEST_F(TipWindow, SixPixelsKeepTheTipAndSevenHideIt) {
  Show("tip");
  ASSERT_TRUE(tip.isVisible());
  // The tolerance holds for each axis by itself: 6 across and 6 up is about 8.5 pixels in a
  // straight line, yet the tip stays.
  cursor += QPoint(6, -6);
  TickCounter counter;
  tip.installEventFilter(&counter);
  // Without waiting for ticks, the tip could be visible merely because its timer had not run yet.
  VELTRIX_TRY_VERIFY(counter.ticks >= 3);  // several ticks with the mouse inside the tolerance
  EXPECT_TRUE(tip.isVisible());
  tip.removeEventFilter(&counter);
  // Measured from the anchor, not from the last cursor position, so this is 7 pixels down and 0
  // across.
  cursor = tip.Anchor() + QPoint(0, 7);
  VELTRIX_TRY_VERIFY(!tip.isVisible());
  EXPECT_FALSE(tip.IsTipEnabled());
}

TEST_F(TipWindow, HorizontalMoveOfSevenHidesItToo) {
  Show("tip");
  cursor = tip.Anchor() + QPoint(-7, 0);
  VELTRIX_TRY_VERIFY(!tip.isVisible());
}

// Showing an empty text disables the tip, and a later text does not bring it back until
// SetTipEnabled(true).
TEST_F(TipWindow, EmptyTextShowsNothingAndStaysDisabledUntilEnabled) {
  Show("");
  EXPECT_FALSE(tip.isVisible());
  EXPECT_FALSE(tip.IsTipEnabled());
  Show("now with text");
  EXPECT_FALSE(tip.isVisible());
  tip.SetTipEnabled(true);
  Show("now with text");
  EXPECT_TRUE(tip.isVisible());
}

TEST_F(TipWindow, PaintsTheTipBackground) {
  Show("x");
  const QImage image = tip.grab().toImage();
  // Three rows above the lower edge the sample misses both the text and the border.
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 3), tip.Background());
}

TEST_F(TipWindow, FollowsTheTooltipColoursOfADarkPalette) {
  QPalette dark = tip.palette();
  dark.setColor(QPalette::ToolTipBase, QColor(40, 40, 48));
  dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
  tip.setPalette(dark);
  Show("dark");
  const QImage image = tip.grab().toImage();
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 3), QColor(40, 40, 48));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(230, 230, 230));  // the border in the text colour
}

TEST_F(TipWindow, TextKeepsItsPaddingFromTheBorder) {
  Show("MMMMMMMM");
  const QImage image = tip.grab().toImage();
  // No text pixel within the padding at the left, inside the border and the dotted frame.
  const QColor background = tip.Background();
  for (int y = 3; y < image.height() - 3; ++y)
    for (int x = 3; x < CTipWindow::kPadding; ++x)
      EXPECT_EQ(image.pixelColor(x, y), background) << x << "," << y;
}

TEST_F(TipWindow, StaysOnTheScreenAndGoesAboveWhatItMustNotCover) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A row near the bottom right corner: the tip would run off both edges.
  const QRect row(screen.right() - 100, screen.bottom() - 20, 90, 16);
  tip.SetAvoidRect(row);
  // The row ends 5 pixels above the screen's last line, so the area begins only 3 above it and
  // there is no room below the row.
  const QRect area(QPoint(row.left(), row.bottom() + 2), QSize(300, 200));
  tip.ShowTip(area, "a tip beside a row", 0, 0);
  tip.ShowTip(area, "a tip beside a row", 0, 0);
  ASSERT_TRUE(tip.isVisible());
  EXPECT_TRUE(screen.contains(tip.geometry())) << tip.geometry().x() << "," << tip.geometry().y();
  EXPECT_LE(tip.geometry().bottom(), row.top());  // above the row, not over it
}

}  // namespace
