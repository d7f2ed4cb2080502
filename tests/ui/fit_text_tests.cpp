/*
 * Checks that texts too long for their controls get a smaller font, down to kSmallestTextScale of
 * the parent's, and that some controls or the whole dialog widen as well. A table of control kinds
 * pairs a maker with a separate calculation of the text room from the style, so the results are
 * not measured by the code under test. The fixture owns a parent whose font is the full size that
 * everything is compared with. The tests go from fitting one control in its own width, through
 * widening it within a limit, to fitting a whole dialog.
 */
#include "ui/fit_text.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <functional>
#include <memory>

namespace {

const QString kLong = QString::fromUtf8("Автоматическое обновление данных из буфера обмена");

// The option is filled from the widget first, because a style may answer according to the widget's
// font, state and size.
int Metric(const QWidget* w, QStyle::PixelMetric metric) {
  QStyleOption option;
  option.initFrom(w);
  return w->style()->pixelMetric(metric, &option, w);
}

int Advance(const QWidget* w, const QString& text) { return QFontMetrics(w->font()).horizontalAdvance(text); }

// The room each kind of control paints its text in, from the style's metrics, and how the text is
// put into it.
struct Kind {
  // Shown by SCOPED_TRACE when a check in a loop over the kinds fails; one test also selects its
  // kinds by this text.
  const char* name;
  std::function<QWidget*(QWidget* parent, const QString& text)> make;
  // Pixels left for the text at the widget's present width. The tests take width minus room as the
  // fixed part of the control.
  std::function<int(const QWidget*)> room;
};

// Built before main, when there is no QApplication and no widget may exist, so it holds functions
// that make widgets. The check box is also used by its index, kKinds[3], so a new kind belongs
// after it.
const Kind kKinds[] = {
    {"label",
     [](QWidget* parent, const QString& text) { return new QLabel(text, parent); },
     [](const QWidget* w) { return w->width(); }},
    {"read-only edit without frame",
     [](QWidget* parent, const QString& text) {
       auto* edit = new QLineEdit(text, parent);
       edit->setReadOnly(true);
       edit->setFrame(false);
       return edit;
     },
     // Two pixels each side, and the edit scrolls once the text and one pixel do not fit.
     [](const QWidget* w) { return w->width() - 4 - 1; }},
    {"read-only edit with frame",
     [](QWidget* parent, const QString& text) {
       auto* edit = new QLineEdit(text, parent);
       edit->setReadOnly(true);
       return edit;
     },
     [](const QWidget* w) { return w->width() - 2 * Metric(w, QStyle::PM_DefaultFrameWidth) - 4 - 1; }},
    {"check box",
     [](QWidget* parent, const QString& text) { return new QCheckBox(text, parent); },
     [](const QWidget* w) {
       // The indicator and the gap beside it come off the width: at 200 wide, an indicator of 16
       // and a gap of 6 leave 178.
       return w->width() - Metric(w, QStyle::PM_IndicatorWidth) - Metric(w, QStyle::PM_CheckBoxLabelSpacing);
     }},
    {"radio button",
     [](QWidget* parent, const QString& text) { return new QRadioButton(text, parent); },
     [](const QWidget* w) {
       return w->width() - Metric(w, QStyle::PM_ExclusiveIndicatorWidth) -
              Metric(w, QStyle::PM_RadioButtonLabelSpacing);
     }},
    {"push button",
     [](QWidget* parent, const QString& text) { return new QPushButton(text, parent); },
     [](const QWidget* w) { return w->width() - 2 * Metric(w, QStyle::PM_DefaultFrameWidth); }},
};

class FitText : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = std::make_unique<QWidget>();
    // The font is set in points because Scale() divides by pointSizeF(), which is -1 for a font
    // set in pixels. The children inherit it.
    parent_->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    parent_->resize(1000, 400);
  }
  // The parent owns the widget returned. A height of 0 stands for one line of the parent's font
  // and 4 pixels more.
  QWidget* Make(const Kind& kind, const QString& text, int width, int height = 0) {
    QWidget* w = kind.make(parent_.get(), text);
    w->setGeometry(10, 10, width, height ? height : QFontMetrics(parent_->font()).height() + 4);
    return w;
  }
  // 1.0 is the parent's full size; a text that had to shrink gives less.
  double Scale(const QWidget* w) const { return w->font().pointSizeF() / parent_->font().pointSizeF(); }
  // Measures in the parent's font whatever font a control has by now, so widths derived from it
  // stay the same after fitting.
  int BaseAdvance(const QString& text) const { return QFontMetrics(parent_->font()).horizontalAdvance(text); }

  std::unique_ptr<QWidget> parent_;
};

TEST_F(FitText, TextThatFitsKeepsTheParentsFont) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    QWidget* w = Make(kind, QStringLiteral("Close"), 300);
    EXPECT_TRUE(FitTextToWidth(w));
    // The font could equal the parent's and still be set on the widget itself, which is why the
    // attribute is checked too.
    EXPECT_EQ(w->font(), parent_->font());
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetFont));  // it goes on following its parent
  }
}

TEST_F(FitText, TooLongTextGetsASmallerFontInWhichItFits) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // About 95% of the text's width in the parent's font, beyond what the control itself takes.
    QWidget* probe = Make(kind, kLong, 1000);
    // The fixed part does not depend on the width, so a wide probe can measure it. With a room of
    // 976 in 1000 it is 24, and a text of 400 pixels then gets a control of 24 + 380 = 404.
    const int frame = probe->width() - kind.room(probe);
    // Deleting a child by hand takes it off its parent's list, so the parent does not delete it
    // again.
    delete probe;
    QWidget* w = Make(kind, kLong, frame + BaseAdvance(kLong) * 95 / 100);
    // Without this the test could pass on a text that needed no smaller font.
    ASSERT_GT(BaseAdvance(kLong), kind.room(w));

    EXPECT_TRUE(FitTextToWidth(w));
    EXPECT_LE(Advance(w, kLong), kind.room(w));
    EXPECT_LT(Scale(w), 1.0);
    // Just as small as needed: not the smallest size for a text that a larger one holds.
    EXPECT_GT(Scale(w), kSmallestTextScale);
    EXPECT_EQ(w->font().family(), parent_->font().family());
  }
}

TEST_F(FitText, NeverBelowNinetyPercent) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // A third of the text's width is far too little even at the smallest scale, so the call has to
    // report failure and still leave the font at that scale.
    QWidget* w = Make(kind, kLong, BaseAdvance(kLong) / 3);
    EXPECT_FALSE(FitTextToWidth(w));
    EXPECT_NEAR(Scale(w), kSmallestTextScale, 1e-9);
    EXPECT_GT(Advance(w, kLong), kind.room(w));
  }
}

TEST_F(FitText, ShorterTextGetsTheParentsFontBack) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // Half the width forces a smaller font first. The short text must then be judged by the
    // parent's font, not by the reduced one still on the control.
    QWidget* w = Make(kind, kLong, BaseAdvance(kLong) / 2);
    FitTextToWidth(w);
    ASSERT_LT(Scale(w), 1.0);
    // These classes share no base with setText(), hence the casts; what is neither edit nor label
    // in the table is a button.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(QStringLiteral("Close"));
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(QStringLiteral("Close"));
    else qobject_cast<QAbstractButton*>(w)->setText(QStringLiteral("Close"));
    EXPECT_TRUE(FitTextToWidth(w));
    EXPECT_EQ(w->font(), parent_->font());
  }
}

TEST_F(FitText, CheckBoxAndRadioButtonLeaveRoomForTheirIndicator) {
  for (const Kind& kind : kKinds) {
    if (std::string(kind.name) != "check box" && std::string(kind.name) != "radio button") continue;
    SCOPED_TRACE(kind.name);
    // Wide enough for the text alone and a little of the indicator beside it: a slightly smaller font.
    const QString text = QStringLiteral("Auto-refresh from clipboard");
    QWidget* probe = Make(kind, text, 1000);
    const int indicator = probe->width() - kind.room(probe);
    delete probe;
    // A third of the indicator's share is missing: with 24 pixels for it, the control gets 16
    // beyond the text and is 8 short. Code that ignored the indicator would see a text that fits
    // and keep the full font.
    QWidget* w = Make(kind, text, BaseAdvance(text) + indicator * 2 / 3);
    EXPECT_TRUE(FitTextToWidth(w));
    EXPECT_LT(Scale(w), 1.0);
    EXPECT_LE(Advance(w, text), kind.room(w));
    // The function's own idea of the room must agree with the one worked out here from the style.
    EXPECT_EQ(TextRoom(w).width(), kind.room(w));
  }
}

TEST_F(FitText, PushButtonLeavesRoomForItsIcon) {
  auto* button = new QPushButton(QStringLiteral("Write to the clipboard"), parent_.get());
  QPixmap picture(32, 32);
  picture.fill(Qt::darkGreen);
  button->setIcon(QIcon(picture));
  button->setIconSize(QSize(32, 32));
  const int frame = 2 * Metric(button, QStyle::PM_DefaultFrameWidth);
  // Frame and icon are paid for in full and the text gets 95% of its width plus 6 pixels, so only
  // a modest reduction is needed.
  button->setGeometry(0, 0, BaseAdvance(button->text()) * 95 / 100 + frame + 32 + 6, 40);
  EXPECT_TRUE(FitTextToWidth(button));
  EXPECT_LT(Scale(button), 1.0);
  EXPECT_LE(Advance(button, button->text()), button->width() - frame - 32);
}

TEST_F(FitText, WordWrappedLabelFitsItsHeight) {
  const QString text = QString::fromUtf8("Точность автоматической перекодировки  (7-оптимальная, 0-выводить все)");
  auto* label = new QLabel(text, parent_.get());
  label->setWordWrap(true);
  const QFontMetrics base(parent_->font());
  // Reads the label's font at each call, so the same function measures before and after fitting.
  // The height of 10000 leaves the number of lines unbounded.
  auto wrapped = [label, &text] {
    return QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, text);
  };
  // Two lines high and as narrow as lets the text take three lines in the parent's font but two in a
  // font a little smaller.
  QFont smaller = parent_->font();
  smaller.setPointSizeF(smaller.pointSizeF() * 0.93);
  int width = 0;
  // Tries widths from 40% to 70% of the one-line length and stops at the first that suits, as a
  // nonzero width ends the loop. For a line of 500 pixels that means 200, 205, 210 and so on.
  // Searching keeps the test independent of the exact glyph widths.
  for (int percent = 40; percent <= 70 && !width; ++percent) {
    const int w = base.horizontalAdvance(text) * percent / 100;
    const QRect full = base.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, text);
    const QRect less = QFontMetrics(smaller).boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, text);
    if (full.height() > 2 * base.height() && less.height() <= 2 * base.height()) width = w;
  }
  // Zero means that no width tried had the wanted property, and the checks below would prove
  // nothing.
  ASSERT_GT(width, 0);
  label->setGeometry(0, 0, width, 2 * base.height());
  ASSERT_GT(wrapped().height(), label->height());
  EXPECT_TRUE(FitTextToWidth(label));
  EXPECT_LT(Scale(label), 1.0);
  EXPECT_GE(Scale(label), kSmallestTextScale);
  EXPECT_LE(wrapped().height(), label->height());
  // Word wrap does not break inside a word, so a long word can stick out sideways even when the
  // height fits.
  EXPECT_LE(wrapped().width(), label->width());
}

TEST_F(FitText, LinesOfATwoLineCheckBoxEachFit) {
  const QString text = QString::fromUtf8("Не выводить сообщение о неправильном формате\nданных в буфере обмена");
  auto* box = new QCheckBox(text, parent_.get());
  const QFontMetrics base(parent_->font());
  // The first line is the longer one, so 95% of its width makes it the line that decides the font.
  const int room = base.horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0)) * 95 / 100;
  box->setGeometry(0, 0, room + Metric(box, QStyle::PM_IndicatorWidth) + Metric(box, QStyle::PM_CheckBoxLabelSpacing),
                   2 * base.height() + 2);
  EXPECT_TRUE(FitTextToWidth(box));
  EXPECT_LT(Scale(box), 1.0);
  // Measured line by line, since horizontalAdvance() of the whole string would not break it at the
  // newline.
  for (const QString& line : text.split(QLatin1Char('\n'))) EXPECT_LE(Advance(box, line), room);
}

TEST_F(FitText, EditShowsTheStartOfItsText) {
  auto* edit = new QLineEdit(kLong, parent_.get());
  edit->setReadOnly(true);
  edit->setGeometry(0, 0, BaseAdvance(kLong) / 2, 20);
  // A cursor at the end scrolls the edit there and hides the beginning. The text is too long even
  // for the smallest font, so the result of the call is not checked; the cursor has to go back
  // regardless.
  edit->setCursorPosition(kLong.size());
  FitTextToWidth(edit);
  EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(FitText, CheckBoxWidensIntoFreeRoomOnItsLine) {
  const Kind& checkBox = kKinds[3];
  QWidget* box = Make(checkBox, kLong, BaseAdvance(kLong) / 3);
  const int left = box->x(), height = box->height();
  // Nothing on its line: as wide as the text needs in the full font, within the edge.
  auto* below = new QPushButton(QStringLiteral("OK"), parent_.get());
  // It lies to the right, in the way of the growing box, but starts below the box's bottom edge,
  // so it must not limit the width.
  below->setGeometry(left + box->width() + 10, box->geometry().bottom() + 5, 80, 20);
  EXPECT_TRUE(FitTextWithin(box, 900));
  EXPECT_EQ(box->font(), parent_->font());
  EXPECT_LE(Advance(box, kLong), checkBox.room(box));
  EXPECT_LE(box->geometry().right(), 900);
  EXPECT_EQ(box->x(), left);
  EXPECT_EQ(box->height(), height);

  // Up to the next control on its line, then the font gets smaller.
  QWidget* second = Make(checkBox, kLong, BaseAdvance(kLong) / 3);
  second->move(left, 100);
  auto* next = new QPushButton(QStringLiteral("OK"), parent_.get());
  // Even the whole distance is 1% less than the text's full width, before the indicator is taken
  // off, so widening alone cannot be enough.
  const int nextLeft = left + BaseAdvance(kLong) * 99 / 100;
  // From y 95 to 124 it spans the top of the second box at y 100, which puts it on that box's
  // line.
  next->setGeometry(nextLeft, 95, 80, 30);
  EXPECT_TRUE(FitTextWithin(second, 900));
  EXPECT_LT(second->geometry().right(), nextLeft);
  EXPECT_GT(second->width(), BaseAdvance(kLong) / 3);
  EXPECT_LT(Scale(second), 1.0);
  EXPECT_LE(Advance(second, kLong), checkBox.room(second));

  // No room at all: it stays as it is, at the smallest font.
  QWidget* third = Make(checkBox, kLong, BaseAdvance(kLong) / 3);
  third->move(left, 200);
  const QRect before = third->geometry();
  // The limit is the first pixel past the box, which leaves nothing to widen into.
  EXPECT_FALSE(FitTextWithin(third, before.right() + 1));
  EXPECT_EQ(third->geometry(), before);
  EXPECT_NEAR(Scale(third), kSmallestTextScale, 1e-9);
}

TEST_F(FitText, CentredTextsAndButtonsKeepTheirSize) {
  auto* label = new QLabel(kLong, parent_.get());
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(10, 10, BaseAdvance(kLong) / 3, 20);
  auto* button = new QPushButton(kLong, parent_.get());
  button->setGeometry(10, 50, BaseAdvance(kLong) / 3, 20);
  // The casts give the braced list a single element type; two different pointer types would not
  // deduce one.
  for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button)}) {
    const QRect before = w->geometry();
    // There is free room up to 900, yet the geometry must stay, so the text is left too long and
    // the call returns false.
    EXPECT_FALSE(FitTextWithin(w, 900));
    EXPECT_EQ(w->geometry(), before);
  }
}

TEST_F(FitText, DialogTextsStopAtTheDialogsInnerEdge) {
  QWidget dialog;
  dialog.setFont(parent_->font());
  // Slightly wider than the text, but the margins and the indicator use up more than the spare 5%,
  // so the box must both widen and shrink its font.
  dialog.resize(BaseAdvance(kLong) * 105 / 100, 200);
  auto* box = new QCheckBox(kLong, &dialog);
  box->setGeometry(7, 10, BaseAdvance(kLong) / 3, 20);
  auto* typed = new QLineEdit(kLong, &dialog);  // typed text keeps its font
  typed->setGeometry(7, 40, 50, 20);
  auto* shown = new QLineEdit(QString::fromUtf8("Название схемы :"), &dialog);
  shown->setReadOnly(true);
  shown->setAlignment(Qt::AlignRight);
  // Exactly the text's width, while a read-only edit also needs its frame and 5 pixels more. The
  // font must therefore shrink, and the right-aligned edit keeps its width.
  shown->setGeometry(7, 70, QFontMetrics(dialog.font()).horizontalAdvance(shown->text()), 20);
  FitDialogTexts(&dialog);
  EXPECT_EQ(box->geometry().right() + 1, dialog.width() - 7);
  EXPECT_GE(box->font().pointSizeF(), kSmallestTextScale * dialog.font().pointSizeF());
  EXPECT_LE(Advance(box, kLong), kKinds[3].room(box));
  EXPECT_EQ(typed->font(), dialog.font());
  EXPECT_LT(shown->font().pointSizeF(), dialog.font().pointSizeF());
  EXPECT_EQ(shown->width(), QFontMetrics(dialog.font()).horizontalAdvance(shown->text()));
}

TEST_F(FitText, ADialogGrowsForATextThatDoesNotFitInTheSmallestFont) {
  QWidget dialog;
  dialog.setFont(parent_->font());
  const int wide = BaseAdvance(kLong);
  // Two thirds of the text's width is too little even at the smallest scale, and the box already
  // reaches the inner edge, so the dialog itself has to grow.
  const int part = wide * 2 / 3;
  dialog.setFixedSize(part + 14, 120);
  auto* box = new QCheckBox(kLong, &dialog);
  box->setGeometry(7, 10, part, 20);
  auto* right = new QPushButton(QStringLiteral("OK"), &dialog);
  // Its right edge is at part - 73 + 80 = part + 7, which leaves 7 pixels in a dialog of part +
  // 14.
  right->setGeometry(part - 73, 60, 80, 24);
  FitDialogTexts(&dialog);
  // The tolerance allows for rounding in the product when the font is exactly at the smallest
  // scale.
  EXPECT_GE(box->font().pointSizeF(), kSmallestTextScale * dialog.font().pointSizeF() - 1e-9);
  EXPECT_LE(Advance(box, kLong), kKinds[3].room(box));
  EXPECT_GT(dialog.width(), part + 14);
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());  // a fixed dialog stays fixed, wider
  EXPECT_EQ(box->x(), 7);
  EXPECT_LE(box->geometry().right(), dialog.width() - 7);
  // What stood at the right spread with it, and stays inside.
  EXPECT_GT(right->x(), part - 73);
  EXPECT_LE(right->geometry().right(), dialog.width());
}

}  // namespace
