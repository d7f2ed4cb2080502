/*
 * Checks the turning of dialog template units into pixels: a horizontal unit is a quarter of the
 * base width, a vertical one an eighth of the base height, rounded to the nearest pixel. Fixed
 * base sizes give exact numbers; the sizes taken from a font are checked against QFontMetrics.
 */
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

#include "ui/dialog_units.h"

namespace {

TEST(DialogUnits, QuarterCharacterAcrossEighthDown) {
  const DialogUnits units(6, 13);  // the classic 8-point dialog font
  EXPECT_EQ(units.X(4), 6);
  EXPECT_EQ(units.Y(8), 13);
  EXPECT_EQ(units.X(404), 606);
  EXPECT_EQ(units.Y(213), 346);  // 213 * 13 / 8 = 346.1
  // 33 * 6 / 4 = 49.5 gives 50, and 17 * 13 / 8 = 27.6 gives 28.
  EXPECT_EQ(units.Rect(4, 165, 33, 17), QRect(6, 268, 50, 28));
  EXPECT_EQ(units.Size(404, 213), QSize(606, 346));
}

TEST(DialogUnits, AdjacentRectanglesShareTheirEdge) {
  const DialogUnits units(7, 17);
  // The main window's Recode (4,165 33x17) and Stop (37,165 18x17) buttons touch in the template and on
  // the screen.
  EXPECT_EQ(units.Rect(4, 165, 33, 17).right() + 1, units.Rect(37, 165, 18, 17).left());
}

TEST(DialogUnits, BaseUnitsComeFromTheFont) {
  const QFont font = DialogFont();
  const DialogUnits units(font);
  const QFontMetrics metrics(font);
  EXPECT_EQ(units.BaseHeight(), metrics.height());
  const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_NEAR(units.BaseWidth(), letters / 52.0, 1.0);
}

TEST(DialogUnits, PlaceAtPutsAChildAtItsTemplateRectangle) {
  QWidget parent;
  auto* child = new QLabel(&parent);
  const DialogUnits units(6, 13);
  PlaceAt(child, units, 229, 164, 54, 12, 30);
  // The last argument moves the child down by 30 pixels after the conversion.
  EXPECT_EQ(child->geometry(), units.Rect(229, 164, 54, 12).translated(0, 30));
}

}  // namespace
