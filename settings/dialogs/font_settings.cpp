/*
 * Carries the variant list's font between the settings store and Qt through one plain record,
 * LogFontKeys. A choice goes from QFont to the record and then to the "Parameters" section; on the
 * way back ListFontFromSettings reads the record and builds a QFont from it. A height of 0 is the
 * mark for "no font stored", so the code that fills a record from a QFont never produces it. The
 * return trip is approximate: character set, output precision and clip precision are stored but
 * not used when a QFont is built.
 */
#include "settings/dialogs/font_settings.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QList>
#include <algorithm>

#include "settings/settings_store.h"
#include "ui/text.h"

namespace {

// A LOGFONT face name has 32 places, one of them for the terminating zero.
constexpr size_t kMaxFaceName = 31;

// Values of the system's logical-font record.
constexpr int kDefaultCharset = 1;
constexpr int kRussianCharset = 204;
constexpr int kOutStringPrecis = 1;
constexpr int kOutStrokePrecis = 3;
constexpr int kClipStrokePrecis = 2;
constexpr int kDraftQuality = 1;
constexpr int kNonAntialiasedQuality = 3;
constexpr int kAntialiasedQuality = 4;
// Pitch sits in the low two bits and family in the high four of one value, so they are joined with
// OR: fixed and modern give 0x31, which is stored as 49.
constexpr int kFixedPitch = 1;
constexpr int kVariablePitch = 2;
constexpr int kFamilyDontCare = 0x00;
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilySwiss = 0x20;
constexpr int kFamilyModern = 0x30;
constexpr int kFamilyScript = 0x40;
constexpr int kFamilyDecorative = 0x50;

// A missing key reads as 0, so an empty store yields height 0 and with it "no font".
int Read(const char* key) { return ReadIntSetting(kSectionParameters, key, 0); }
void Write(const char* key, int value) { WriteIntSetting(kSectionParameters, key, value); }

}  // namespace

LogFontKeys ReadFontSettings() {
  LogFontKeys keys;
  keys.height = Read("FontHeight");
  keys.width = Read("FontWidth");
  keys.weight = Read("FontWeight");
  keys.italic = Read("FontItalic");
  keys.charSet = Read("FontCharSet");
  keys.outPrecision = Read("FontOut");
  keys.clipPrecision = Read("FontClip");
  keys.quality = Read("FontQualit");
  keys.pitchAndFamily = Read("FontFamily");
  keys.faceName = ReadStringSetting(kSectionParameters, "FontName", " ");
  // Windows-1251 has one byte per character, so the cut cannot split a letter.
  if (keys.faceName.size() > kMaxFaceName) keys.faceName.resize(kMaxFaceName);
  return keys;
}

void WriteFontSettings(const LogFontKeys& keys) {
  // Height, width and weight are written whole. A mask like the one on the byte-sized keys would
  // turn a height of -13 into 243 and lose the sign that tells character height from cell height.
  Write("FontHeight", keys.height);
  Write("FontWidth", keys.width);
  Write("FontWeight", keys.weight);
  Write("FontCharSet", keys.charSet & 0xFF);
  Write("FontFamily", keys.pitchAndFamily & 0xFF);
  WriteStringSetting(kSectionParameters, "FontName", keys.faceName.substr(0, kMaxFaceName));
  Write("FontOut", keys.outPrecision & 0xFF);
  Write("FontClip", keys.clipPrecision & 0xFF);
  Write("FontQualit", keys.quality & 0xFF);
  Write("FontItalic", keys.italic & 0xFF);
}

LogFontKeys LogFontFromQFont(const QFont& font) {
  const QFontInfo info(font);
  LogFontKeys keys;
  // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize() is -1. The
  // lower bound of 1 keeps the result away from 0, which would read back as no font.
  keys.height = -std::max(1, info.pixelSize());  // negative: the character height without leading
  const int stretch = font.stretch();
  // Only a stretched font stores a width; 0 lets the reader keep the natural one. QFont reports 0
  // when no stretch was asked for and 100 for the unstretched face.
  keys.width = stretch == 0 || stretch == 100 ? 0 : QFontMetrics(font).averageCharWidth();
  keys.weight = font.weight();
  keys.italic = font.italic() ? 1 : 0;
  const QString family = font.family();
  keys.charSet = QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic) ? kRussianCharset
                                                                                          : kDefaultCharset;
  const bool scalable = QFontDatabase::isScalable(family, QFontDatabase::styleString(font));
  keys.outPrecision = scalable ? kOutStrokePrecis : kOutStringPrecis;
  keys.clipPrecision = kClipStrokePrecis;
  // NoAntialias is tested first and wins if both flags are set. Draft quality stands for "no
  // preference", and QFontFromLogFont sets no strategy for it.
  keys.quality = (font.styleStrategy() & QFont::NoAntialias)       ? kNonAntialiasedQuality
                 : (font.styleStrategy() & QFont::PreferAntialias) ? kAntialiasedQuality
                                                                   : kDraftQuality;
  const bool fixed = info.fixedPitch();
  int familyBits = fixed ? kFamilyModern : kFamilyDontCare;
  // The style hint overrides the family guessed from the pitch but leaves the pitch bits alone: a
  // proportional serif font gives 0x10 | 2 = 0x12.
  switch (font.styleHint()) {
    case QFont::Serif: familyBits = kFamilyRoman; break;
    case QFont::SansSerif: familyBits = kFamilySwiss; break;
    case QFont::TypeWriter:
    case QFont::Monospace: familyBits = kFamilyModern; break;
    case QFont::Cursive: familyBits = kFamilyScript; break;
    case QFont::Decorative:
    case QFont::Fantasy: familyBits = kFamilyDecorative; break;
    default: break;
  }
  keys.pitchAndFamily = familyBits | (fixed ? kFixedPitch : kVariablePitch);
  keys.faceName = ToCp1251(family);
  if (keys.faceName.size() > kMaxFaceName) keys.faceName.resize(kMaxFaceName);
  return keys;
}

// Size, weight, slant and strategy are set before the stretch, because the stretch is computed
// from the average character width of the font as built so far.
QFont QFontFromLogFont(const LogFontKeys& keys) {
  QFont font(FromCp1251(keys.faceName).trimmed());
  // 0x31 splits into family 0x30, which gives TypeWriter, and pitch 1, which is fixed. Hints that
  // share a family merge here: Monospace comes back as TypeWriter and Fantasy as Decorative.
  switch (keys.pitchAndFamily & 0xF0) {
    case kFamilyRoman: font.setStyleHint(QFont::Serif); break;
    case kFamilySwiss: font.setStyleHint(QFont::SansSerif); break;
    case kFamilyModern: font.setStyleHint(QFont::TypeWriter); break;
    case kFamilyScript: font.setStyleHint(QFont::Cursive); break;
    case kFamilyDecorative: font.setStyleHint(QFont::Decorative); break;
    default: break;
  }
  if ((keys.pitchAndFamily & 0x03) == kFixedPitch) font.setFixedPitch(true);
  if (keys.height < 0) {
    font.setPixelSize(-keys.height);
  } else if (keys.height > 0) {
    // A positive height is the whole cell: scale the character height to it.
    font.setPixelSize(keys.height);
    // With a height of 20 the font is first tried at 20 pixels; if its cell then measures 25, the
    // size becomes 20 * 20 / 25 = 16.
    const int cell = QFontMetrics(font).height();
    if (cell > 0) font.setPixelSize(std::max(1, keys.height * keys.height / cell));
  }
  if (keys.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(keys.weight, 1, 1000)));
  font.setItalic(keys.italic != 0);
  if (keys.quality == kNonAntialiasedQuality) font.setStyleStrategy(QFont::NoAntialias);
  if (keys.quality == kAntialiasedQuality) font.setStyleStrategy(QFont::PreferAntialias);
  if (keys.width > 0) {
    // The stretch is a percentage of the natural width: a stored 12 over a natural 8 gives 150.
    // The clamp keeps it within the 1 to 4000 that QFont accepts.
    const int natural = QFontMetrics(font).averageCharWidth();
    if (natural > 0) font.setStretch(std::clamp(keys.width * 100 / natural, 1, 4000));
  }
  return font;
}

QFont ListFontFromSettings(const QFont& windowFont) {
  const LogFontKeys keys = ReadFontSettings();
  if (keys.height == 0) return windowFont;
  return QFontFromLogFont(keys);
}
