// The one-pixel 3D frame the program's own controls paint themselves with.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>

// `topLeft` along the top and left edges, `bottomRight` along the bottom and right ones.
inline void DrawFrame3d(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// The keyboard focus on a control the program paints itself: a solid frame in the selection colour
// inside the edge, plain enough to follow Tab at a glance (the style's dotted mark is hard to see).
inline void DrawFocusMark(QPainter& p, const QRect& r, const QPalette& pal) {
  p.save();
  p.setPen(QPen(pal.color(QPalette::Highlight), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(2, 2, -3, -3));
  p.restore();
}
