/*
 * Draws a drop-down box in three looks and works out which one applies by polling. The mouse
 * handlers only note where the pointer is and whether the left button went down, then start a
 * short timer. Each timer event ends in Tick, which turns those notes into a look and takes or
 * gives up the hot flag shared by the boxes; paintEvent then draws from the look. Opening the list
 * replaces the style's placement, and closing it resets the look and restarts the timer.
 */
#include "controls/flat_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>

#include "controls/frame_3d.h"

namespace {

bool g_bHot = false;  // shared by every box
constexpr int kTickMs = 10;

}  // namespace

CFlatCombo::CFlatCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // Without tracking, move events arrive only while a button is held.
  setMouseTracking(true);
}

CFlatCombo::~CFlatCombo() { ReleaseHot(); }

bool CFlatCombo::HotFlag() { return g_bHot; }

void CFlatCombo::showPopup() {
  // The base class goes first: the popup must be shown and laid out before its height and viewport
  // can be measured below.
  QComboBox::showPopup();
  QWidget* popup = view() ? view()->window() : nullptr;
  // A view without a popup window of its own would otherwise have the whole dialog moved.
  if (!popup || popup == window()) return;
  const QScreen* box = screen();
  const QRect room = box ? box->availableGeometry() : QRect(QPoint(0, 0), QSize(100000, 100000));
  const QPoint below = mapToGlobal(QPoint(0, height()));
  const QPoint above = mapToGlobal(QPoint(0, 0));
  // An empty list hints -1, so the height is kept at 1 or more; row 0 stands for all rows.
  const int rowHeight = std::max(1, view()->sizeHintForRow(0));
  // The template's open height: at most as many rows as fit into it, and no more than there are.
  const int rows = std::min(count(), maxVisibleItems());
  // What the popup needs besides its rows, such as borders.
  const int frame = popup->height() - view()->viewport()->height();
  int wanted = rows * rowHeight + std::max(0, frame);
  // QRect::bottom() is the last row inside, hence the + 1. Example: 5 rows of 16 and a frame of 2
  // want 82; with 60 below and 300 above, the list goes above at full height, but with 60 below
  // and 40 above it stays below, cut to 60.
  const int roomBelow = room.bottom() + 1 - below.y(), roomAbove = above.y() - room.top();
  QRect placed(below, QSize(std::max(popup->width(), width()), wanted));
  if (wanted > roomBelow && roomAbove > roomBelow) {
    wanted = std::min(wanted, roomAbove);
    placed = QRect(QPoint(above.x(), above.y() - wanted), QSize(placed.width(), wanted));
  } else {
    placed.setHeight(std::min(wanted, roomBelow));
  }
  // The left edge is corrected last, so a list wider than the screen still shows where its entries
  // begin.
  if (placed.right() > room.right()) placed.moveRight(room.right());
  if (placed.left() < room.left()) placed.moveLeft(room.left());
  popup->setGeometry(placed);
  // Scrolling waits for the final height, which decides what is visible.
  if (currentIndex() >= 0) view()->scrollTo(view()->model()->index(currentIndex(), modelColumn()));
}

void CFlatCombo::ReleaseHot() {
  m_timer.stop();
  // Only a raised box clears the flag: a pressed one gave it up in Tick, so a flag set now is
  // another box's.
  if (m_look == Look::Raised) g_bHot = false;
  m_look = Look::Flat;
  m_bInside = false;
}

void CFlatCombo::hideEvent(QHideEvent* event) {
  QComboBox::hideEvent(event);
  ReleaseHot();
}

int CFlatCombo::ItemData(int index) const {
  if (index < 0 || index >= count()) return -2;
  bool ok = false;
  // Data that does not convert to int also gives -2, keeping it apart from a real -1.
  const int value = itemData(index).toInt(&ok);
  return ok ? value : -2;
}

int CFlatCombo::FindPrefix(const QString& prefix) const {
  for (int i = 0; i < count(); ++i)
    if (itemText(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
  return -1;
}

bool CFlatCombo::CursorInside() const {
  return m_bInside;
}

void CFlatCombo::Show(Look look) {
  if (look == m_look) return;
  m_look = look;
  update();
}

// The timer's tick, as often as the mouse may leave: left button down shows pressed, the mouse inside
// raises the box unless another box holds the hot flag, the mouse outside lets it go.
void CFlatCombo::Tick() {
  // Both tests are needed: the member tells that the press began on this box, the application that
  // the button is still down.
  const bool leftDown = m_bLButtonDown && (QApplication::mouseButtons() & Qt::LeftButton);
  if (leftDown) {
    m_timer.stop();
    if (g_bHot) {
      Show(Look::Pressed);
      g_bHot = false;
    }
  } else if (CursorInside()) {
    // The timer keeps running here, so a box that finds the flag taken rises on a later tick once
    // it is free.
    if (!g_bHot) {
      g_bHot = true;
      Show(Look::Raised);
    }
  } else {
    m_timer.stop();
    if (g_bHot) {
      Show(Look::Flat);
      g_bHot = false;
    } else if (m_look != Look::Flat) {
      Show(Look::Flat);
    }
  }
}

void CFlatCombo::mouseMoveEvent(QMouseEvent* event) {
  QComboBox::mouseMoveEvent(event);
  // While a button is held, moves also arrive from outside the box, so the position is tested.
  m_bInside = rect().contains(event->position().toPoint());
  if (isEnabled()) m_timer.start(kTickMs, this);
}

void CFlatCombo::enterEvent(QEnterEvent* event) {
  QComboBox::enterEvent(event);
  m_bInside = true;
  if (isEnabled()) m_timer.start(kTickMs, this);
}

void CFlatCombo::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  m_bInside = false;
  // One more tick is needed to flatten the box; one already flat with no timer running needs none.
  if (m_timer.isActive() || m_look != Look::Flat) m_timer.start(kTickMs, this);
}

void CFlatCombo::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_bLButtonDown = true;
  QComboBox::mousePressEvent(event);
}

void CFlatCombo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_bLButtonDown = false;
  QComboBox::mouseReleaseEvent(event);
  update();
}

void CFlatCombo::hidePopup() {
  QComboBox::hidePopup();
  // The release that closed the list went to the list, not to the box.
  m_bLButtonDown = false;
  // The open list may have kept enter and leave events from the box, so the pointer is asked for
  // afresh.
  m_bInside = underMouse();
  if (m_look == Look::Raised) g_bHot = false;  // the flag goes with the raised look
  Show(Look::Flat);
  // If the pointer is still over the box, the next tick raises it again.
  if (isEnabled() && isVisible()) m_timer.start(kTickMs, this);
}

void CFlatCombo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_timer.timerId()) Tick();
  else QComboBox::timerEvent(event);
}

void CFlatCombo::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    // A pending tick could otherwise raise the disabled box.
    m_timer.stop();
    if (m_look != Look::Flat && g_bHot) g_bHot = false;
    m_look = Look::Flat;
    update();
  }
}

void CFlatCombo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor face = pal.color(QPalette::Button);
  const QColor highlight = pal.color(QPalette::Light);
  const QColor shadow = pal.color(QPalette::Dark);
  const bool enabled = isEnabled();
  // For a width of 100, the field spans x 2 to 81 and the button 82 to 97, leaving a two-pixel
  // border for the frames.
  const QRect r = rect();

  // The field with the current entry.
  const QRect field = r.adjusted(2, 2, -2 - kButtonWidth, -2);
  const bool selected = hasFocus() && enabled;
  p.fillRect(field, enabled ? pal.color(QPalette::Base) : face);
  const QRect textRect = field.adjusted(2, 0, -1, 0);
  if (selected) p.fillRect(field.adjusted(1, 1, -1, -1), pal.color(QPalette::Highlight));
  p.setPen(!enabled ? pal.color(QPalette::Disabled, QPalette::Text)
                    : selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));

  // The drop button with its arrow.
  QRect button(r.right() - 1 - kButtonWidth, r.top() + 2, kButtonWidth, r.height() - 4);
  p.fillRect(button, face);
  const int shift = m_look == Look::Pressed && enabled ? 1 : 0;
  const QPoint c = button.center() + QPoint(shift + 1, shift + 1);
  p.setPen(Qt::NoPen);
  p.setBrush(enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::ButtonText));
  const QPoint arrow[3] = {c + QPoint(-4, -2), c + QPoint(3, -2), c + QPoint(0, 2)};
  p.drawPolygon(arrow, 3);
  p.setBrush(Qt::NoBrush);

  // 1: the outer frame; 2: one pixel in; 3: two frames in face colour over the button.
  if (m_look == Look::Flat || !enabled) DrawFrame3d(p, r, face, face);
  else DrawFrame3d(p, r, shadow, highlight);
  DrawFrame3d(p, r.adjusted(1, 1, -1, -1), enabled ? face : highlight, enabled ? face : highlight);
  DrawFrame3d(p, button, face, face);
  DrawFrame3d(p, button.adjusted(1, 1, -1, -1), face, face);

  // 4: the button's own look, on the button one pixel taller each way.
  if (!enabled) return;
  // The extra row above and below lies over the inner frame drawn before, so this must come after
  // it.
  const QRect b = button.adjusted(0, -1, 0, 1);
  switch (m_look) {
    case Look::Flat:
      DrawFrame3d(p, b, highlight, highlight);
      // Starting one pixel further left makes the left line two pixels thick.
      DrawFrame3d(p, b.adjusted(-1, 0, 0, 0), highlight, highlight);
      break;
    case Look::Raised:
      DrawFrame3d(p, b, highlight, shadow);
      break;
    case Look::Pressed:
      // Swapped colours make the button look sunken, and the offset matches the arrow's shift.
      DrawFrame3d(p, b.translated(1, 1), shadow, highlight);
      break;
  }
}
