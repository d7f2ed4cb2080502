/*
 * Holds a line edit to a character limit without cutting a longer text the program put there, and
 * supplies the translated messages for failed length and integer checks.
 */
#include "settings/dialogs/length_limit.h"

#include <QCoreApplication>
#include <QLineEdit>

LengthLimit::LengthLimit(QLineEdit* edit, int maxChars) : QValidator(edit), m_nMax(maxChars) {
  m_nLength = static_cast<int>(edit->text().size());
  connect(edit, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_nLength = static_cast<int>(text.size()); });
}

QValidator::State LengthLimit::validate(QString& input, int& /*pos*/) const {
  // With a limit of 25 and 30 characters held, 29 or 30 pass and 31 is refused; with 25 held, 26
  // is refused.
  if (input.size() > m_nMax && input.size() > m_nLength) return Invalid;
  return Acceptable;
}

// The framework's own messages of integer and length validation, in the language in force.
QString MaxCharsMessage(int maxChars) {
  return QCoreApplication::translate("LengthLimit", "Please enter no more than %1 characters.").arg(maxChars);
}

QString IntegerMessage() { return QCoreApplication::translate("LengthLimit", "Please enter an integer."); }

QString IntegerRangeMessage(int low, int high) {
  return QCoreApplication::translate("LengthLimit", "Please enter an integer between %1 and %2.").arg(low).arg(high);
}
