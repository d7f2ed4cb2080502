// What the window tests use to see that no text of a dialog is cut off: for every label, read-only
// line edit and button directly in the dialog, the room its control paints the text in, worked out
// from the style's metrics the way each control lays itself out, against what QFontMetrics says the
// text needs in the control's font.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/icon_button.h"
#include "ui/fit_text.h"

namespace clipped_texts {

inline int Metric(const QWidget* w, QStyle::PixelMetric metric) {
  QStyleOption option;
  option.initFrom(w);
  return w->style()->pixelMetric(metric, &option, w);
}

struct Need {
  int width = 0, height = 0;  // what the text takes
  int roomWidth = 0, roomHeight = 0;
  bool lines = false;  // more than one line: the height counts too
};

inline int Lines(const QString& text) { return static_cast<int>(text.count(QLatin1Char('\n'))) + 1; }

inline int Widest(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    QString shown = line;
    shown.remove(QLatin1Char('&'));  // mnemonic marks take no room
    widest = std::max(widest, metrics.horizontalAdvance(shown));
  }
  return widest;
}

inline bool Measure(const QWidget* w, Need& need) {
  const QFontMetrics metrics(w->font());
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
    if (!edit->isReadOnly() || edit->text().isEmpty()) return false;
    const int frame = edit->hasFrame() ? Metric(edit, QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins margins = edit->textMargins();
    // The edit scrolls once the advance and one pixel pass its contents less 2 pixels each side.
    need.width = metrics.horizontalAdvance(edit->text()) + 1;
    need.roomWidth = edit->width() - 2 * frame - margins.left() - margins.right() - 4;
    return true;
  }
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return false;
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    need.roomWidth = room.width();
    need.roomHeight = room.height();
    if (label->wordWrap()) {
      const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
      need.width = wrapped.width();
      need.height = wrapped.height();
      need.lines = true;
    } else {
      need.width = Widest(metrics, label->text());
      need.height = Lines(label->text()) * metrics.height();
      need.lines = Lines(label->text()) > 1;
    }
    return true;
  }
  auto* button = qobject_cast<const QAbstractButton*>(w);
  if (!button || button->text().isEmpty()) return false;
  need.width = Widest(metrics, button->text());
  need.height = Lines(button->text()) * metrics.height();
  need.lines = Lines(button->text()) > 1;
  need.roomHeight = button->height();
  if (qobject_cast<const QCheckBox*>(button)) {
    need.roomWidth =
        button->width() - Metric(button, QStyle::PM_IndicatorWidth) - Metric(button, QStyle::PM_CheckBoxLabelSpacing);
  } else if (qobject_cast<const QRadioButton*>(button)) {
    need.roomWidth = button->width() - Metric(button, QStyle::PM_ExclusiveIndicatorWidth) -
                     Metric(button, QStyle::PM_RadioButtonLabelSpacing);
  } else if (auto* icon = qobject_cast<const CIconButton*>(button)) {
    // Our icon button: the icon 3 pixels in from the left, the text 3 pixels after it.
    const bool withIcon = !icon->CurrentIcon().isNull() && icon->IconPlacement() == 0;
    need.roomWidth = icon->width() - (withIcon ? 6 + icon->iconSize().width() : 0) - (icon->FlatLook() ? 0 : 2);
  } else {
    const int frame = Metric(button, QStyle::PM_DefaultFrameWidth);
    need.roomWidth = button->width() - 2 * frame - (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
  }
  return true;
}

inline std::string Describe(const QWidget* w) {
  return w->metaObject()->className() + std::string(" ") + w->objectName().toStdString();
}

inline QString TextOf(const QWidget* w) {
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return QString();
}

}  // namespace clipped_texts

// One line per text of `dialog` that is cut off, shrunk below the smallest scale, grown beyond the
// dialog's font, or whose control reaches past the dialog; empty when every text shows whole.
inline std::vector<std::string> ClippedTexts(const QWidget* dialog) {
  using namespace clipped_texts;
  std::vector<std::string> faults;
  const double dialogSize = dialog->font().pointSizeF();
  for (QObject* object : dialog->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    Need need;
    if (!w || w->isWindow() || !Measure(w, need)) continue;
    const std::string what = Describe(w) + " \"" + TextOf(w).toStdString() + "\"";
    if (need.width > need.roomWidth)
      faults.push_back(what + " needs " + std::to_string(need.width) + " px across, has " +
                       std::to_string(need.roomWidth));
    if (need.lines && need.height > need.roomHeight)
      faults.push_back(what + " needs " + std::to_string(need.height) + " px down, has " +
                       std::to_string(need.roomHeight));
    const double scale = w->font().pointSizeF() / dialogSize;
    if (scale < kSmallestTextScale - 1e-6 || scale > 1 + 1e-6)
      faults.push_back(what + " has its font at " + std::to_string(scale) + " of the dialog's");
    if (w->geometry().right() >= dialog->width())
      faults.push_back(what + " reaches past the dialog's right side");
  }
  return faults;
}

// For failure messages: one fault a line.
inline std::string AsLines(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& fault : faults) out += fault + "\n";
  return out;
}
