// Prints a text view page by page: whole inches of the printable area, half-inch margins, the
// view's own font, one job named `title` ("(Untitled)" when empty).
#pragma once

#include <QString>

class QPlainTextEdit;
class QPrinter;

struct PrintOutcome {
  int pages = 0;          // pages sent to the printer
  bool ok = true;         // false: the printer failed (could not start, or a page could not be begun)
  bool stoppedEarly = false;  // a page on which nothing fitted ended the job before the end of the text
};

PrintOutcome PrintView(QPrinter* printer, const QPlainTextEdit* view, const QString& title);
