// Dialog template geometry in pixels: one unit across is a quarter of the dialog font's average
// character width, one unit down an eighth of its character height.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  // From given base units (average character width and height in pixels).
  DialogUnits(int baseWidth, int baseHeight) : m_baseX(baseWidth), m_baseY(baseHeight) {}

  int X(int units) const;  // horizontal position or width
  int Y(int units) const;  // vertical position or height
  QRect Rect(int x, int y, int cx, int cy) const;
  QSize Size(int cx, int cy) const;
  int BaseWidth() const { return m_baseX; }
  int BaseHeight() const { return m_baseY; }

 private:
  int m_baseX;
  int m_baseY;
};

// The font that dialog templates are measured in: the desktop's dialog font.
QFont DialogFont();

// Places `child` at the template rectangle (x, y, cx, cy), shifted down by `top` pixels.
void PlaceAt(QWidget* child, const DialogUnits& units, int x, int y, int cx, int cy, int top = 0);
