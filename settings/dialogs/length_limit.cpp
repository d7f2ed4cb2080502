/*
 * Limits the length of a line edit's text without cutting a longer text that is already there, and
 * supplies the wording of the input messages. The validator remembers the length of the last text
 * the edit took and compares each proposed text with both that length and the limit.
 */
#include "settings/dialogs/length_limit.h"

#include <QLineEdit>

// The edit is also the parent, so it deletes the validator with itself.
LengthLimit::LengthLimit(QLineEdit* edit, int maxChars) : QValidator(edit), m_nMax(maxChars) {
  m_nLength = static_cast<int>(edit->text().size());
  connect(edit, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_nLength = static_cast<int>(text.size()); });
}

QValidator::State LengthLimit::validate(QString& input, int& /*pos*/) const {
  // With a limit of 25 and 30 characters held, 29 or another 30 are accepted and 31 is refused.
  // Once the text is down to 29, going back to 30 is refused too, because m_nLength has followed
  // it.
  if (input.size() > m_nMax && input.size() > m_nLength) return Invalid;
  return Acceptable;
}

QString MaxCharsMessage(int maxChars, bool english) {
  return (english ? QStringLiteral("Please enter no more than %1 characters.")
                  : QString::fromUtf8("Введите не более %1 символов."))
      .arg(maxChars);
}

QString IntegerMessage(bool english) {
  return english ? QStringLiteral("Please enter an integer.") : QString::fromUtf8("Введите целое число.");
}

QString IntegerRangeMessage(int low, int high, bool english) {
  return (english ? QStringLiteral("Please enter an integer between %1 and %2.")
                  : QString::fromUtf8("Введите целое число от %1 до %2."))
      .arg(low)
      .arg(high);
}
