// A small always-on-top popup that shows a word-wrapped text near the mouse and hides itself once the
// mouse has moved more than 6 pixels away from where it was when the tip was painted.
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

  static QColor Background() { return QColor(250, 250, 220); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QPoint CursorPos() const;

  bool m_bEnabled = true;
  QBasicTimer m_timer;
  QPoint m_ptAnchor;
  QPointer<QWidget> m_owner;
  QString m_strText;  // the work text: the tip's text and two blanks
  QRect m_rcArea;     // the text area in the tip's own coordinates
  std::function<QPoint()> m_cursorSource;
};
