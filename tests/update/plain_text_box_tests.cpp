// The real message box shows a server's description as the text it is, never as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/prompts.h"

namespace {

TEST(PlainTextBox, MarkupInAMessageIsShownAsText) {
  const QString text = QStringLiteral("<h1>Big</h1> <a href=\"http://x.test/\">link</a> & <b>more</b>\n\nGo?");
  QString shown;
  Qt::TextFormat format = Qt::RichText;
  // Answers the box once it is up; gives up after a bounded number of looks.
  int looks = 0;
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (++looks < 500) QTimer::singleShot(10, answer);
      return;
    }
    format = box->textFormat();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) shown = label->text();
    box->button(QMessageBox::No)->click();
  };
  QTimer::singleShot(0, answer);
  const int result = QtPrompts().Message(nullptr, text, Prompts::Buttons::YesNo, Prompts::Icon::Information);
  EXPECT_EQ(result, Prompts::No);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, text);
}

}  // namespace
