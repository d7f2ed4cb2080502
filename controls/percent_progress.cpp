/*
 * Draws a bar as wide as the position's share of the range, with a text across it. SetPos compares
 * the new filled width in pixels with the remembered one and repaints at once when they differ; a
 * resize makes the remembered one void. paintEvent works everything out again from position and
 * range.
 */
#include "controls/percent_progress.h"

#include <QPainter>
#include <QPalette>

CPercentProgress::CPercentProgress(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted by paintEvent; nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPercentProgress::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
}

// Truncates: position 33 of 0 to 100 on a width of 250 gives 82. An empty or reversed range gives
// 0 and avoids the division by zero.
int CPercentProgress::FilledWidth() const {
  if (m_nLower >= m_nUpper) return 0;
  return static_cast<int>(static_cast<double>(m_nPos - m_nLower) / (m_nUpper - m_nLower) * width());
}

int CPercentProgress::SetPos(int position) {
  const int previous = m_nPos;
  m_nPos = position;
  const int filled = FilledWidth();
  // On a width of 50, going from 10 to 11 percent stays at 5 pixels and paints nothing.
  if (filled != m_nDrawnWidth) {
    m_nDrawnWidth = filled;
    repaint();
  }
  return previous;
}

void CPercentProgress::SetWindowText(const QString& caption) {
  if (caption == m_strCaption) return;
  m_strCaption = caption;
  repaint();
}

int CPercentProgress::GetWindowText(QString& out, int max) const {
  // A negative `max` counts as 0.
  out = m_strCaption.left(std::max(0, max));
  return static_cast<int>(std::min<qsizetype>(std::max(0, max), m_strCaption.size()));
}

void CPercentProgress::SetShowText(bool show) {
  m_bShowText = show;
  update();
}

void CPercentProgress::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No position within the range yields -1, so the next SetPos repaints.
  m_nDrawnWidth = -1;
}

void CPercentProgress::paintEvent(QPaintEvent*) {
  if (m_nLower >= m_nUpper) return;
  const double fraction = static_cast<double>(m_nPos - m_nLower) / (m_nUpper - m_nLower);
  const QRect client = rect();
  const int filled = static_cast<int>(client.width() * fraction);
  const QRect bar(client.left(), client.top(), filled, client.height());
  const QRect rest(client.left() + filled, client.top(), client.width() - filled, client.height());

  QPainter painter(this);  // the widget is double-buffered: no flicker
  painter.fillRect(bar, BarColour());
  painter.fillRect(rest, BackgroundColour());
  if (!m_bShowText) return;
  const QString text = m_strCaption.isEmpty()
                           ? QStringLiteral("%1%").arg(static_cast<int>(fraction * 100))
                           : m_strCaption;
  painter.setFont(font());
  // The same text is drawn twice in the same place, clipped to the bar and then to the rest, so a
  // letter on the edge changes colour in its middle.
  painter.setClipRect(bar);
  painter.setPen(TextOnBarColour());
  painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
  painter.setClipRect(rest);
  painter.setPen(TextOnBackgroundColour());
  painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
}
