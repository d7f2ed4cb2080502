/*
 * Makes control texts fit by trying three remedies in order: a smaller font, a wider control, a
 * wider dialog. FitDialogTexts collects the dialog's direct child controls and sends each fittable
 * one through FitTextWithin, which calls FitTextToWidth before and after widening. Each test
 * compares TextExtent, the size a text takes in a font, with TextRoom, the space the control
 * leaves for it. Controls that still fail drive WidenDialog, and the fitting is repeated until
 * nothing fails or the growth limits are reached. The widgets themselves hold the state: their
 * font and geometry carry over from one round to the next.
 */
#include "ui/fit_text.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// QLineEdit keeps this much room around its text inside the contents rectangle.
constexpr int kLineEditMarginX = 2;
// These margins repeat what QLineEdit applies inside itself; the style's contents rectangle does
// not include them.
constexpr int kLineEditMarginY = 1;
// QPushButton's gap between its icon and its text.
constexpr int kButtonIconSpacing = 4;
// Room a widened control leaves before the next control on its line.
constexpr int kGap = 2;
// Font sizes tried between the parent's and the smallest, in percent of the parent's.
constexpr int kLargestTriedPercent = 99;
// Adding 0.5 rounds to the nearest percent, so an inexact product just below 90 would not be cut
// to 89.
constexpr int kSmallestPercent = static_cast<int>(kSmallestTextScale * 100 + 0.5);

// An empty result means there is nothing to fit: TextRoom then returns an empty rectangle and
// FitTextToWidth reports success with the parent's font.
QString TextOf(const QWidget* w) {
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    // Pictures and rich text are laid out by other rules.
    if (!label->pixmap().isNull() || label->textFormat() == Qt::RichText) return QString();
    if (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) return QString();
    return label->text();
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return QString();
}

// Decides two things: whether height counts in FitsIn, and whether FitTextWithin may widen the
// control, which it does for one-line texts alone.
bool IsMultiLine(const QWidget* w, const QString& text) {
  if (qobject_cast<const QLineEdit*>(w)) return false;
  if (auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap()) return true;
  return text.contains(QLatin1Char('\n'));
}

// The style works out a button's contents from this option. initFrom fills in just the general
// widget state, so text, icon and the push button flags, which can change the room a style
// reserves, are copied by hand.
QStyleOptionButton ButtonOption(const QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  if (auto* push = qobject_cast<const QPushButton*>(button)) {
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  }
  return option;
}

int Flags(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w))
    return Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0);
  // The mnemonic's ampersand is not drawn, so "&Open" has to be measured as "Open".
  if (qobject_cast<const QAbstractButton*>(w)) return Qt::TextShowMnemonic;
  return Qt::TextSingleLine;
}

// A font is sized either in points or in pixels, and the other size reads as -1. Points may be
// fractional, so each percent gives its own size; pixels are cut to whole numbers. From 13 pixels,
// 99 percent gives 12, and the lower limit of 11.7 is also raised to 12, so 12 is the one smaller
// size tried.
QFont Scaled(const QFont& base, int percent) {
  QFont font = base;
  if (base.pointSizeF() > 0) {
    font.setPointSizeF(base.pointSizeF() * percent / 100.0);
  } else if (base.pixelSize() > 0) {
    // Pixel sizes are whole: the smallest is rounded up so that it stays within the limit.
    const int smallest = static_cast<int>(std::ceil(base.pixelSize() * kSmallestTextScale));
    font.setPixelSize(std::max(smallest, base.pixelSize() * percent / 100));
  }
  return font;
}

// Scaling starts from the parent's font because the control's own may already be reduced by an
// earlier fit; repeated calls therefore do not shrink it further.
QFont ParentFont(const QWidget* w) {
  return w->parentWidget() ? w->parentWidget()->font() : QApplication::font(w);
}

bool FitsIn(const QWidget* w, const QString& text, const QRect& room, const QFont& font) {
  // A one-line text is judged by width alone. Wrapped text can still fail on width, when a single
  // word is wider than the room.
  const QSize extent = TextExtent(w, font);
  if (extent.width() > room.width()) return false;
  return !IsMultiLine(w, text) || extent.height() <= room.height();
}

// Widening moves just the right edge, so the text must start at the left for it to stay where it
// is. Check boxes and radio buttons count as left-aligned; push buttons are refused.
bool LeftAligned(const QWidget* w) {
  Qt::Alignment align = Qt::AlignLeft;
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) align = edit->alignment();
  else if (auto* label = qobject_cast<const QLabel*>(w)) align = label->alignment();
  else if (!qobject_cast<const QCheckBox*>(w) && !qobject_cast<const QRadioButton*>(w)) return false;
  const Qt::Alignment across = align & Qt::AlignHorizontal_Mask;
  return w->layoutDirection() == Qt::LeftToRight && (across == Qt::AlignLeft || across == 0);
}

bool IsControl(const QWidget* w) {
  // QLabel derives from QFrame, so labels are covered by the first test.
  return qobject_cast<const QFrame*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Narrower than IsControl: combo boxes, spin boxes and group boxes keep their font, yet they still
// block a neighbour's growth and move when the dialog widens.
bool ShowsFittableText(const QWidget* w) {
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->isReadOnly();  // typed text keeps its font
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// The first x that `w` may not cover when it grows to the right.
int FreeEdge(const QWidget* w, int rightEdge) {
  const QRect own = w->geometry();
  int edge = rightEdge;
  for (QObject* object : w->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(object);
    if (!other || other == w || other->isWindow() || !IsControl(other)) continue;
    const QRect g = other->geometry();
    // QRect's bottom is the last row inside: a control at top 10 with height 20 ends at 29, so one
    // starting at 30 is on another line.
    if (g.top() > own.bottom() || g.bottom() < own.top()) continue;  // not on its line
    // A neighbour that begins inside the control pulls the edge left of its present right side;
    // FitTextWithin then finds no width to gain and leaves the size alone.
    if (g.left() > own.left()) {
      edge = std::min(edge, g.left() - kGap);
    } else if (g.right() > own.right() && (qobject_cast<QGroupBox*>(other) || qobject_cast<QFrame*>(other))) {
      // A frame around it: keep as far from its right side as from its left.
      edge = std::min(edge, g.right() + 1 - (own.left() - g.left()));
    }
  }
  return edge;
}

}  // namespace

QRect TextRoom(const QWidget* w) {
  if (!w || TextOf(w).isEmpty()) return QRect();
  QStyle* style = w->style();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly()) option.state |= QStyle::State_ReadOnly;
    QRect r = style->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    return r.adjusted(kLineEditMarginX, kLineEditMarginY, -kLineEditMarginX, -kLineEditMarginY);
  }
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    const int m = label->margin();
    QRect r = label->contentsRect().adjusted(m, m, -m, -m);
    int indent = label->indent();
    // QLabel's own rule for an unset indent: half the width of an "x" when it has a frame, nothing
    // otherwise.
    if (indent < 0 && label->frameWidth() > 0) indent = QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) r.setWidth(r.width() - indent);
    return r;
  }
  auto* button = qobject_cast<const QAbstractButton*>(w);
  if (!button) return QRect();
  const QStyleOptionButton option = ButtonOption(button);
  if (qobject_cast<const QCheckBox*>(button)) return style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
  if (qobject_cast<const QRadioButton*>(button))
    return style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
  QRect r = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  // A 16-pixel icon takes 16 + 4 = 20 pixels from the text's room.
  if (!button->icon().isNull()) r.setLeft(r.left() + button->iconSize().width() + kButtonIconSpacing);
  return r;
}

QSize TextExtent(const QWidget* w, const QFont& font) {
  const QString text = TextOf(w);
  if (text.isEmpty()) return QSize();
  const QFontMetrics metrics(font);
  // QLineEdit counts one pixel beyond the text's advance before it scrolls.
  if (qobject_cast<const QLineEdit*>(w)) return QSize(metrics.horizontalAdvance(text) + 1, metrics.height());
  const QRect room = TextRoom(w);
  // The rectangle sets the wrapping width but does not clip the result, so a long unwrapped line
  // comes back at its full width, which FitsIn and the widening step depend on. The height is
  // practically unlimited, and INT_MAX / 4 leaves space for coordinate arithmetic without
  // overflow.
  return metrics.boundingRect(QRect(0, 0, std::max(1, room.width()), INT_MAX / 4), Flags(w), text).size();
}

bool FitTextToWidth(QWidget* w) {
  if (!w) return false;
  const QString text = TextOf(w);
  const QFont base = ParentFont(w);
  auto shown = [w](bool fits) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setCursorPosition(0);
    return fits;
  };
  const QRect room = TextRoom(w);
  if (text.isEmpty() || FitsIn(w, text, room, base)) {
    // A default QFont has no attributes set, so the control inherits from its parent again and
    // follows later changes there.
    w->setFont(QFont());  // the parent's font again
    return shown(true);
  }
  // Going downwards makes the first size that fits the largest one.
  for (int percent = kLargestTriedPercent; percent >= kSmallestPercent; --percent) {
    const QFont font = Scaled(base, percent);
    if (FitsIn(w, text, room, font)) {
      w->setFont(font);
      return shown(true);
    }
  }
  // The smallest font stays set after a failure, so the text is cut as little as possible.
  w->setFont(Scaled(base, kSmallestPercent));
  return shown(false);
}

bool FitTextWithin(QWidget* w, int rightEdge) {
  if (FitTextToWidth(w)) return true;
  const QString text = TextOf(w);
  if (!w->parentWidget() || IsMultiLine(w, text) || !LeftAligned(w)) return false;
  // As wide as the text needs in the parent's font, if there is that much room.
  const int missing = TextExtent(w, ParentFont(w)).width() - TextRoom(w).width();
  // Partial room is used too. At x 10 with width 100, a text lacking 30 pixels and a free edge at
  // 125 give min(130, 115) = 115, and the last call looks for the largest font that fits there.
  const int width = std::min(w->width() + missing, FreeEdge(w, rightEdge) - w->x());
  if (width <= w->width()) return false;
  w->resize(width, w->height());
  return FitTextToWidth(w);
}

namespace {

// How far a dialog grows at most, all rounds together, and by how much a round at least.
constexpr double kMostGrowth = 1.6;
constexpr double kLeastStep = 1.08;
// Six rounds at the least step multiply to about 1.587, just under the largest growth of 1.6.
constexpr int kGrowRounds = 6;

// Direct children that are controls, and the left margin they keep.
QList<QWidget*> ControlsOf(QWidget* dialog, int* margin) {
  QList<QWidget*> controls;
  *margin = INT_MAX;
  for (QObject* object : dialog->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    // Child windows have the dialog as parent but are not placed inside it.
    if (!w || w->isWindow() || !IsControl(w)) continue;
    *margin = std::min(*margin, w->x());
    controls.push_back(w);
  }
  return controls;
}

// Fits every text; the controls whose text does not fit even in the smallest font.
QList<QWidget*> FitAll(QWidget* dialog, const QList<QWidget*>& controls, int margin) {
  QList<QWidget*> unfit;
  // With a width of 320 and a margin of 10 the edge is 310. A control that already reaches beyond
  // it is given its own right side as the limit instead.
  const int edge = dialog->width() - std::max(0, margin);
  for (QWidget* w : controls)
    if (ShowsFittableText(w) && !FitTextWithin(w, std::max(edge, w->geometry().right() + 1))) unfit.push_back(w);
  return unfit;
}

// The growth across that would let `w` show its text in the smallest font.
double Needed(const QWidget* w) {
  // Frame, indicator and icon keep their width while the text's room grows. A control 100 wide
  // with 90 of room and a text needing 120 has 10 fixed pixels, so the factor is (120 + 10 + 1) /
  // 100 = 1.31; the extra pixel allows for rounding.
  const QRect room = TextRoom(w);
  if (room.width() <= 0) return kLeastStep;
  const int wide = TextExtent(w, Scaled(ParentFont(w), kSmallestPercent)).width();
  if (IsMultiLine(w, TextOf(w))) return kLeastStep;  // wrapped: try a little wider each round
  const int fixed = w->width() - room.width();
  return std::max(kLeastStep, static_cast<double>(wide + fixed + 1) / std::max(1, w->width()));
}

}  // namespace

void WidenDialog(QWidget* dialog, double factor) {
  if (!dialog || factor <= 1.0) return;
  int margin = 0;
  const QList<QWidget*> controls = ControlsOf(dialog, &margin);
  if (controls.isEmpty()) return;
  // Positions are scaled by their distance from the margin: with margin 10 and factor 1.08, x 110
  // becomes 10 + 108 = 118, while x 10 stays.
  const auto spread = [margin, factor](int x) { return margin + static_cast<int>(std::lround((x - margin) * factor)); };
  for (QWidget* w : controls) {
    const QRect g = w->geometry();
    // Both edges go through the same rounding and the width is their difference, so controls that
    // touched before still touch.
    const int left = spread(g.left()), right = spread(g.right() + 1);
    w->setGeometry(left, g.top(), right - left, g.height());
  }
  const int inner = dialog->width() - 2 * margin;
  const int width = dialog->width() + static_cast<int>(std::lround(inner * (factor - 1.0)));
  // Equal minimum and maximum sizes mark a fixed-size dialog; a plain resize could not get past
  // them.
  if (dialog->minimumSize() == dialog->maximumSize()) {
    dialog->setFixedSize(width, dialog->height());
  } else {
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), width));
    dialog->resize(width, dialog->height());
  }
}

void FitDialogTexts(QWidget* dialog) {
  if (!dialog) return;
  int margin = 0;
  QList<QWidget*> controls = ControlsOf(dialog, &margin);
  // ControlsOf leaves INT_MAX here when it found no controls.
  if (margin == INT_MAX) return;
  QList<QWidget*> unfit = FitAll(dialog, controls, margin);
  double grown = 1.0;
  for (int round = 0; round < kGrowRounds && !unfit.isEmpty() && grown < kMostGrowth; ++round) {
    double factor = kLeastStep;
    for (const QWidget* w : unfit) factor = std::max(factor, Needed(w));
    // The total limit overrides the least step: after growing by 1.5, just 1.6 / 1.5, about 1.067,
    // is left.
    factor = std::min(factor, kMostGrowth / grown);
    WidenDialog(dialog, factor);
    grown *= factor;
    // The list and margin from the start remain valid, since widening keeps the leftmost control
    // at the margin.
    unfit = FitAll(dialog, controls, margin);
  }
}
