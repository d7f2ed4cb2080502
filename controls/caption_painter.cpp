/*
 * Draws a dialog's title bar and frame itself, in place of the window manager's. Install attaches
 * one bar widget to the dialog, which owns it; the bar makes the dialog frameless and watches its
 * events as an event filter. At the first show the dialog sets out its controls, then MakeRoom
 * shifts them and enlarges the window, and PlaceOverOwner chooses a place that the next paint
 * checks. The button rectangles serve both painting and mouse handling, so what is drawn and what
 * reacts agree.
 */
#include "controls/caption_painter.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "controls/frame_3d.h"
#include "ui/place_over.h"

namespace {

// Goes with the factor 0.00625 in Gradient, which is 1/160: changing one alone would leave part of
// the bar without stripes or run them past its end.
constexpr int kStripes = 160;
constexpr int kBrighteningStripes = 80;
// How far into the frame a press starts resizing a resizable window.
constexpr int kResizeGrip = 4;

QFont BaseCaptionFont() {
  QFont font = QApplication::font();
  font.setBold(true);
  return font;
}

QFont SmallCaptionFont() {
  QFont font = BaseCaptionFont();
  // A QFont has its size in points or in pixels, and the other one reads -1. 10 points become 9;
  // 6.5 become 6, the lower limit.
  if (font.pointSizeF() > 0) font.setPointSizeF(std::max(6.0, font.pointSizeF() - 1));
  else if (font.pixelSize() > 0) font.setPixelSize(std::max(8, font.pixelSize() - 1));
  return font;
}

}  // namespace

// nullptr means the dialog keeps the window manager's frame, and callers have to allow for it. A
// second call for the same dialog returns the bar it has, with its first kind and buttons,
// whatever is passed now.
CCaptionPainter* CCaptionPainter::Install(QDialog* dialog, CaptionKind kind, int buttons, Frames frames,
                                          int screenDepth) {
  if (!dialog) return nullptr;
  if (CCaptionPainter* existing = Of(dialog)) return existing;
  if (frames == Frames::Native) return nullptr;  // the window manager's frame and caption stay
  if (screenDepth < 0) {
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    screenDepth = screen ? screen->depth() : 32;
  }
  if (screenDepth <= 8) return nullptr;  // the window manager's caption stays
  return new CCaptionPainter(dialog, kind, buttons);
}

bool CCaptionPainter::Resizable() const { return m_dialog->minimumSize() != m_dialog->maximumSize(); }

// What MakeRoom added on each side, and nothing before it has run. The top is barHeight alone,
// since that already contains the upper frame.
QMargins CCaptionPainter::ContentMargins() const {
  if (!m_bRoomMade) return {};
  return QMargins(m_metrics.frame, m_metrics.barHeight, m_metrics.frame, m_metrics.frame);
}

CCaptionPainter* CCaptionPainter::Of(const QWidget* window) {
  return window ? window->findChild<CCaptionPainter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void CCaptionPainter::Draw(QWidget* window) {
  if (CCaptionPainter* bar = Of(window)) {
    bar->m_bActive = window->isActiveWindow();
    bar->update();
  }
}

CCaptionPainter::CCaptionPainter(QDialog* dialog, CaptionKind kind, int buttons)
    : QWidget(dialog), m_dialog(dialog), m_kind(kind), m_buttons(kind == CaptionKind::Small ? NoButtons : buttons) {
  setObjectName(QStringLiteral("caption"));
  // Qt does not clear the background for this widget, so paintEvent has to cover the whole
  // rectangle, as its first fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);

  const QFontMetrics metrics(CaptionFont());
  // For a font 12 pixels high the small caption is max(15, 15) = 15 and the others max(18, 16) =
  // 18.
  m_metrics.captionHeight = kind == CaptionKind::Small ? std::max(15, metrics.height() + 3)
                                                       : std::max(18, metrics.height() + 4);
  m_metrics.cxSize = m_metrics.captionHeight;
  m_metrics.barHeight = m_metrics.frame + m_metrics.captionHeight + 1;

  // Read before setWindowFlags, which hides a visible window. Such a dialog gets its room here and
  // is shown again; m_bRoomMade is then set, so the filter's first-show branch is passed over and
  // the dialog is not placed over its owner.
  const bool visible = dialog->isVisible();
  dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
  dialog->installEventFilter(this);
  setGeometry(0, 0, dialog->width(), m_metrics.barHeight);
  if (visible) {
    MakeRoom();
    dialog->show();
  }
  m_bActive = dialog->isActiveWindow();
  show();
}

QFont CCaptionPainter::CaptionFont() const {
  return m_kind == CaptionKind::Small ? SmallCaptionFont() : BaseCaptionFont();
}

void CCaptionPainter::MakeRoom() {
  // A second run would add the margins and the size once more.
  if (m_bRoomMade) return;
  m_bRoomMade = true;
  const int frame = m_metrics.frame;
  const int top = m_metrics.barHeight;
  // A layout moves its controls by itself once its margins grow; without one each child is shifted
  // by hand, except child windows, whose position is not counted inside the dialog.
  if (QLayout* layout = m_dialog->layout()) {
    QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left() + frame, margins.top() + top, margins.right() + frame,
                               margins.bottom() + frame);
  } else {
    for (QObject* child : m_dialog->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || widget == this || widget->isWindow()) continue;
      widget->move(widget->pos() + QPoint(frame, top));
    }
  }
  // The contents keep their size: with a frame of 4 and a barHeight of 25, a 300 by 200 dialog
  // becomes 308 by 229.
  const QSize grown = m_dialog->size() + QSize(2 * frame, top + frame);
  if (m_dialog->minimumSize() == m_dialog->maximumSize()) {
    m_dialog->setFixedSize(grown);
  } else {
    // The minimum grows by the same amount, or the contents could be squeezed below their old
    // minimum.
    m_dialog->setMinimumSize(m_dialog->minimumSize() + QSize(2 * frame, top + frame));
    m_dialog->resize(grown);
  }
  setGeometry(0, 0, m_dialog->width(), m_metrics.barHeight);
  raise();
  // The frame of a window that grows resizes it: the dialog reports the mouse over its edges.
  if (Resizable()) m_dialog->setMouseTracking(true);
}

void CCaptionPainter::PlaceOverOwner() {
  // A place of the program's own: the manager keeps it (most managers; CheckPlace sees to the rest).
  if (!MoveOver(m_dialog, m_dialog->parentWidget())) return;
  m_placedAt = m_dialog->pos();
  // Armed only after the move, so the move's own event finds the check off.
  m_bPlaceToCheck = true;
}

void CCaptionPainter::CheckPlace() {
  if (!m_bPlaceToCheck) return;
  // Cleared first: the check is made once, and the moves below must not start another.
  m_bPlaceToCheck = false;
  // Where the window really is, asked of the display (the cached place is what was asked for).
  if (m_dialog->mapToGlobal(QPoint(0, 0)) == m_placedAt) return;
  // The same place again is no change to ask for: a step aside and back is.
  m_dialog->move(m_placedAt + QPoint(1, 0));
  m_dialog->move(m_placedAt);
}

// Coordinates in the bar, except textTop, which counts from the top of the gradient's bitmap: the
// title starts at y0 + textTop in the bar.
CCaptionPainter::Geometry CCaptionPainter::GradientGeometry(int windowWidth) const {
  const Metrics& m = m_metrics;
  Geometry g;
  g.y0 = m.cyEdge + 1;
  g.h = m.captionHeight + 2 - g.y0;
  g.textTop = m.cyEdge;
  // The right end leaves room for buttons by kind, not by m_buttons. In a window 300 wide with
  // cxSize 20 the gradient ends at 276 for Standard, 237 for Main and 297 for Small.
  switch (m_kind) {
    case CaptionKind::Standard:
      g.x0 = m.cxEdge + 3;
      g.w = windowWidth - m.cxSize - 4 - g.x0;
      break;
    case CaptionKind::Main:
      g.x0 = m.cxEdge + m.cxSmIcon + 3;
      g.w = windowWidth - 3 * m.cxSize - 3 - g.x0;
      break;
    case CaptionKind::Small:
      g.x0 = m.cxEdge + 3;
      g.w = windowWidth - 3 - g.x0;
      g.textTop = m.cyEdge - 1;
      break;
  }
  // In a very narrow window the subtraction goes below zero; at 0 paintEvent leaves out the
  // gradient and the title.
  g.w = std::max(0, g.w);
  return g;
}

// Must pair with CaptionTextColor: Highlight goes under HighlightedText, Dark under Light.
QColor CCaptionPainter::CaptionColor(const QPalette& palette, bool active) {
  return active ? palette.color(QPalette::Active, QPalette::Highlight)
                : palette.color(QPalette::Inactive, QPalette::Dark);
}

QColor CCaptionPainter::CaptionTextColor(const QPalette& palette, bool active) {
  return active ? palette.color(QPalette::Active, QPalette::HighlightedText)
                : palette.color(QPalette::Inactive, QPalette::Light);
}

// Rises from the base colour over the first 80 stripes and falls back over the other 80. For a
// base of (0, 0, 128) blue goes up by 1 a stripe, from 128 to 208 at stripe 80, and is down to 129
// at stripe 159.
QImage CCaptionPainter::Gradient(const QColor& base, int w, int h) {
  QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
  const int r = base.red(), g = base.green(), b = base.blue();
  const int m = std::max({r, g, b});
  image.fill(QColor(r, g, b));
  if (m == 0) return image;  // black has no brighter shade to grow towards: a plain bar

  // Single precision throughout, in this order: the stripes must come out exactly so.
  const float k = 255.0f / static_cast<float>(m);
  const float inv255 = 1.0f / 255.0f;
  // Comes to r / m: the largest channel steps by 1 and the others in proportion, which keeps the
  // hue until a channel reaches 255.
  const float dR = static_cast<float>(r) * k * inv255;
  const float dG = static_cast<float>(g) * k * inv255;
  const float dB = static_cast<float>(b) * k * inv255;
  const float tR = static_cast<float>(m) * dR;
  const float tG = static_cast<float>(m) * dG;
  const float tB = static_cast<float>(m) * dB;
  float cR = tR, cG = tG, cB = tB;
  const float s = static_cast<float>(w) * 0.00625f;

  QPainter painter(&image);
  // s is the distance between stripes and may be a fraction; the extra pixel covers the gaps
  // truncation would leave. For a width of 360, s is 2.25: stripes 3 wide start at 0, 2, 4 and 6.
  const int stripeWidth = static_cast<int>(s) + 1;
  for (int i = 0; i < kStripes; ++i) {
    const QColor colour(static_cast<int>(cR), static_cast<int>(cG), static_cast<int>(cB));
    painter.fillRect(QRect(static_cast<int>(static_cast<float>(i) * s), 0, stripeWidth, h), colour);
    if (i < kBrighteningStripes) {
      cR += dR;
      cG += dG;
      cB += dB;
      if (cR > 255) cR = 255;
      if (cG > 255) cG = 255;
      if (cB > 255) cB = 255;
    } else {
      // A channel that was capped at 255 has less to fall, so it is back at its base early and
      // stops there.
      if (cR > tR) cR -= dR;
      if (cG > tG) cG -= dG;
      if (cB > tB) cB -= dB;
      if (cR < 0) cR = 0;
      if (cG < 0) cG = 0;
      if (cB < 0) cB = 0;
    }
  }
  return image;
}

// An absent button has an empty rectangle, which PaintButton skips and ButtonAt cannot hit.
QRect CCaptionPainter::CloseButtonRect() const {
  if (!(m_buttons & CloseButton)) return {};
  const Metrics& m = m_metrics;
  const int w = m.cxSize - 2, h = m.captionHeight - 4;
  return QRect(width() - m.frame - 2 - w, m.frame + 2, w, h);
}

QRect CCaptionPainter::MinimizeButtonRect() const {
  if (!(m_buttons & MinimizeButton)) return {};
  const Metrics& m = m_metrics;
  const int w = m.cxSize - 2, h = m.captionHeight - 4;
  // Beside it stands the main window's maximize button (disabled while the window cannot grow).
  int right = width() - m.frame - 2 - w - 2;
  // With w 18 and a frame of 4 in a bar 300 wide, Close starts at 276, Maximize at 256 and
  // Minimize at 238. MaximizeButtonRect repeats this sum and has to change with it.
  if (m_kind == CaptionKind::Main || (m_buttons & MaximizeButton)) right -= w;
  return QRect(right - w, m.frame + 2, w, h);
}

QRect CCaptionPainter::MaximizeButtonRect() const {
  if (!(m_buttons & MaximizeButton) || !Resizable()) return {};
  const Metrics& m = m_metrics;
  const int w = m.cxSize - 2, h = m.captionHeight - 4;
  return QRect(width() - m.frame - 2 - 2 * w - 2, m.frame + 2, w, h);
}

void CCaptionPainter::PaintFrame(QPainter& p, const QRect& outer) const {
  const QPalette& pal = m_dialog->palette();
  DrawFrame3d(p, outer, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
  DrawFrame3d(p, outer.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));
  p.setPen(pal.color(QPalette::Button));
  p.drawRect(outer.adjusted(2, 2, -3, -3));
}

void CCaptionPainter::PaintButton(QPainter& p, const QRect& r, int which) const {
  if (r.isEmpty()) return;
  const QPalette& pal = m_dialog->palette();
  const bool pressed = m_bPressedOnButton && m_nPressedButton == which;
  // 0 stands for the maximize button of a window that cannot grow: it gets the glyph of the last
  // branch in the disabled text colour.
  const bool enabled = which != 0;
  p.fillRect(r, pal.color(QPalette::Button));
  if (pressed) {
    DrawFrame3d(p, r, pal.color(QPalette::Shadow), pal.color(QPalette::Light));
    DrawFrame3d(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Dark), pal.color(QPalette::Button));
  } else {
    DrawFrame3d(p, r, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    DrawFrame3d(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight), pal.color(QPalette::Dark));
  }
  const QRect glyph = r.adjusted(4, 3, -4, -3).translated(pressed ? 1 : 0, pressed ? 1 : 0);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::ButtonText), 2);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  if (which == CloseButton) {
    p.drawLine(glyph.topLeft(), glyph.bottomRight());
    p.drawLine(glyph.bottomLeft(), glyph.topRight());
  } else if (which == MinimizeButton) {
    p.drawLine(glyph.left(), glyph.bottom(), glyph.left() + glyph.width() * 2 / 3, glyph.bottom());
  } else if (which == MaximizeButton && m_dialog->isMaximized()) {
    // Restore: two overlapping windows.
    p.setPen(QPen(pen.color(), 1));
    const QRect back = glyph.adjusted(3, 0, 0, -3);
    const QRect front = glyph.adjusted(0, 3, -3, 0);
    p.drawRect(back.adjusted(0, 0, -1, -1));
    p.fillRect(front, pal.color(QPalette::Button));
    p.drawRect(front.adjusted(0, 0, -1, -1));
    p.drawLine(front.left(), front.top() + 1, front.right() - 1, front.top() + 1);
  } else {
    p.setPen(QPen(pen.color(), 1));
    p.drawRect(glyph.adjusted(0, 0, -1, -1));
    p.drawLine(glyph.left(), glyph.top() + 1, glyph.right() - 1, glyph.top() + 1);
  }
  p.restore();
}

void CCaptionPainter::paintEvent(QPaintEvent*) {
  CheckPlace();
  QPainter p(this);
  const QPalette& pal = m_dialog->palette();
  const int W = width();
  const Metrics& m = m_metrics;
  p.fillRect(rect(), pal.color(QPalette::Button));
  // Given the dialog's full height, though the bar shows only the top of it; the filter paints the
  // rest with the same rectangle, so the lines meet.
  PaintFrame(p, QRect(0, 0, W, m_dialog->height()));

  // The caption as the system would draw it, then the gradient over its left part.
  const QColor base = CaptionColor(pal, m_bActive);
  p.fillRect(QRect(m.frame, m.frame, W - 2 * m.frame, m.captionHeight), base);
  const Geometry g = GradientGeometry(W);
  if (g.w > 0 && g.h > 0) {
    // The title is drawn into the bitmap, so one that is too long is cut at the gradient's end and
    // does not run under the buttons.
    QImage bitmap = Gradient(base, g.w, g.h);
    QPainter text(&bitmap);
    text.setFont(CaptionFont());
    text.setPen(CaptionTextColor(pal, m_bActive));
    text.drawText(QRect(2, g.textTop, g.w - 2, g.h - g.textTop), Qt::AlignLeft | Qt::AlignTop, m_dialog->windowTitle());
    text.end();
    p.drawImage(g.x0, g.y0, bitmap);
  }
  if (m_kind == CaptionKind::Main) {
    const QIcon icon = m_dialog->windowIcon();
    if (!icon.isNull())
      icon.paint(&p, QRect(m.frame + 1, m.frame + (m.captionHeight - m.cxSmIcon) / 2, m.cxSmIcon, m.cxSmIcon));
  }
  PaintButton(p, CloseButtonRect(), CloseButton);
  PaintButton(p, MinimizeButtonRect(), MinimizeButton);
  if (!MaximizeButtonRect().isEmpty()) {
    PaintButton(p, MaximizeButtonRect(), MaximizeButton);
  } else if (m_kind == CaptionKind::Main && (m_buttons & MinimizeButton)) {
    // One button's width to the right of Minimize is where Maximize would stand;
    // MinimizeButtonRect leaves that place free for Main.
    const QRect min = MinimizeButtonRect();
    PaintButton(p, min.translated(min.width(), 0), 0);
  }
}

// A disabled maximize button counts as 0, so a press on it moves the window like the rest of the
// caption.
int CCaptionPainter::ButtonAt(const QPoint& pos) const {
  if (CloseButtonRect().contains(pos)) return CloseButton;
  if (MinimizeButtonRect().contains(pos)) return MinimizeButton;
  if (MaximizeButtonRect().contains(pos)) return MaximizeButton;
  return 0;
}

// `pos` is in the dialog's coordinates. In a dialog 300 wide the left edge is x 0 to 3 and the
// right 296 to 299; a corner gives two flags.
Qt::Edges CCaptionPainter::EdgesAt(const QPoint& pos) const {
  Qt::Edges edges;
  if (!Resizable() || m_dialog->isMaximized()) return edges;
  const QRect r = m_dialog->rect();
  if (pos.x() < kResizeGrip) edges |= Qt::LeftEdge;
  if (pos.x() >= r.width() - kResizeGrip) edges |= Qt::RightEdge;
  if (pos.y() < kResizeGrip) edges |= Qt::TopEdge;
  if (pos.y() >= r.height() - kResizeGrip) edges |= Qt::BottomEdge;
  return edges;
}

void CCaptionPainter::ToggleMaximized() {
  if (!Resizable()) return;
  if (m_dialog->isMaximized()) m_dialog->showNormal();
  else m_dialog->showMaximized();
  update();
}

void CCaptionPainter::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !ButtonAt(event->position().toPoint())) ToggleMaximized();
}

void CCaptionPainter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  m_nPressedButton = ButtonAt(pos);
  if (m_nPressedButton) {
    m_bPressedOnButton = true;
    update();
    return;
  }
  // Null until the dialog has a native window; then only our own dragging is left. Edges are tried
  // before moving, as the bar covers the dialog's top edge.
  QWindow* handle = m_dialog->windowHandle();
  if (const Qt::Edges edges = EdgesAt(mapTo(m_dialog, pos)); edges && handle && handle->startSystemResize(edges))
    return;
  // The window manager moves the window where it can; elsewhere we follow the mouse ourselves.
  if (handle && handle->startSystemMove()) return;
  m_bDragging = true;
  // Global coordinates, since the bar travels with the window and local ones would shift under the
  // mouse.
  m_dragStart = event->globalPosition().toPoint();
  m_windowStart = m_dialog->pos();
}

void CCaptionPainter::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (m_nPressedButton) {
    // The button stays held when the mouse leaves it: it looks released outside and pressed again
    // on return, and the window is not dragged meanwhile.
    const bool inside = ButtonAt(pos) == m_nPressedButton;
    if (inside != m_bPressedOnButton) {
      m_bPressedOnButton = inside;
      update();
    }
    return;
  }
  if (m_bDragging) m_dialog->move(m_windowStart + event->globalPosition().toPoint() - m_dragStart);
}

void CCaptionPainter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_bDragging = false;
  const int pressed = m_nPressedButton;
  const bool inside = pressed && ButtonAt(event->position().toPoint()) == pressed;
  m_nPressedButton = 0;
  m_bPressedOnButton = false;
  update();
  if (!inside) return;
  if (pressed == CloseButton) m_dialog->close();
  else if (pressed == MinimizeButton) m_dialog->showMinimized();
  else if (pressed == MaximizeButton) ToggleMaximized();
}

bool CCaptionPainter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_dialog) return false;
  switch (event->type()) {
    case QEvent::Show:
      if (!m_bRoomMade) {
        // Dialogs place their controls while they are first shown: let the dialog have its show
        // event first, then move what it placed.
        static_cast<QObject*>(m_dialog)->event(event);
        // Before PlaceOverOwner, so that the place is chosen for the window at its grown size.
        MakeRoom();
        PlaceOverOwner();
        m_bActive = m_dialog->isActiveWindow();
        // The dialog has had this event above; false would deliver it a second time.
        return true;
      }
      m_bActive = m_dialog->isActiveWindow();
      break;
    case QEvent::Move:
      // Put elsewhere by the program: that place is meant. A move the system reports (the manager's,
      // before the first paint) is what the check is for, and leaves it on.
      if (m_bPlaceToCheck && !event->spontaneous() && m_dialog->pos() != m_placedAt) m_bPlaceToCheck = false;
      break;
    case QEvent::Resize:
      // The button rectangles are counted from the bar's right end, so its width must follow the
      // dialog's.
      setGeometry(0, 0, m_dialog->width(), m_metrics.barHeight);
      raise();
      break;
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      m_bActive = m_dialog->isActiveWindow();
      update();
      break;
    case QEvent::WindowTitleChange:
    case QEvent::PaletteChange:
    case QEvent::WindowIconChange:
    case QEvent::WindowStateChange:
      update();
      break;
    case QEvent::MouseMove: {
      // The frame shows where it resizes; a press there lets the window manager do it.
      const Qt::Edges edges = EdgesAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      // Corners come first: the test for a left or right edge is true for them too.
      if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        m_dialog->setCursor(Qt::SizeFDiagCursor);
      else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        m_dialog->setCursor(Qt::SizeBDiagCursor);
      else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        m_dialog->setCursor(Qt::SizeHorCursor);
      else if (edges)
        m_dialog->setCursor(Qt::SizeVerCursor);
      else
        m_dialog->unsetCursor();
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const Qt::Edges edges = EdgesAt(mouse->position().toPoint());
      // For presses on the frame outside the bar, which has its own handler. The event still goes
      // on to the dialog.
      if (mouse->button() == Qt::LeftButton && edges && m_dialog->windowHandle())
        m_dialog->windowHandle()->startSystemResize(edges);
      break;
    }
    case QEvent::Paint: {
      QPainter p(m_dialog);
      // The sides and the bottom of the frame lie on the dialog's own surface, and are painted
      // before the dialog handles the event itself.
      PaintFrame(p, m_dialog->rect());
      break;
    }
    default:
      break;
  }
  return false;
}
