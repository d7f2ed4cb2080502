// A small always-on-top popup that shows a word-wrapped text near the mouse (or beside a row) and hides
// itself once the mouse has moved more than 6 pixels away from where it was when the tip was painted.
// It stays inside the screen, pads its text, and paints in the palette's tooltip colours.
#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class CTipWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMoveTolerance = 6;  // pixels the mouse may move before the tip hides
  static constexpr int kTimerMs = 100;
  static constexpr int kPadding = 6;  // pixels between the border and the text

  CTipWindow();
  // Remembers the window whose font the tip uses.
  bool Create(QWidget* owner);

  // `area` in screen coordinates. The first call shows the tip at the area's top-left corner; the
  // second, with the same arguments, sizes, moves it by the offset and paints it.
  void ShowTip(const QRect& area, const QString& text, int offsetX, int offsetY);

  bool IsTipEnabled() const { return m_bEnabled; }
  void SetTipEnabled(bool enabled) { m_bEnabled = enabled; }
  QPoint Anchor() const { return m_ptAnchor; }
  QString Text() const { return m_strText; }
  // Where the mouse is: QCursor::pos() unless another source is given.
  void SetCursorSource(std::function<QPoint()> source) { m_cursorSource = std::move(source); }
  // A screen rectangle the tip must not cover when it has to move to stay on screen (the row or the
  // pointer it belongs to): a tip that would run off the bottom goes above it instead. Empty: none.
  void SetAvoidRect(const QRect& avoid) { m_rcAvoid = avoid; }

  // The tooltip colours of the palette.
  QColor Background() const { return palette().color(QPalette::ToolTipBase); }
  QColor Foreground() const { return palette().color(QPalette::ToolTipText); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QPoint CursorPos() const;
  QRect KeptOnScreen(QRect tip) const;

  bool m_bEnabled = true;
  QBasicTimer m_timer;
  QPoint m_ptAnchor;
  QPointer<QWidget> m_owner;
  QString m_strText;  // the work text: the tip's text and two blanks
  QRect m_rcArea;     // the text area in the tip's own coordinates
  std::function<QPoint()> m_cursorSource;
  QRect m_rcAvoid;
};
