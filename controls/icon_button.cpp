/*
 * Turns mouse, focus and activation events into one flag, m_bHot, and paints the button from that
 * flag and Qt's down state. The enter and move handlers go through TrackHot, which decides whether
 * the button may light up; leaving, losing the focus or losing the activation puts it out through
 * SetHot. A press, a release or a change of the flag leads to ShowCurrentIcon, which hands
 * CurrentIcon() to the base class and asks for a repaint. paintEvent replaces the QPushButton
 * drawing, so frame, icon, text and focus mark are laid out there.
 */
#include "controls/icon_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "controls/frame_3d.h"
#include "ui/icons.h"

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  // Lighting up takes the focus, and an auto-default button becomes its dialog's default when
  // focused; with this off, hovering does not change what Enter does.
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
  // A missing second icon is filled in here, so CurrentIcon() needs no fallback of its own.
  m_secondIcon = second.isNull() ? first : second;
  setIconSize(QSize(width, height));
  ShowCurrentIcon();
}

void CIconButton::SetShowText(bool show) {
  if (show == m_bShowText) return;
  m_bShowText = show;
  if (!show) {
    // The base class text is emptied while hidden, so the wording is kept in m_strText. The early
    // return above protects it: a second SetShowText(false) would store the empty text over it.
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
  // TrackHot refuses a button that is not flat, so a lit one is put out as the look changes.
  if (!flat) SetHot(false);
  update();
}

void CIconButton::SetHot(bool hot) {
  if (hot == m_bHot) return;
  m_bHot = hot;
  ShowCurrentIcon();
  update();
}

// Lights up under the mouse only in the active window; a drag that started elsewhere does not.
void CIconButton::TrackHot() {
  if (!m_bFlat || m_bHot) return;
  if ((QApplication::mouseButtons() & Qt::LeftButton) && !isDown()) return;
  if (!window()->isActiveWindow()) return;
  SetHot(true);
  // Moving the focus sends focusOutEvent to the previous holder, so a lit button of this class
  // goes dark as this one lights up.
  setFocus(Qt::MouseFocusReason);
}

void CIconButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  TrackHot();
}

void CIconButton::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  if (rect().contains(event->position().toPoint())) TrackHot();
  else if (m_bHot && !isDown()) SetHot(false);
}

void CIconButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  SetHot(false);
}

void CIconButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  if (m_bFlat && m_bHot) SetHot(false);
}

void CIconButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  // A window that loses the activation keeps no lit button.
  if (event->type() == QEvent::ActivationChange && !window()->isActiveWindow()) SetHot(false);
  if (event->type() == QEvent::EnabledChange) update();
}

void CIconButton::ShowCurrentIcon() {
  setIcon(CurrentIcon());
  update();
}

void CIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor face = pal.color(QPalette::Button);
  const QColor highlight = pal.color(QPalette::Light);
  const QColor light3d = pal.color(QPalette::Midlight);
  const QColor shadow = pal.color(QPalette::Dark);
  const QColor darkShadow = pal.color(QPalette::Shadow);
  const bool pressed = isDown();
  const bool focused = hasFocus();

  QRect r = rect();
  if (!m_bFlat && focused) {
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The outline takes one pixel on each side and the rest is laid out inside it: a focused 40 by
    // 30 button leaves 38 by 28.
    r.adjust(1, 1, -1, -1);
  }
  p.fillRect(r, face);
  if (pressed) {
    if (!m_bFlat) {
      p.setPen(shadow);
      p.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (m_bHoverFrame) {
      DrawFrame3d(p, r, shadow, highlight);
    }
  } else if (!m_bFlat) {
    DrawFrame3d(p, r, highlight, darkShadow);
    DrawFrame3d(p, r.adjusted(1, 1, -1, -1), light3d, shadow);
  } else if (m_bHot && m_bHoverFrame) {
    DrawFrame3d(p, r, highlight, shadow);
  }
  // Flat buttons show the focus too, so that Tab can be followed.
  if (focused) DrawFocusMark(p, r, pal);

  // The icon, and what room it leaves for the text.
  const QSize iconSize = this->iconSize();
  const QString label = m_bShowText ? text() : QString();
  const bool withText = !label.isEmpty();
  const int shift = pressed ? 1 : 0;
  QRect textArea = r;
  const QIcon& icon = CurrentIcon();
  if (!icon.isNull()) {
    QPoint at;
    if (m_nIconPlacement == 0 && withText) {
      at = QPoint(r.left() + 3, r.top() + (r.height() - iconSize.height()) / 2);
      // With a 32 pixel icon and r starting at 0, the icon begins at x = 3 and the text area at 3
      // + 32 + 3 = 38. The text is centred in that remainder, not in the whole button.
      textArea.setLeft(at.x() + iconSize.width() + 3);
    } else {
      // Reached for the icon above the text, and also without a text or with an unknown placement;
      // the last two centre the icon both ways.
      at.setX(r.left() + (r.width() - iconSize.width()) / 2);
      if (m_nIconPlacement == 1 && withText) {
        at.setY(r.top() + 3);
        textArea.setTop(at.y() + iconSize.height());
      } else {
        at.setY(r.top() + (r.height() - iconSize.height()) / 2);
      }
    }
    icon.paint(&p, QRect(at + QPoint(shift, shift), iconSize), Qt::AlignCenter,
               isEnabled() ? QIcon::Normal : QIcon::Disabled);
  }
  if (withText) {
    p.setPen(isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    p.drawText(textArea.translated(shift, shift), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, label);
  }
}
