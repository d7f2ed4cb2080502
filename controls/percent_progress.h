// Progress bar painted by itself: the filled part, and a centred percentage (or a caption) whose
// colours invert where the bar covers it. Repaints only when the filled width changes.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

class CPercentProgress : public QWidget {
  Q_OBJECT

 public:
  explicit CPercentProgress(QWidget* parent = nullptr);

  void SetRange(int lower, int upper);  // no repaint
  void SetStep(int step) { m_nStep = step; }
  // Returns the previous position.
  int SetPos(int position);
  int GetPos() const { return m_nPos; }
  int Lower() const { return m_nLower; }
  int Upper() const { return m_nUpper; }
  int Step() const { return m_nStep; }

  // The caption replaces the percentage when not empty; setting the same text again does not repaint.
  void SetWindowText(const QString& caption);
  QString WindowText() const { return m_strCaption; }
  // Copies at most `max` characters; returns how many.
  int GetWindowText(QString& out, int max) const;

  void SetShowText(bool show);
  // Colours set here stay; those never set follow the palette (a dark theme too): the bar in
  // Highlight, the rest in Base, the text in the other of the two.
  void SetBarColour(const QColor& c) { m_crBar = c; }
  void SetBackgroundColour(const QColor& c) { m_crBackground = c; }
  void SetTextColours(const QColor& onBackground, const QColor& onBar) {
    m_crTextOnBackground = onBackground;
    m_crTextOnBar = onBar;
  }
  QColor BarColour() const { return m_crBar.isValid() ? m_crBar : palette().color(QPalette::Highlight); }
  QColor BackgroundColour() const { return m_crBackground.isValid() ? m_crBackground : palette().color(QPalette::Base); }
  QColor TextOnBackgroundColour() const {
    return m_crTextOnBackground.isValid() ? m_crTextOnBackground : palette().color(QPalette::Highlight);
  }
  QColor TextOnBarColour() const { return m_crTextOnBar.isValid() ? m_crTextOnBar : palette().color(QPalette::HighlightedText); }
  // The filled width at the last repaint request; -1 after a size change.
  int DrawnWidth() const { return m_nDrawnWidth; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int FilledWidth() const;

  int m_nPos = 0;
  int m_nStep = 1;
  int m_nUpper = 100;
  int m_nLower = 0;
  QString m_strCaption;
  bool m_bShowText = true;
  int m_nDrawnWidth = -1;
  QColor m_crBar;
  QColor m_crBackground;
  QColor m_crTextOnBackground;
  QColor m_crTextOnBar;
};
