/*
 * Checks the percent bar by its pixels and by the number of its paint events. The fixture shows a
 * control 200 pixels wide in fixed colours, so a position turns into a pixel column by simple
 * arithmetic. Render draws the control over an image filled with a colour it does not use, which
 * tells untouched pixels from painted ones. The palette test stands apart from the fixture,
 * because there the colours must not be set beforehand.
 */
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/percent_progress.h"

namespace {

// Counts its paints; everything else is the real control.
class CountingProgress : public CPercentProgress {
 public:
  // Render raises this as well as the window's own repaints, so a test reads it just before the
  // step it measures.
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    CPercentProgress::paintEvent(event);
  }
};

// DrawChildren without DrawWindowBackground keeps Qt from painting the widget's background first,
// which would hide the fill.
QImage Render(QWidget& widget, const QColor& fill) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(fill);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

class PercentProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    progress.resize(200, 20);
    progress.SetBarColour(Qt::blue);
    progress.SetBackgroundColour(Qt::white);
    progress.SetTextColours(Qt::black, Qt::yellow);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    QCoreApplication::processEvents();
  }
  CountingProgress progress;
};

TEST_F(PercentProgress, EmptyRangePaintsNothingAtAll) {
  progress.SetRange(0, 0);
  progress.SetPos(0);
  const QImage image = Render(progress, Qt::magenta);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::magenta)) << x << "," << y;
}

// 250 of 1000 on 200 pixels is 50 pixels: columns 0 to 49 are bar and column 50 is the first of
// the background. The text is off so that no glyph crosses the sampled row.
TEST_F(PercentProgress, BarCoversTheFractionAndTheRestIsBackground) {
  progress.SetRange(0, 1000);
  progress.SetShowText(false);
  progress.SetPos(250);
  const QImage image = Render(progress, Qt::magenta);
  EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(49, 10), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(199, 10), QColor(Qt::white));
}

TEST_F(PercentProgress, TextInvertsWhereTheBarCoversIt) {
  progress.SetRange(0, 100);
  progress.SetPos(50);
  const QImage image = Render(progress, Qt::magenta);
  // The centred "50%": yellow text on the bar's half, black on the background's half.
  bool yellowOnBar = false, blackOnBackground = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Ranges instead of exact colours, since smoothed glyph edges blend with what lies under
      // them. At 50 of 100 the bar ends at column 100, which splits the two checks.
      if (x < 100 && c.red() > 200 && c.green() > 200 && c.blue() < 100) yellowOnBar = true;
      if (x >= 100 && c.red() < 60 && c.green() < 60 && c.blue() < 60) blackOnBackground = true;
      if (x < 100) {
        ASSERT_NE(c, QColor(Qt::white)) << "background colour on the bar at " << x << "," << y;
      }
    }
  EXPECT_TRUE(yellowOnBar);
  EXPECT_TRUE(blackOnBackground);
}

TEST_F(PercentProgress, NoRepaintForAChangeUnderOnePixel) {
  progress.SetRange(0, 1000);  // 200 pixels: one pixel is 5 positions
  progress.SetPos(100);        // 20 pixels
  const int after = progress.paints;
  EXPECT_EQ(progress.DrawnWidth(), 20);
  progress.SetPos(104);  // 20.8 pixels: the same width
  QCoreApplication::processEvents();
  EXPECT_EQ(progress.paints, after);
  // The returned 104 is the previous position, so the step that was not painted was stored all the
  // same. 105 * 200 / 1000 gives 21 pixels.
  EXPECT_EQ(progress.SetPos(105), 104);  // 21 pixels: repainted at once
  // No events are processed since SetPos, so the extra paint must have happened inside that call.
  EXPECT_EQ(progress.paints, after + 1);
  EXPECT_EQ(progress.DrawnWidth(), 21);
  EXPECT_EQ(progress.GetPos(), 105);
}

TEST_F(PercentProgress, CaptionReplacesThePercentageAndTheSameTextDoesNotRepaint) {
  progress.SetRange(0, 100);
  progress.SetPos(0);
  // At position 0 the bar has no width, so the two images can differ only in their text.
  const QImage percent = Render(progress, Qt::magenta);
  progress.SetWindowText("Working");
  const int after = progress.paints;
  EXPECT_NE(Render(progress, Qt::magenta), percent);
  // The Render above has painted too, so the count is taken again before the same text is set a
  // second time.
  const int rendered = progress.paints;
  progress.SetWindowText("Working");
  EXPECT_EQ(progress.paints, rendered);
  EXPECT_GT(after, 0);
  QString out;
  // The result is the number of characters delivered: cut to 4 by the limit, or all 7 of "Working"
  // when the limit is larger.
  EXPECT_EQ(progress.GetWindowText(out, 4), 4);
  EXPECT_EQ(out, "Work");
  EXPECT_EQ(progress.GetWindowText(out, 50), 7);
}

// The 20 pixels drawn for 10 of 100 would be wrong at a width of 300, where the same position
// takes 30. The width reads -1 even after the pending events have run.
TEST_F(PercentProgress, ResizeForgetsTheDrawnWidth) {
  progress.SetRange(0, 100);
  progress.SetPos(10);
  EXPECT_EQ(progress.DrawnWidth(), 20);
  progress.resize(300, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(progress.DrawnWidth(), -1);
}

TEST(PercentProgressPalette, ColoursNeverSetFollowTheDarkPaletteOfTheTheme) {
  CPercentProgress progress;
  QPalette dark = progress.palette();
  dark.setColor(QPalette::Highlight, QColor(30, 90, 160));
  dark.setColor(QPalette::HighlightedText, QColor(250, 250, 250));
  dark.setColor(QPalette::Base, QColor(35, 35, 38));
  progress.resize(200, 20);
  progress.SetRange(0, 100);
  progress.SetShowText(false);
  progress.setPalette(dark);  // as a theme change after the bar exists
  progress.SetPos(50);
  const QImage image = progress.grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 10), QColor(30, 90, 160));    // the bar
  EXPECT_EQ(image.pixelColor(190, 10), QColor(35, 35, 38));    // the rest: dark, not white
  EXPECT_EQ(progress.TextOnBarColour(), QColor(250, 250, 250));
  // Once set explicitly, the bar colour wins over later palettes: the green highlight must not
  // replace the red.
  progress.SetBarColour(Qt::red);  // a colour set by its owner stays
  dark.setColor(QPalette::Highlight, Qt::green);
  progress.setPalette(dark);
  EXPECT_EQ(progress.BarColour(), QColor(Qt::red));
}

}  // namespace
