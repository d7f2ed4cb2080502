#include "output/print_view.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The view's font for the printer: a size in pixels means screen pixels, so it is turned into points.
QFont PrinterFont(const QFont& viewFont) {
  QFont font = viewFont;
  if (font.pointSizeF() <= 0 && font.pixelSize() > 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(font.pixelSize() * 72.0 / dpi);
  }
  return font;
}

struct LineBox {
  const QTextLayout* layout;
  int line;
  qreal top;
  qreal bottom;
};

}  // namespace

PrintOutcome PrintView(QPrinter* printer, const QPlainTextEdit* view, const QString& title) {
  PrintOutcome outcome;
  printer->setDocName(title.isEmpty() ? QStringLiteral("(Untitled)") : title);

  // Only whole inches of the printable area count; half an inch of margin on every side.
  const int dpiX = printer->logicalDpiX();
  const int dpiY = printer->logicalDpiY();
  const int pageRight = printer->width() / dpiX * dpiX;
  const int pageBottom = printer->height() / dpiY * dpiY;
  const QRect printRect(QPoint(dpiX / 2, dpiY / 2), QPoint(pageRight - dpiX / 2 - 1, pageBottom - dpiY / 2 - 1));

  QPainter painter;
  if (!painter.begin(printer)) {
    outcome.ok = false;
    return outcome;
  }

  QTextDocument document;
  document.documentLayout()->setPaintDevice(printer);
  document.setDefaultFont(PrinterFont(view->font()));
  document.setDocumentMargin(0);
  document.setPlainText(view->toPlainText());
  document.setTextWidth(printRect.width() > 0 ? printRect.width() : 1);

  // Every laid-out line, top to bottom, in document coordinates.
  std::vector<LineBox> lines;
  document.documentLayout()->documentSize();  // lays the whole document out
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const qreal top = layout->position().y();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      lines.push_back({layout, i, top + line.y(), top + line.y() + line.height()});
    }
  }

  const qreal pageHeight = printRect.height();
  size_t next = 0;
  for (;;) {
    if (outcome.pages > 0 && !printer->newPage()) {
      outcome.ok = false;
      break;
    }
    ++outcome.pages;
    const qreal start = next < lines.size() ? lines[next].top : 0;
    size_t end = next;
    while (end < lines.size() && lines[end].bottom - start <= pageHeight) ++end;
    if (end == next) {
      // Nothing fits on a page this small: stop here rather than send empty pages for ever.
      outcome.stoppedEarly = next < lines.size();
      break;
    }
    // Only the lines of this page are drawn, each whole.
    painter.save();
    painter.translate(printRect.left(), printRect.top() - start);
    painter.setFont(document.defaultFont());
    for (size_t i = next; i < end; ++i)
      lines[i].layout->lineAt(lines[i].line).draw(&painter, lines[i].layout->position());
    painter.restore();
    next = end;
    if (next >= lines.size()) break;
  }

  if (!painter.end()) outcome.ok = false;
  if (printer->printerState() == QPrinter::Error) outcome.ok = false;
  return outcome;
}
