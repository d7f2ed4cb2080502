// Push button with two icons: the first while the mouse is over it or it is pressed, the second
// otherwise. Flat by default: it paints itself, raises a thin frame while the mouse is over it in an
// active window, and takes the keyboard focus then.
#pragma once

#include <QIcon>
#include <QPushButton>

class CIconButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CIconButton(QWidget* parent = nullptr);
  CIconButton(const QString& text, QWidget* parent);

  // Icons from the program's resources by id; 0 for the second uses the first for both.
  void SetIcons(int firstIconId, int secondIconId, int width = 32, int height = 32);
  void SetIcons(const QIcon& first, const QIcon& second, int width = 32, int height = 32);

  void SetShowText(bool show);
  bool ShowText() const { return m_bShowText; }
  // 0: icon left of the text; 1: icon above the text.
  void SetIconPlacement(int placement);
  int IconPlacement() const { return m_nIconPlacement; }
  void SetHoverFrame(bool frame) { m_bHoverFrame = frame; }
  bool HoverFrame() const { return m_bHoverFrame; }
  void SetFlatLook(bool flat);
  bool FlatLook() const { return m_bFlat; }
  bool IsHot() const { return m_bHot; }

  const QIcon& FirstIcon() const { return m_firstIcon; }
  const QIcon& SecondIcon() const { return m_secondIcon; }
  // The icon shown at this moment.
  const QIcon& CurrentIcon() const { return m_bHot || isDown() ? m_firstIcon : m_secondIcon; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowCurrentIcon();
  void TrackHot();
  void SetHot(bool hot);

  bool m_bShowText = true;
  int m_nIconPlacement = 0;
  bool m_bHoverFrame = true;
  bool m_bFlat = true;
  bool m_bHot = false;
  QIcon m_firstIcon;
  QIcon m_secondIcon;
  QString m_strText;
};
