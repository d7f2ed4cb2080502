/*
 * Keeps a toolbar whose buttons are known by command number and, in the flat look, takes over
 * their painting. AddButton ties a number to an action, and a triggered action comes out as the
 * Command signal. actionEvent puts an event filter on the widgets the bar gets for its actions;
 * through it eventFilter paints buttons and separators in place of Qt and follows the mouse. Mouse
 * events of the bar and its buttons meet in SetHot, which moves m_hot and repaints the old and the
 * new button, while a timer clears it once the mouse is gone.
 */
#include "controls/toolbar_ex.h"

#include <QAction>
#include <QActionEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolButton>

#include "controls/frame_3d.h"
#include "ui/control_ids.h"

namespace {

// Period of the check that the mouse is still over the bar. The timer repeats until timerEvent or
// leaveEvent stops it.
constexpr int kHoverMs = 250;

// The separator's class is private to Qt, so it can be recognised by its class name but not by a
// cast. Null gives false.
bool IsSeparator(const QObject* object) {
  return object && qstrcmp(object->metaObject()->className(), "QToolBarSeparator") == 0;
}

}  // namespace

CToolBarEx::CToolBarEx(QWidget* parent) : QToolBar(parent) {
  setObjectName(ControlName(kId));
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setMouseTracking(true);
  // Has to run before a button is added, since the gripper's room must be the first item of the
  // layout.
  MakeRoomForGripper();
}

QAction* CToolBarEx::AddButton(int command, const QIcon& icon, const QString& tip) {
  QAction* action = addAction(icon, tip);
  action->setObjectName(ControlName(command));
  action->setToolTip(tip);
  // The button gets the same name as its action. HotCommand reads the number back from the
  // action's name, so that name must stay readable as an integer.
  if (QWidget* button = widgetForAction(action)) button->setObjectName(ControlName(command));
  connect(action, &QAction::triggered, this, [this, command] { emit Command(command); });
  // A number should be added once: a repeat replaces the action in the map but is listed a second
  // time in m_order.
  m_actions.insert(command, action);
  m_order << command;
  return action;
}

// Separators have no command number and so do not appear in Commands().
void CToolBarEx::AddSeparator() { addSeparator(); }

// The gripper's room is an empty first item of the bar.
void CToolBarEx::MakeRoomForGripper() {
  auto* room = new QWidget(this);
  room->setObjectName(QStringLiteral("gripper"));
  room->setFixedWidth(kGripperWidth - 4);
  room->setAttribute(Qt::WA_TransparentForMouseEvents);
  addWidget(room);
}

void CToolBarEx::actionEvent(QActionEvent* event) {
  // The base class goes first because it creates the widget for a new action; before that
  // widgetForAction would find nothing.
  QToolBar::actionEvent(event);
  // Every button and separator the bar makes is painted here.
  if (event->type() == QEvent::ActionAdded) {
    if (QWidget* widget = widgetForAction(event->action())) {
      widget->installEventFilter(this);
      widget->setMouseTracking(false);
      // The buttons are in the Tab order, as every command of the window is reachable by keys.
      if (qobject_cast<QToolButton*>(widget)) widget->setFocusPolicy(Qt::TabFocus);
    }
  } else if (event->type() == QEvent::ActionRemoved) {
    // m_hot is a plain pointer, so it must be dropped when its action leaves the bar, or later
    // calls would reach a deleted button.
    if (m_hot && m_hot->defaultAction() == event->action()) m_hot = nullptr;
  }
}

void CToolBarEx::SetButtonEnabled(int command, bool enabled) {
  if (QAction* action = Action(command)) {
    action->setEnabled(enabled);
    // A disabled button cannot be hot, and the mouse may not move again soon to correct it.
    if (!enabled && m_hot && m_hot->defaultAction() == action) SetHot(nullptr);
  }
}

bool CToolBarEx::IsButtonEnabled(int command) const {
  const QAction* action = Action(command);
  return action && action->isEnabled();
}

void CToolBarEx::SetTip(int command, const QString& tip) {
  if (QAction* action = Action(command)) {
    // The tip is the action's text as well, so it is also the source of the caption PaintButton
    // draws when the style is not icon only.
    action->setText(tip);
    action->setToolTip(tip);
  }
}

QString CToolBarEx::Tip(int command) const {
  const QAction* action = Action(command);
  return action ? action->toolTip() : QString();
}

// Command is emitted from inside trigger(), so directly connected slots have run by the time this
// returns. An unknown or disabled command gives false and emits nothing.
bool CToolBarEx::Trigger(int command) {
  QAction* action = Action(command);
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

int CToolBarEx::HotCommand() const {
  if (!m_hot || !m_hot->defaultAction()) return 0;
  return m_hot->defaultAction()->objectName().toInt();
}

void CToolBarEx::SetFlatLook(bool flat) {
  m_bFlat = flat;
  if (!flat) SetHot(nullptr);
  update();
  for (QToolButton* b : findChildren<QToolButton*>()) b->update();
}

// Takes a point in the bar's coordinates. Hidden buttons are passed over, but a disabled button
// under the point ends the search with null.
QToolButton* CToolBarEx::ButtonAt(const QPoint& pos) const {
  for (QToolButton* b : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!b->isVisible() || !b->geometry().contains(pos)) continue;
    const QAction* action = b->defaultAction();
    if (!action || action->isSeparator() || !action->isEnabled()) return nullptr;
    return b;
  }
  return nullptr;
}

void CToolBarEx::SetHot(QToolButton* button) {
  if (button == m_hot) return;
  if (m_hot) m_hot->update();
  m_hot = button;
  if (m_hot) m_hot->update();
}

void CToolBarEx::mouseMoveEvent(QMouseEvent* event) {
  QToolBar::mouseMoveEvent(event);
  if (!m_bFlat) return;
  SetHot(ButtonAt(event->position().toPoint()));
  m_hoverTimer.start(kHoverMs, this);
}

void CToolBarEx::leaveEvent(QEvent* event) {
  QToolBar::leaveEvent(event);
  SetHot(nullptr);
  m_hoverTimer.stop();
}

// The timer keeps running while the mouse rests on the bar and clears the hot button at the first
// tick that finds it gone. Timers other than this one belong to the base class.
void CToolBarEx::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_hoverTimer.timerId()) {
    QToolBar::timerEvent(event);
    return;
  }
  if (!underMouse()) {
    SetHot(nullptr);
    m_hoverTimer.stop();
  }
}

bool CToolBarEx::eventFilter(QObject* watched, QEvent* event) {
  if (!m_bFlat) return QToolBar::eventFilter(watched, event);
  if (event->type() == QEvent::Paint) {
    if (auto* button = qobject_cast<QToolButton*>(watched); button && button->parent() == this) {
      // Returning true keeps the paint event from the button, so Qt's style does not draw over
      // this.
      PaintButton(button);
      return true;
    }
    if (IsSeparator(watched)) {
      PaintSeparator(static_cast<QWidget*>(watched));
      return true;
    }
  }
  if (event->type() == QEvent::MouseMove) {
    // Moves over a button reach the bar as well, so the hot button follows the mouse everywhere.
    auto* widget = static_cast<QWidget*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // While the left button is held the hot button stays as it is, so dragging off a pressed
    // button does not light its neighbours.
    if (widget->parent() == this && !(mouse->buttons() & Qt::LeftButton)) {
      SetHot(ButtonAt(widget->mapToParent(mouse->position().toPoint())));
      m_hoverTimer.start(kHoverMs, this);
    }
  }
  if (event->type() == QEvent::Enter) {
    if (auto* button = qobject_cast<QToolButton*>(watched); button && button->parent() == this) {
      // The centre serves as the test point, so ButtonAt applies its own rules and entering a
      // disabled button clears the hot mark.
      SetHot(ButtonAt(button->geometry().center()));
      m_hoverTimer.start(kHoverMs, this);
    }
  }
  return QToolBar::eventFilter(watched, event);
}

void CToolBarEx::PaintButton(QToolButton* button) {
  QPainter p(button);
  const QPalette& pal = palette();
  const QColor face = pal.color(QPalette::Button);
  const QColor highlight = pal.color(QPalette::Light);
  const QColor shadow = pal.color(QPalette::Dark);
  QColor light = pal.color(QPalette::Midlight);
  // In palettes where Midlight equals the face colour, a checked button would not stand out from
  // the bar, so the brighter colour is used.
  if (light == face) light = highlight;

  const QAction* action = button->defaultAction();
  const bool enabled = button->isEnabled();
  const bool hot = button == m_hot && enabled;
  const bool checked = button->isChecked();
  const bool pressed = button->isDown();
  const QRect r = button->rect();

  // The lighter fill marks a checked button, or one held down without being hot, as by the
  // keyboard.
  p.fillRect(r, (checked || (pressed && !hot)) ? light : face);
  if (checked || pressed) {
    DrawFrame3d(p, r, shadow, highlight);
    if (!hot) DrawFrame3d(p, r.adjusted(1, 1, -1, -1), face, face);
  } else if (enabled && hot) {
    DrawFrame3d(p, r, highlight, shadow);
  }

  const QIcon icon = action ? action->icon() : button->icon();
  const QSize size = iconSize();
  // A 16 pixel icon in a 22 by 22 button starts at (3, 3), or at (4, 4) when checked or pressed.
  QPoint at((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
  if (checked || pressed) at += QPoint(1, 1);
  if (enabled) {
    icon.paint(&p, QRect(at, size));
  } else {
    // Embossed: a highlight copy one pixel right and down, a shadow copy on top, both from the
    // image's mask.
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    // The monochrome mask: the image's dark, opaque pixels.
    QImage mask(image.size(), QImage::Format_ARGB32);
    for (const auto& [colour, offset] : {std::pair{highlight, QPoint(1, 1)}, std::pair{shadow, QPoint(0, 0)}}) {
      // Clears what the previous pass left, and on the first pass the undefined pixels of a new
      // QImage.
      mask.fill(Qt::transparent);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb pixel = image.pixel(x, y);
          // Opaque black (alpha 255, grey 0) is copied; opaque white (grey 255) and transparent
          // pixels are left out, so a light background does not become a solid block.
          if (qAlpha(pixel) >= 128 && qGray(pixel) < 200) mask.setPixelColor(x, y, colour);
        }
      p.drawImage(at + offset, mask);
    }
  }
  if (button->hasFocus()) DrawFocusMark(p, r, pal);
  if (button->toolButtonStyle() != Qt::ToolButtonIconOnly && action) {
    p.setPen(enabled ? pal.color(QPalette::ButtonText) : shadow);
    p.drawText(QRect(0, at.y() + size.height(), r.width(), r.height() - at.y() - size.height()),
               Qt::AlignHCenter | Qt::AlignTop, action->iconText());
  }
}

void CToolBarEx::PaintSeparator(QWidget* separator) {
  QPainter p(separator);
  const QPalette& pal = palette();
  const QRect r = separator->rect();
  if (orientation() == Qt::Horizontal) {
    // A dark line with a light one beside it looks engraved. In a separator 8 wide they fall on x
    // = 3 and x = 4, two pixels short of the top and bottom.
    const int x = r.width() / 2 - 1;
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(x, r.top() + 2, x, r.bottom() - 2);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(x + 1, r.top() + 2, x + 1, r.bottom() - 2);
  } else {
    const int y = r.height() / 2 - 1;
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.left() + 2, y, r.right() - 2, y);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
  }
}

void CToolBarEx::paintEvent(QPaintEvent* event) {
  if (!m_bFlat) {
    QToolBar::paintEvent(event);
    return;
  }
  // The bar in the buttons' face colour, and the gripper: two raised bars, three pixels thick.
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  // The bars cover columns 2 to 4 and 5 to 7, within the 10 pixels of kGripperWidth. In a bar 26
  // high they are 18 tall, with 4 free above and below.
  for (int x : {2, 5}) {
    const QRect bar(x, 4, 3, height() - 8);
    DrawFrame3d(p, bar, pal.color(QPalette::Light), pal.color(QPalette::Dark));
  }
}
