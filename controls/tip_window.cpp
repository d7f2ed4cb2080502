#include "controls/tip_window.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>

CTipWindow::CTipWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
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
  if (m_owner) setFont(m_owner->font());

  // The area in the tip's own coordinates, its height that of the wrapped text (at most the area's).
  QRect client = area.translated(-pos());
  const int maxBottom = client.bottom() + 1;
  const QFontMetrics metrics(font());
  const int textHeight =
      metrics.boundingRect(QRect(0, 0, client.width(), 0), Qt::TextWordWrap, m_strText).height();
  client.setHeight(std::min(textHeight, maxBottom - client.top()));

  if (!isVisible()) {
    move(area.topLeft());
    show();
    raise();
    return;
  }
  m_rcArea = QRect(QPoint(0, 0), client.size());
  setGeometry(QRect(area.topLeft() + QPoint(offsetX, offsetY), QSize(area.width() + 5, client.height() + 5)));
  repaint();
  m_ptAnchor = CursorPos();
  m_timer.start(kTimerMs, this);
}

void CTipWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect fill(m_rcArea.topLeft(), m_rcArea.bottomRight() + QPoint(4, 4));
  painter.fillRect(rect(), Background());
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.setFont(font());
  painter.drawText(QRect(m_rcArea.topLeft() + QPoint(2, 2), m_rcArea.bottomRight()), Qt::TextWordWrap,
                   m_strText);
  QPen dotted(palette().color(QPalette::ToolTipText));
  dotted.setStyle(Qt::DotLine);
  painter.setPen(dotted);
  painter.drawRect(QRect(fill.topLeft() + QPoint(1, 1), fill.bottomRight()).adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));  // the thin border
}

void CTipWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_timer.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  const QPoint cursor = CursorPos();
  if (std::abs(cursor.x() - m_ptAnchor.x()) > kMoveTolerance ||
      std::abs(cursor.y() - m_ptAnchor.y()) > kMoveTolerance) {
    m_bEnabled = false;
    hide();
    m_timer.stop();
  }
}
