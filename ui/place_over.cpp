/*
 * Centres a window over its owner's top-level window, then shifts it into the screen's available
 * area.
 */
#include "ui/place_over.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint PlaceOver(const QWidget* window, const QWidget* owner) {
  const QWidget* top = owner->window();
  const QRect over = top->geometry();
  QPoint at = over.center() - QPoint(window->width() / 2, window->height() / 2);
  if (const QScreen* screen = top->screen()) {
    const QRect room = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1; the inner max keeps the clamp's bounds in
    // order when the window is wider than the room.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - window->width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - window->height())));
  }
  return at;
}

bool MoveOver(QWidget* window, const QWidget* owner) {
  if (!owner || !owner->window()->isVisible()) return false;
  window->move(PlaceOver(window, owner));
  return true;
}
