#include "ui/dialog_units.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace {

// Rounded a * b / c, as the template conversion does it.
int MulDiv(int a, int b, int c) { return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c); }

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width of the 52 Latin letters, rounded, as the system measures a dialog font.
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  m_baseX = std::max(1, (width / 26 + 1) / 2);
  m_baseY = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const { return MulDiv(units, m_baseX, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, m_baseY, 8); }

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const {
  const int left = X(x), top = Y(y);
  return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

QSize DialogUnits::Size(int cx, int cy) const { return QSize(X(cx), Y(cy)); }

QFont DialogFont() { return QApplication::font("QDialog"); }

void PlaceAt(QWidget* child, const DialogUnits& units, int x, int y, int cx, int cy, int top) {
  child->setGeometry(units.Rect(x, y, cx, cy).translated(0, top));
}
