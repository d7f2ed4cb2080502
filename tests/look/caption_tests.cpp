// The gradient caption bar: its stripes compared pixel by pixel with the arithmetic written out here a
// second time, its geometry, and moving, closing and activation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <array>

#include "about/about_dlg.h"
#include "controls/caption_painter.h"
#include "settings/settings_store.h"
#include "tests/support/gui_wait.h"

namespace {

// Whole channel values, compared exactly: the defaulted operator also gives the != used below, and
// no tolerance is allowed anywhere.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// GoogleTest prints a colour through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

// The stripe colours, literally: single precision, increments r*k/255 with the division done as a
// multiplication by the float nearest 1/255, thresholds m*d, brightening 80 stripes, darkening 80.
std::array<Rgb, 160> ExpectedStripes(int r, int g, int b) {
  // At least one channel must be above zero, since the next line divides by the largest. Black is
  // therefore tested on its own, without this function.
  const int m = std::max({r, g, b});
  float k = 255.0f / (float)m;
  float oneOver255 = (float)(1.0 / 255.0);
  // The step of each channel is its share of the largest one, so the largest moves by about 1 a
  // stripe. For {100, 50, 255}, k is 1 and the steps are about 0.39, 0.20 and 1.
  float d[3] = {(float)r * k * oneOver255, (float)g * k * oneOver255, (float)b * k * oneOver255};
  // Multiplying the steps by the largest channel gives back the base colour, up to rounding; it is
  // both the start and the floor of the darkening half.
  float t[3] = {(float)m * d[0], (float)m * d[1], (float)m * d[2]};
  float c[3] = {t[0], t[1], t[2]};
  std::array<Rgb, 160> out{};
  for (int i = 0; i < 160; ++i) {
    // Stored before stepping, so stripe 0 shows the base colour. The cast drops the fraction and
    // does not round, and the running values stay floats so that small steps add up.
    out[i] = {(int)c[0], (int)c[1], (int)c[2]};
    for (int ch = 0; ch < 3; ++ch) {
      if (i < 80) {
        c[ch] = c[ch] + d[ch];
        // A channel that reaches 255 waits there. For a base of 200 with step 1 that happens at
        // about stripe 55.
        if (c[ch] > 255.0f) c[ch] = 255.0f;
      } else {
        // Stops at the threshold, so a channel held at 255 gets back to its base early and stays:
        // from 255 at stripe 80, a base of 200 is reached at about stripe 135. The check comes
        // before the subtraction, so the last step may end slightly below the threshold.
        if (c[ch] > t[ch]) c[ch] = c[ch] - d[ch];
        if (c[ch] < 0.0f) c[ch] = 0.0f;
      }
    }
  }
  return out;
}

Rgb At(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return {c.red(), c.green(), c.blue()};
}

// The inactive colour is placed under Inactive Dark only, while Inactive Highlight keeps the
// active colour. A bar that went on painting from Highlight after losing activation would thus
// fail the deactivation test.
QPalette CaptionPalette(const QColor& active, const QColor& inactive = QColor(128, 128, 128)) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, active);
  palette.setColor(QPalette::Inactive, QPalette::Highlight, active);
  palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Inactive, QPalette::Dark, inactive);
  palette.setColor(QPalette::Inactive, QPalette::Light, QColor(212, 208, 200));
  return palette;
}

// A fixed-size dialog with one control at its top-left corner.
struct TestDialog {
  explicit TestDialog(int width = 420, CaptionKind kind = CaptionKind::Standard,
                      int buttons = CCaptionPainter::CloseButton,
                      CCaptionPainter::Frames frames = CCaptionPainter::Frames::Own) {
    // Size and control are set before Install, so tests can measure how far the bar has moved and
    // enlarged them.
    dialog.setFixedSize(width, 100);
    corner = new QPushButton(QStringLiteral("corner"), &dialog);
    corner->setGeometry(0, 0, 60, 20);
    bar = CCaptionPainter::Install(&dialog, kind, buttons, frames);
  }
  QDialog dialog;
  // A child of the dialog, deleted with it.
  QPushButton* corner;
  // Null when Install declines to paint a caption, as with Frames::Native.
  CCaptionPainter* bar;
};

// Returns void because it uses ASSERT; a fatal failure leaves only this function, and the calling
// test goes on. `firstStripe` lets a caller skip the stripes under the title.
void ExpectStripes(const QImage& image, const CCaptionPainter::Geometry& g, const Rgb& base, int firstStripe = 0) {
  const std::array<Rgb, 160> expected = ExpectedStripes(base.r, base.g, base.b);
  // One 160th of the gradient's width. A width of 400 gives 2.5 pixels a stripe, so stripe 3
  // begins at column 7.
  const float s = (float)g.w * 0.00625f;
  // Below one pixel, two stripes could begin in the same column and only one colour would be left
  // to compare.
  ASSERT_GE(s, 1.0f) << "the test needs stripes at least a pixel wide";
  for (int i = firstStripe; i < 160; ++i) {
    const int x = g.x0 + (int)((float)i * s);  // the first column of stripe i is never overdrawn
    // Top, middle and last row, so a stripe that doesn't reach the full height is noticed.
    for (int y : {g.y0, g.y0 + g.h / 2, g.y0 + g.h - 1})
      ASSERT_EQ(At(image, x, y), expected[i]) << "stripe " << i << " at x " << x << " y " << y;
  }
  // Past the gradient the caption keeps its base colour.
  EXPECT_EQ(At(image, g.x0 + g.w, g.y0 + 1), base);
}

TEST(CaptionGradient, StripesFollowTheArithmeticForSeveralColours) {
  // Includes the edges of the arithmetic: a largest channel of 1, where the scale factor is 255,
  // equal channels, which must stay grey, and channels already at 255. No entry may be all zeros,
  // as ExpectedStripes divides by the largest channel.
  const Rgb colours[] = {{10, 100, 200}, {0, 0, 128}, {100, 50, 255}, {255, 255, 255}, {1, 0, 0},
                         {37, 201, 94},  {255, 0, 0}, {3, 3, 3}};
  for (const Rgb& colour : colours) {
    SCOPED_TRACE(::testing::Message() << "colour " << colour);
    // No title is set, so nothing covers the gradient and the check can begin at stripe 0.
    TestDialog t;
    ASSERT_NE(t.bar, nullptr);
    t.dialog.setPalette(CaptionPalette(QColor(colour.r, colour.g, colour.b)));
    t.dialog.show();
    t.dialog.activateWindow();
    // Activation arrives through the window system some time after the request. Grabbing before
    // the bar has taken note of it would give the inactive colour.
    VELTRIX_TRY_VERIFY(t.dialog.isActiveWindow());
    VELTRIX_TRY_VERIFY(t.bar->ShowsActive());
    const QImage image = t.dialog.grab().toImage();
    // The geometry is asked for the width after showing, which the frame has made larger than the
    // 420 passed to the dialog.
    ExpectStripes(image, t.bar->GradientGeometry(t.dialog.width()), colour);
  }
}

TEST(CaptionGradient, ChannelAt255StaysAndTheOthersBrightenToTheMiddle) {
  // Checks ExpectedStripes itself against results worked out by hand, with no window involved.
  // Otherwise the same slip here and in the painter would go unnoticed.
  const std::array<Rgb, 160> stripes = ExpectedStripes(100, 50, 255);
  for (const Rgb& c : stripes) EXPECT_EQ(c.b, 255);
  EXPECT_EQ(stripes[0], (Rgb{100, 50, 255}));
  // Only "not darker" can be asked between neighbours: at 0.39 a stripe, the whole-number value
  // often stays the same from one stripe to the next.
  for (int i = 1; i <= 80; ++i) {
    EXPECT_GE(stripes[i].r, stripes[i - 1].r);
    EXPECT_GE(stripes[i].g, stripes[i - 1].g);
  }
  EXPECT_GT(stripes[80].r, 100 + 25);  // about 80 increments of 100/255
  for (int i = 81; i < 160; ++i) EXPECT_LE(stripes[i].r, stripes[i - 1].r);
  // Pure blue: a bar of one colour.
  for (const Rgb& c : ExpectedStripes(0, 0, 255)) EXPECT_EQ(c, (Rgb{0, 0, 255}));
  // The largest channel moves one level a stripe.
  const std::array<Rgb, 160> navy = ExpectedStripes(0, 0, 128);
  EXPECT_EQ(navy[0], (Rgb{0, 0, 128}));
  // 80 steps of 1 above 128.
  EXPECT_EQ(navy[80], (Rgb{0, 0, 208}));
  // Only 79 steps down are visible by the last stripe, 208 - 79 = 129; the 80th is taken after it
  // was stored.
  EXPECT_EQ(navy[159], (Rgb{0, 0, 129}));
}

TEST(CaptionGradient, AllZeroColourGivesAPlainBarWithItsTitle) {
  TestDialog t;
  t.dialog.setPalette(CaptionPalette(QColor(0, 0, 0)));
  t.dialog.setWindowTitle(QStringLiteral("Plain"));
  t.dialog.show();
  t.dialog.activateWindow();
  VELTRIX_TRY_VERIFY(t.bar->ShowsActive());
  const QImage image = t.dialog.grab().toImage();
  const CCaptionPainter::Geometry g = t.bar->GradientGeometry(t.dialog.width());
  // An absolute column: the start of the gradient, the title's width and two pixels on either
  // side. Everything from there on must be the plain base colour.
  const int textEnd = g.x0 + 2 + QFontMetrics(t.bar->CaptionFont()).horizontalAdvance(QStringLiteral("Plain")) + 2;
  bool textSeen = false;
  for (int x = g.x0; x < g.x0 + g.w; ++x)
    for (int y = g.y0; y < g.y0 + g.h; ++y) {
      // Under the title, any pixel that isn't black counts as text; right of it, a single such
      // pixel ends the test.
      if (x >= textEnd) ASSERT_EQ(At(image, x, y), (Rgb{0, 0, 0})) << x << "," << y;
      else textSeen = textSeen || At(image, x, y) != Rgb{0, 0, 0};
    }
  // Without this, a bar that draws no title at all would pass.
  EXPECT_TRUE(textSeen);
}

TEST(CaptionGradient, TitleIsDrawnOverTheStripesAtTheLeft) {
  TestDialog t;
  t.dialog.setPalette(CaptionPalette(QColor(0, 0, 128)));
  t.dialog.setWindowTitle(QStringLiteral("Skarven II"));
  t.dialog.show();
  t.dialog.activateWindow();
  VELTRIX_TRY_VERIFY(t.bar->ShowsActive());
  const QImage image = t.dialog.grab().toImage();
  const CCaptionPainter::Geometry g = t.bar->GradientGeometry(t.dialog.width());
  // The palette makes the title white, and the navy stripes never reach white, so one pure white
  // pixel near the left proves that text was drawn.
  bool white = false;
  for (int x = g.x0; x < g.x0 + 60 && !white; ++x)
    for (int y = g.y0; y < g.y0 + g.h && !white; ++y) white = At(image, x, y) == Rgb{255, 255, 255};
  EXPECT_TRUE(white);
  // Stripes right of the title are untouched.
  const int textEnd = 2 + QFontMetrics(t.bar->CaptionFont()).horizontalAdvance(QStringLiteral("Skarven II")) + 2;
  const float s = (float)g.w * 0.00625f;
  // Starts at the first stripe that begins past the title. With 2.5 pixels a stripe and a title
  // ending at 80, that is stripe 33, at column 82.
  ExpectStripes(image, g, {0, 0, 128}, (int)((float)textEnd / s) + 1);
}

TEST(CaptionGradient, DeactivationRepaintsFromTheInactiveColourAtOnce) {
  TestDialog t;
  t.dialog.setPalette(CaptionPalette(QColor(0, 0, 128), QColor(128, 128, 128)));
  t.dialog.show();
  t.dialog.activateWindow();
  VELTRIX_TRY_VERIFY(t.bar->ShowsActive());
  // A second window is needed to take the activation away from the first.
  QDialog other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  VELTRIX_TRY_VERIFY(other.isActiveWindow());
  VELTRIX_TRY_VERIFY(!t.bar->ShowsActive());
  const QImage image = t.dialog.grab().toImage();
  ExpectStripes(image, t.bar->GradientGeometry(t.dialog.width()), {128, 128, 128});
  QDir().mkpath(QStringLiteral(VELTRIX_SCREENSHOT_DIR));
  image.save(QStringLiteral(VELTRIX_SCREENSHOT_DIR "/caption_inactive.png"));

  // Activating again must bring back the active stripes, so the inactive colour isn't kept from
  // the earlier painting.
  t.dialog.activateWindow();
  VELTRIX_TRY_VERIFY(t.bar->ShowsActive());
  ExpectStripes(t.dialog.grab().toImage(), t.bar->GradientGeometry(t.dialog.width()), {0, 0, 128});
}

TEST(CaptionGeometry, EachKindPlacesTheGradientAsItsCaptionNeeds) {
  for (CaptionKind kind : {CaptionKind::Standard, CaptionKind::Main, CaptionKind::Small}) {
    // The dialog is never shown here; the width is passed to GradientGeometry directly, so the
    // frame doesn't enter the sums.
    TestDialog t(500, kind, CCaptionPainter::CloseButton | CCaptionPainter::MinimizeButton);
    const CCaptionPainter::Metrics& m = t.bar->CaptionMetrics();
    const CCaptionPainter::Geometry g = t.bar->GradientGeometry(500);
    EXPECT_EQ(g.y0, m.cyEdge + 1);
    // The gradient's lower end is at captionHeight + 2 whatever the edge is, since a larger y0
    // shortens the height by as much.
    EXPECT_EQ(g.h, m.captionHeight + 2 - g.y0);
    switch (kind) {
      case CaptionKind::Standard:
        EXPECT_EQ(g.x0, m.cxEdge + 3);
        // Leaves one cxSize at the right. With cxEdge 2 and cxSize 18, x0 is 5 and the width 500 -
        // 18 - 4 - 5 = 473.
        EXPECT_EQ(g.w, 500 - m.cxSize - 4 - g.x0);
        EXPECT_EQ(g.textTop, m.cyEdge);
        break;
      case CaptionKind::Main:
        // The main kind also leaves cxSmIcon at the left, and three cxSize at the right although
        // only two buttons were asked for. With cxSmIcon 16 and the values above, x0 is 21 and the
        // width 422.
        EXPECT_EQ(g.x0, m.cxEdge + m.cxSmIcon + 3);
        EXPECT_EQ(g.w, 500 - 3 * m.cxSize - 3 - g.x0);
        EXPECT_EQ(g.textTop, m.cyEdge);
        break;
      case CaptionKind::Small:
        EXPECT_EQ(g.x0, m.cxEdge + 3);
        // No room is kept for buttons, so the gradient runs to 3 pixels from the right edge.
        EXPECT_EQ(g.w, 500 - 3 - g.x0);
        EXPECT_EQ(g.textTop, m.cyEdge - 1);
        EXPECT_EQ(t.bar->Buttons(), CCaptionPainter::NoButtons);  // a small caption has none
        break;
    }
  }
}

TEST(CaptionBar, MakesRoomForItselfAndTheFrame) {
  TestDialog t;
  // Holds before the first show, so the flag comes from Install.
  EXPECT_TRUE(t.dialog.windowFlags() & Qt::FramelessWindowHint);
  t.dialog.show();
  const CCaptionPainter::Metrics& m = t.bar->CaptionMetrics();
  EXPECT_EQ(t.corner->pos(), QPoint(m.frame, m.barHeight));
  // The frame is added on both sides but only once in height, at the bottom, since the bar takes
  // the top. With a frame of 3 and a bar of 22 the dialog becomes 426 by 125.
  EXPECT_EQ(t.dialog.size(), QSize(420 + 2 * m.frame, 100 + m.barHeight + m.frame));
  EXPECT_EQ(t.bar->geometry(), QRect(0, 0, t.dialog.width(), m.barHeight));
  // A second show moves nothing again.
  t.dialog.hide();
  t.dialog.show();
  // The offset must be applied once only; shifting on each show would push the controls further
  // down every time.
  EXPECT_EQ(t.corner->pos(), QPoint(m.frame, m.barHeight));
}

// A dialog that places its controls and fixes its size only when it is first shown.
class LateDialog : public QDialog {
 public:
  LateDialog() { button = new QPushButton(QStringLiteral("late"), this); }
  QPushButton* button;
  int shows = 0;

 protected:
  // Position and size are set here, after Install has run and before the base class handles the
  // event, so a bar that shifted the controls during Install would miss them.
  void showEvent(QShowEvent* event) override {
    ++shows;
    button->setGeometry(20, 0, 80, 24);
    setFixedSize(300, 90);
    QDialog::showEvent(event);
  }
};

TEST(CaptionBar, ControlsPlacedWhileShowingMoveToo) {
  LateDialog dialog;
  CCaptionPainter* bar = CCaptionPainter::Install(&dialog, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::Frames::Own);
  ASSERT_NE(bar, nullptr);
  dialog.show();
  const CCaptionPainter::Metrics& m = bar->CaptionMetrics();
  // Making room must not hide and show the dialog again, which would run its layout code twice.
  EXPECT_EQ(dialog.shows, 1);
  EXPECT_EQ(dialog.button->pos(), QPoint(20 + m.frame, m.barHeight));
  EXPECT_EQ(dialog.size(), QSize(300 + 2 * m.frame, 90 + m.barHeight + m.frame));
}

TEST(CaptionBar, ScreensOfEightBitsKeepTheWindowManagersCaption) {
  QDialog dialog;
  dialog.setFixedSize(300, 80);
  const Qt::WindowFlags flags = dialog.windowFlags();
  // The last argument is the colour depth. At 8 and 4 bits Install returns null and leaves flags
  // and size alone; at 16, below, the same dialog gets its bar.
  EXPECT_EQ(CCaptionPainter::Install(&dialog, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::Frames::Own, 8), nullptr);
  EXPECT_EQ(CCaptionPainter::Install(&dialog, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::Frames::Own, 4), nullptr);
  EXPECT_EQ(dialog.windowFlags(), flags);
  EXPECT_EQ(CCaptionPainter::Of(&dialog), nullptr);
  dialog.show();
  EXPECT_EQ(dialog.size(), QSize(300, 80));
  CCaptionPainter::Draw(&dialog);  // harmless without a bar
  EXPECT_NE(CCaptionPainter::Install(&dialog, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::Frames::Own, 16), nullptr);
}

TEST(CaptionBar, DraggingTheBarMovesTheWindow) {
  TestDialog t;
  t.dialog.move(100, 100);
  t.dialog.show();
  // The window manager may apply the move late, and the drag is measured from this position.
  VELTRIX_TRY_COMPARE(t.dialog.pos(), QPoint(100, 100));
  // The middle of the bar, away from the buttons at its right end.
  const QPoint grip(t.bar->width() / 2, t.bar->height() / 2);
  QTest::mousePress(t.bar, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(t.bar, grip + QPoint(30, 20));
  QTest::mouseRelease(t.bar, Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 20));
  VELTRIX_TRY_COMPARE(t.dialog.pos(), QPoint(130, 120));
}

TEST(CaptionBar, CloseButtonClosesAndMinimizeMinimizes) {
  TestDialog t(420, CaptionKind::Main, CCaptionPainter::CloseButton | CCaptionPainter::MinimizeButton);
  t.dialog.show();
  QTest::mouseClick(t.bar, Qt::LeftButton, Qt::NoModifier, t.bar->MinimizeButtonRect().center());
  VELTRIX_TRY_VERIFY(t.dialog.isMinimized());
  // The dialog must be restored first, so that the close button is clicked on a window that is up.
  t.dialog.showNormal();
  QTest::mouseClick(t.bar, Qt::LeftButton, Qt::NoModifier, t.bar->CloseButtonRect().center());
  EXPECT_FALSE(t.dialog.isVisible());
  EXPECT_EQ(t.dialog.result(), QDialog::Rejected);
}

TEST(CaptionBar, NativeFramesLeaveTheWindowManagersFrameAndCaption) {
  {
    // In a scope of its own, so this dialog is gone before the painted one is made for contrast.
    TestDialog t(420, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::Frames::Native);
    EXPECT_EQ(t.bar, nullptr);
    EXPECT_FALSE(t.dialog.windowFlags() & Qt::FramelessWindowHint);
    t.dialog.show();
    EXPECT_EQ(t.corner->pos(), QPoint(0, 0));  // the controls stay where the dialog put them
    EXPECT_EQ(t.dialog.size(), QSize(420, 100));
  }
  TestDialog painted;
  EXPECT_NE(painted.bar, nullptr);
}

// The bar reads no setting: the owner tells it, from the setting "Native frames" (any nonzero
// stored value counts as set).
TEST(CaptionBar, OwnersTellTheBarWhatTheSettingSays) {
  struct Case {
    int stored;
    CCaptionPainter::Frames frames;
  };
  // 7 shows that the stored number is taken as a flag and not compared with 1.
  for (const Case& c : {Case{1, CCaptionPainter::Frames::Native}, Case{0, CCaptionPainter::Frames::Own},
                        Case{7, CCaptionPainter::Frames::Native}}) {
    // Written before the About box below is built, since its bar is looked up straight after
    // construction, without a show.
    ASSERT_TRUE(WriteIntSetting(kSectionParameters, kNativeFramesKey, c.stored));
    EXPECT_EQ(CCaptionPainter::FramesFor(NativeFramesWanted()), c.frames) << c.stored;
    // The About box is one such owner.
    CAboutDlg about;
    // Both sides are truth values: the box must have no bar exactly when native frames are wanted.
    EXPECT_EQ(CCaptionPainter::Of(&about) == nullptr, c.frames == CCaptionPainter::Frames::Native) << c.stored;
  }
  // Leaves the stored setting at 0, so later code that reads it doesn't find the 7 of the last
  // round.
  ASSERT_TRUE(WriteIntSetting(kSectionParameters, kNativeFramesKey, 0));
}

TEST(CaptionBar, AWindowThatGrowsOffersMaximizeAndRestore) {
  QDialog dialog;
  // A minimum instead of a fixed size is what lets the window grow and makes the bar count it as
  // resizable.
  dialog.setMinimumSize(300, 120);
  dialog.resize(300, 120);
  auto* corner = new QPushButton(QStringLiteral("corner"), &dialog);
  corner->setGeometry(0, 0, 60, 20);
  CCaptionPainter* bar = CCaptionPainter::Install(
      &dialog, CaptionKind::Main,
      CCaptionPainter::CloseButton | CCaptionPainter::MinimizeButton | CCaptionPainter::MaximizeButton,
      CCaptionPainter::Frames::Own);
  ASSERT_NE(bar, nullptr);
  dialog.show();
  ASSERT_TRUE(bar->Resizable());
  const QMargins margins = bar->ContentMargins();
  EXPECT_EQ(corner->pos(), QPoint(margins.left(), margins.top()));
  // The minimum grows by the margins, so the content area can't be made smaller than the 300 by
  // 120 the dialog asked for.
  EXPECT_EQ(dialog.minimumSize(), QSize(300 + margins.left() + margins.right(), 120 + margins.top() + margins.bottom()));
  const QRect maximize = bar->MaximizeButtonRect();
  ASSERT_FALSE(maximize.isEmpty());
  // From left to right the order is minimize, maximize, close, with no overlap.
  EXPECT_LT(maximize.right(), bar->CloseButtonRect().left());
  EXPECT_GT(maximize.left(), bar->MinimizeButtonRect().right());
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, maximize.center());
  VELTRIX_TRY_VERIFY(dialog.isMaximized());
  // The rectangle is asked for again, because the bar is wider now and the button has moved with
  // its right end.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->MaximizeButtonRect().center());
  VELTRIX_TRY_VERIFY(!dialog.isMaximized());
  // A double click on the bar does the same.
  QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(60, bar->height() / 2));
  VELTRIX_TRY_VERIFY(dialog.isMaximized());

  // A dialog of fixed size has no maximize button.
  TestDialog fixed(420, CaptionKind::Main,
                   CCaptionPainter::CloseButton | CCaptionPainter::MinimizeButton | CCaptionPainter::MaximizeButton);
  fixed.dialog.show();
  // The button was asked for, but the fixed size overrides that and its rectangle is empty.
  EXPECT_TRUE(fixed.bar->MaximizeButtonRect().isEmpty());
}

TEST(CaptionBar, PressOnAButtonAndLeaveIt) {
  TestDialog t;
  t.dialog.show();
  const QPoint on = t.bar->CloseButtonRect().center();
  QTest::mousePress(t.bar, Qt::LeftButton, Qt::NoModifier, on);
  // Same height as the button but far to its left, so only the horizontal move takes the pointer
  // off it.
  QTest::mouseMove(t.bar, QPoint(40, on.y()));
  QTest::mouseRelease(t.bar, Qt::LeftButton, Qt::NoModifier, QPoint(40, on.y()));
  EXPECT_TRUE(t.dialog.isVisible());  // released elsewhere: no click
}

TEST(CaptionBar, EscapeStillRejects) {
  TestDialog t;
  t.dialog.show();
  t.dialog.activateWindow();
  // The painted caption must not get in the way of QDialog's own handling of Escape, which hides
  // the dialog with the result Rejected.
  QTest::keyClick(&t.dialog, Qt::Key_Escape);
  EXPECT_FALSE(t.dialog.isVisible());
  EXPECT_EQ(t.dialog.result(), QDialog::Rejected);
}

TEST(CaptionBar, ScreenshotOfTheLook) {
  TestDialog t(360, CaptionKind::Main, CCaptionPainter::CloseButton | CCaptionPainter::MinimizeButton);
  t.dialog.setPalette(CaptionPalette(QColor(0, 0, 128)));
  t.dialog.setWindowTitle(QStringLiteral("Skarven II"));
  auto* label = new QLabel(QStringLiteral("The caption bar of the main window kind."), &t.dialog);
  // Placed before showing, in coordinates without the caption; the bar moves it down with the
  // other controls.
  label->setGeometry(10, 40, 300, 20);
  t.dialog.show();
  t.dialog.activateWindow();
  VELTRIX_TRY_VERIFY(t.bar->ShowsActive());
  QDir().mkpath(QStringLiteral(VELTRIX_SCREENSHOT_DIR));
  // Unlike the inactive picture above, this one is checked, so an image that can't be written
  // fails the test.
  EXPECT_TRUE(t.dialog.grab().save(QStringLiteral(VELTRIX_SCREENSHOT_DIR "/caption_active.png")));
}

}  // namespace
