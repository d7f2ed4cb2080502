#include "controls/icon_button.h"

#include <QEnterEvent>

#include "ui/icons.h"

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) {
  setAttribute(Qt::WA_Hover);
  setAutoDefault(false);
  connect(this, &QPushButton::pressed, this, [this] { ShowCurrentIcon(); });
  connect(this, &QPushButton::released, this, [this] { ShowCurrentIcon(); });
}

CIconButton::CIconButton(const QString& text, QWidget* parent) : CIconButton(parent) { setText(text); }

void CIconButton::SetIcons(int firstIconId, int secondIconId, int width, int height) {
  const QIcon first = ProgramIcon(firstIconId);
  SetIcons(first, secondIconId ? ProgramIcon(secondIconId) : first, width, height);
}

void CIconButton::SetIcons(const QIcon& first, const QIcon& second, int width, int height) {
  m_firstIcon = first;
  m_secondIcon = second.isNull() ? first : second;
  setIconSize(QSize(width, height));
  ShowCurrentIcon();
}

void CIconButton::SetShowText(bool show) {
  if (show == m_bShowText) return;
  m_bShowText = show;
  if (!show) {
    m_strText = text();
    setText(QString());
  } else {
    setText(m_strText);
  }
}

void CIconButton::SetIconPlacement(int placement) {
  m_nIconPlacement = placement;
  update();
}

void CIconButton::SetFlatLook(bool flat) {
  m_bFlat = flat;
  update();
}

void CIconButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  // Only an active window's buttons light up under the mouse.
  if (m_bFlat && window()->isActiveWindow()) {
    m_bHot = true;
    ShowCurrentIcon();
  }
}

void CIconButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  if (m_bHot) {
    m_bHot = false;
    ShowCurrentIcon();
  }
}

void CIconButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  if (m_bFlat && m_bHot) {
    m_bHot = false;
    ShowCurrentIcon();
  }
}

void CIconButton::ShowCurrentIcon() { setIcon(CurrentIcon()); }
