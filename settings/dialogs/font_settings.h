// The variant list's font as the ten font keys of "Parameters" store it (a LOGFONT-like record),
// and its mapping to and from QFont.
#pragma once

#include <QFont>
#include <string>

struct LogFontKeys {
  int height = 0;          // "FontHeight": < 0 character height in pixels, > 0 cell height, 0 none
  int width = 0;           // "FontWidth": average character width, 0 natural
  int weight = 0;          // "FontWeight": 400 normal, 700 bold
  int italic = 0;          // "FontItalic"
  int charSet = 0;         // "FontCharSet": 204 Russian, 1 default
  int outPrecision = 0;    // "FontOut"
  int clipPrecision = 0;   // "FontClip"
  int quality = 0;         // "FontQualit"
  int pitchAndFamily = 0;  // "FontFamily"
  std::string faceName = " ";  // "FontName", Windows-1251, at most 31 characters
};

LogFontKeys ReadFontSettings();
// Writes the keys in the order the setup dialog uses, each byte-sized one as its low byte.
void WriteFontSettings(const LogFontKeys& keys);

LogFontKeys LogFontFromQFont(const QFont& font);
QFont QFontFromLogFont(const LogFontKeys& keys);

// The variant list's font: the stored font, or `windowFont` when "FontHeight" is 0.
QFont ListFontFromSettings(const QFont& windowFont);
