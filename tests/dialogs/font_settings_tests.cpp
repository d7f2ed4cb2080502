/*
 * Checks the trip of a font between QFont and the keys kept in the settings. The tests write keys,
 * read them back, and convert them in both directions with LogFontFromQFont and QFontFromLogFont.
 * Values that depend on the metrics of the installed face, such as line height and stretch, are
 * compared within a tolerance.
 */
#include "settings/dialogs/font_settings.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "../output/gui_test_support.h"

namespace {

class FontSettingsTest : public GuiTest {};

TEST_F(FontSettingsTest, NoFontStoredGivesTheWindowsOwnFont) {
  const QFont window(QStringLiteral("DejaVu Serif"), 11);
  EXPECT_EQ(ListFontFromSettings(window), window);
  // A face name without a height has no effect.
  WriteStringSetting(kSectionParameters, "FontName", "DejaVu Sans Mono");
  EXPECT_EQ(ListFontFromSettings(window), window);
}

TEST_F(FontSettingsTest, FontsSurviveTheTripThroughTheKeys) {
  struct Case {
    const char* family;
    int pixels;
    QFont::Weight weight;
    bool italic;
  };
  for (const Case& c : {Case{"DejaVu Sans", 12, QFont::Normal, false}, Case{"DejaVu Serif", 20, QFont::Bold, true},
                        Case{"DejaVu Sans Mono", 9, QFont::Light, false}}) {
    SCOPED_TRACE(c.family);
    QFont font(QString::fromLatin1(c.family));
    font.setPixelSize(c.pixels);
    font.setWeight(c.weight);
    font.setItalic(c.italic);
    WriteFontSettings(LogFontFromQFont(font));
    const QFont back = ListFontFromSettings(QFont());
    EXPECT_EQ(back.family(), font.family());
    EXPECT_EQ(back.pixelSize(), c.pixels);
    EXPECT_EQ(back.weight(), c.weight);
    EXPECT_EQ(back.italic(), c.italic);
    EXPECT_EQ(QFontInfo(back).fixedPitch(), QFontInfo(font).fixedPitch());
  }
}

TEST_F(FontSettingsTest, KeysAreStoredAsTheirLowBytes) {
  LogFontKeys keys;
  keys.height = -13;
  keys.weight = 400;
  // The keys from italic to quality exceed one byte here and are read back modulo 256: 0x101
  // becomes 1 and 0x1CC becomes 0xCC. The face name is cut from 40 to 31 characters.
  keys.italic = 0x101;
  keys.charSet = 0x1CC;
  keys.pitchAndFamily = 0x122;
  keys.quality = 0x104;
  keys.faceName = std::string(40, 'A');
  WriteFontSettings(keys);
  const LogFontKeys read = ReadFontSettings();
  EXPECT_EQ(read.italic, 1);
  EXPECT_EQ(read.charSet, 0xCC);
  EXPECT_EQ(read.pitchAndFamily, 0x22);
  EXPECT_EQ(read.quality, 4);
  EXPECT_EQ(read.faceName, std::string(31, 'A'));
}

TEST_F(FontSettingsTest, PositiveHeightIsTheCellHeight) {
  LogFontKeys keys;
  keys.height = 20;
  keys.faceName = "DejaVu Sans";
  const QFont font = QFontFromLogFont(keys);
  // A positive height covers ascent plus descent, so the pixel size may come out below 20; a
  // negative height is the pixel size itself, -20 giving 20.
  EXPECT_LE(font.pixelSize(), 20);
  EXPECT_NEAR(QFontMetrics(font).height(), 20, 2);
  keys.height = -20;
  EXPECT_EQ(QFontFromLogFont(keys).pixelSize(), 20);
}

TEST_F(FontSettingsTest, WidthStretchesTheFont) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(14);
  LogFontKeys keys = LogFontFromQFont(font);
  EXPECT_EQ(keys.width, 0);
  // The width key is an average character width, so twice the natural one means a stretch near 200
  // percent.
  keys.width = QFontMetrics(font).averageCharWidth() * 2;
  EXPECT_NEAR(QFontFromLogFont(keys).stretch(), 200, 5);
}

}  // namespace
