/*
 * Places a tip window from a screen rectangle and takes it down once the mouse moves off. ShowTip
 * works in two steps: on a hidden tip it only moves and shows the window, on a visible one it lays
 * out the text, paints, notes the mouse position and starts the timer. timerEvent compares the
 * mouse with that position; when it hides the tip it also disables it, and ShowTip then shows
 * nothing until SetTipEnabled(true).
 */
#include "controls/tip_window.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>

CTipWindow::CTipWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // The tip takes neither activation, mouse events nor focus, so the control beneath goes on
  // receiving them.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QStringLiteral("ComboboxTitleTip"));
}

bool CTipWindow::Create(QWidget* owner) {
  m_owner = owner;
  return true;
}

QPoint CTipWindow::CursorPos() const { return m_cursorSource ? m_cursorSource() : QCursor::pos(); }

void CTipWindow::ShowTip(const QRect& area, const QString& text, int offsetX, int offsetY) {
  const bool anyFocus = QApplication::focusWidget() != nullptr || QGuiApplication::focusWindow() != nullptr;
  if (!anyFocus || !m_bEnabled) {
    if (isVisible()) hide();
    return;
  }
  if (text.isEmpty()) {
    m_bEnabled = false;
    return;
  }
  m_strText = text + QStringLiteral("  ");
  // m_owner is a QPointer and turns null when the owner is destroyed.
  if (m_owner) setFont(m_owner->font());

  // The area in the tip's own coordinates, its height that of the wrapped text and its padding (at
  // most the area's).
  QRect client = area.translated(-pos());
  // QRect::bottom() is the last row inside, hence the 1.
  const int maxBottom = client.bottom() + 1;
  const QFontMetrics metrics(font());
  // For an area 200 wide the text wraps at 188; text 30 high makes 42 with its padding, cut to 40
  // if the area is only 40 high.
  const int textHeight = metrics.boundingRect(QRect(0, 0, std::max(1, client.width() - 2 * kPadding), 0),
                                              Qt::TextWordWrap, m_strText).height() + 2 * kPadding;
  client.setHeight(std::min(textHeight, maxBottom - client.top()));

  if (!isVisible()) {
    // Puts pos() on the area's corner, so that in the second call `client` starts at (0, 0).
    move(area.topLeft());
    show();
    raise();
    return;
  }
  m_rcArea = QRect(QPoint(0, 0), client.size());
  setGeometry(KeptOnScreen(
      QRect(area.topLeft() + QPoint(offsetX, offsetY), QSize(area.width() + 5, client.height() + 5))));
  repaint();
  m_ptAnchor = CursorPos();
  m_timer.start(kTimerMs, this);
}

// The screen the tip's place lies on: a tip that would leave it moves in; one that would run off
// the bottom goes above what it must not cover.
QRect CTipWindow::KeptOnScreen(QRect tip) const {
  const QScreen* screen = QGuiApplication::screenAt(tip.topLeft());
  if (!screen && !m_rcAvoid.isEmpty()) screen = QGuiApplication::screenAt(m_rcAvoid.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return tip;
  const QRect room = screen->availableGeometry();
  if (tip.bottom() > room.bottom()) {
    // With the avoided row at 1060, a tip 50 high and a screen starting at 0, there is room above:
    // the tip covers 1010 to 1059.
    if (!m_rcAvoid.isEmpty() && m_rcAvoid.top() - tip.height() >= room.top())
      tip.moveBottom(m_rcAvoid.top() - 1);
    else
      tip.moveBottom(room.bottom());
  }
  if (tip.right() > room.right()) tip.moveRight(room.right());
  // Left after right, and top last: a tip larger than the screen keeps its top-left corner
  // visible.
  if (tip.left() < room.left()) tip.moveLeft(room.left());
  if (tip.top() < room.top()) tip.moveTop(room.top());
  return tip;
}

void CTipWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect fill(m_rcArea.topLeft(), m_rcArea.bottomRight() + QPoint(4, 4));
  painter.fillRect(rect(), Background());
  painter.setPen(Foreground());
  painter.setFont(font());
  // Four pixels wider than the width ShowTip measured with, so the text needs no more lines than
  // were counted.
  painter.drawText(m_rcArea.adjusted(kPadding, kPadding, -kPadding + 4, -kPadding + 4), Qt::TextWordWrap,
                   m_strText);
  QPen dotted(Foreground());
  dotted.setStyle(Qt::DotLine);
  painter.setPen(dotted);
  painter.drawRect(QRect(fill.topLeft() + QPoint(1, 1), fill.bottomRight()).adjusted(0, 0, -1, -1));
  painter.setPen(Foreground());
  painter.drawRect(rect().adjusted(0, 0, -1, -1));  // the thin border
}

void CTipWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_timer.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  const QPoint cursor = CursorPos();
  // Each axis counts by itself: 6 pixels off still keeps the tip, 7 hides it.
  if (std::abs(cursor.x() - m_ptAnchor.x()) > kMoveTolerance ||
      std::abs(cursor.y() - m_ptAnchor.y()) > kMoveTolerance) {
    m_bEnabled = false;
    hide();
    m_timer.stop();
  }
}
