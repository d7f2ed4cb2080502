// Text limits of the name edits, as the system's edit control keeps them: typing that would make the
// text longer than the limit is refused, but a longer text put in by the program stays whole until
// the user shortens it.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

class LengthLimit : public QValidator {
 public:
  LengthLimit(QLineEdit* edit, int maxChars);
  State validate(QString& input, int& pos) const override;

 private:
  int m_nMax;
  int m_nLength = 0;  // of the text the edit holds (while validating, the edit may show the new one)
};

// The framework's validation messages, in the language of the catalogues in force.
QString MaxCharsMessage(int maxChars);           // "Please enter no more than %1 characters."
QString IntegerMessage();                        // "Please enter an integer."
QString IntegerRangeMessage(int low, int high);  // "Please enter an integer between %1 and %2."
