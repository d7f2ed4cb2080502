/*
 * Draws a label as a link and turns a left click into an attempt to open its address. A press sets
 * a flag, the release checks it and calls Click(), and OpenAndReport() opens the address or shows
 * the message built by OpenErrorMessage(). A successful open switches the label to its visited
 * colour; the opened signal follows either way. The static functions need no label, so other code
 * can open an address with the same error report.
 */
#include "auxiliary/link_label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "platform/shell.h"
#include "ui/prompts.h"

namespace {

struct ErrorText {
  int code;
  const char* english;
  const char* russian;
};

// Looked up by code in OpenErrorMessage(); a code without a row keeps the "Unknown Error" text.
constexpr ErrorText kErrorTexts[] = {
    {0, "The operating system is out\nof memory or resources.", "Системе не хватает памяти или ресурсов."},
    {2, "The specified file was not found.", "Указанный файл не найден."},
    {3, "The specified path was not found.", "Указанный путь не найден."},
    {5, "The operating system denied\naccess to the specified file.", "Система отказала в доступе к указанному файлу."},
    {8, "There was not enough memory to complete the operation.", "Для выполнения операции не хватило памяти."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).", "Программа повреждена или не может быть запущена."},
    {26, "A sharing violation occurred. ", "Нарушение совместного доступа. "},
    {27, "The filename association is\nincomplete or invalid.", "Связь с программой для этого файла неполна или неверна."},
    {28, "The DDE transaction could not\nbe completed because the request timed out.", "Время ожидания ответа истекло."},
    {29, "The DDE transaction failed.", "Обмен данными с программой не удался."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.",
     "Программа занята другим запросом."},
    {31, "There is no application associated\nwith the given filename extension.",
     "Нет программы, связанной с этим типом файлов."},
    {32, "The specified dynamic-link library was not found.", "Указанная библиотека не найдена."},
};

// Codes that mean no program could be found or started for the address.
bool NoProgram(int code) { return code == 2 || code == 3 || code == 27 || code == 31; }

bool IsWebAddress(const QString& address) {
  for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
    if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return true;
  return false;
}

int TextFlags(Qt::Alignment alignment, bool wrap) {
  return static_cast<int>(alignment) | (wrap ? Qt::TextWordWrap : 0);
}

}  // namespace

CLinkLabel::CLinkLabel(QWidget* parent) : QLabel(parent) {
  // Plain text keeps Qt from reading markup into a text or address that happens to contain tags.
  setTextFormat(Qt::PlainText);
  setCursor(Qt::ArrowCursor);
}

CLinkLabel::CLinkLabel(const QString& text, QWidget* parent) : CLinkLabel(parent) { setText(text); }

void CLinkLabel::SetAddress(const QString& address) {
  m_strAddress = address;
  // An empty text shows the address; the tooltip always does.
  if (text().isEmpty()) setText(address);
  Refit();
  setToolTip(address);
}

void CLinkLabel::SetColors(const QColor& link, const QColor& visited) {
  m_linkColor = link;
  m_visitedColor = visited;
  update();
}

void CLinkLabel::MarkVisited(bool visited) {
  m_bVisited = visited;
  update();
}

void CLinkLabel::SetUnderlined(bool underline) {
  m_bUnderline = underline;
  update();
}

void CLinkLabel::SetFitToText(bool fit) {
  m_bFitToText = fit;
  Refit();
}

void CLinkLabel::SetLinkCursor(const QCursor& cursor) { setCursor(cursor); }

// Shrinks the label to its text while keeping the edge or centre the alignment names. With left
// 10, width 100 and a text 40 wide, centring moves the left side to 40 and right alignment to 70.
// Nothing here runs on setText() alone, so a fitted label whose text changes later needs another
// call that refits.
void CLinkLabel::Refit() {
  if (!m_bFitToText) return;
  const QRect old = geometry();
  // The huge rectangle leaves the text unwrapped, so only its own line breaks add height.
  const QSize text = fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), TextFlags(Qt::AlignLeft, false), this->text()).size();
  QRect fitted(old.topLeft(), text);
  const Qt::Alignment a = alignment();
  if (a & Qt::AlignVCenter) {
    fitted.setTop(old.top());
    fitted.setHeight(old.height());
  }
  // QRect::right() is left + width - 1, hence the + 1 in the right-aligned case.
  if (a & Qt::AlignHCenter) fitted.moveLeft(old.left() + (old.width() - text.width()) / 2);
  else if (a & Qt::AlignRight) fitted.moveLeft(old.right() + 1 - text.width());
  setGeometry(fitted);
}

void CLinkLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont f = font();
  f.setUnderline(m_bUnderline);
  painter.setFont(f);
  painter.setPen(m_bVisited ? m_visitedColor : m_linkColor);
  // No background: the dialog shows through.
  painter.drawText(contentsRect(), TextFlags(alignment(), wordWrap() || text().contains(QLatin1Char('\n'))), text());
}

void CLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_bPressed = true;
  QLabel::mousePressEvent(event);
}

void CLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the label that got the press even when the pointer has left it, so the
  // position is tested: dragging off before letting go cancels the click.
  const bool click = m_bPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before Click(), which may show a message box and so run events while this handler is
  // still active.
  m_bPressed = false;
  QLabel::mouseReleaseEvent(event);
  if (click) Click();
}

void CLinkLabel::Click() {
  // Without its own Prompts the label asks for the current one at each click, not once at
  // construction.
  Prompts& prompts = m_prompts ? *m_prompts : CurrentPrompts();
  const bool ok = OpenAndReport(window(), prompts, m_strAddress, m_bEnglish);
  if (ok) MarkVisited(true);
  emit opened(ok);
}

// The show command is accepted but has no effect; the address goes on as UTF-8.
int CLinkLabel::OpenAddress(const QString& address, int /*showCommand*/) {
  return ::OpenAddress(address.toUtf8().toStdString());
}

QString CLinkLabel::OpenErrorMessage(int code, const QString& address, bool english) {
  QString reason = english ? QStringLiteral("Unknown Error (%1) occurred.").arg(code)
                           : QString::fromUtf8("Неизвестная ошибка (%1).").arg(code);
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) reason = QString::fromUtf8(english ? e.english : e.russian);
  if (IsWebAddress(address) && NoProgram(code))
    reason = english ? QStringLiteral("No web browser could be started.")
                     : QString::fromUtf8("Не удалось запустить веб-браузер.");
  const QString head = english ? QStringLiteral("Unable to open hyperlink:") : QString::fromUtf8("Не удалось открыть ссылку:");
  // An empty address drops its paragraph together with the blank line after it.
  return head + QStringLiteral("\n\n") + (address.isEmpty() ? QString() : address + QStringLiteral("\n\n")) + reason;
}

bool CLinkLabel::OpenAndReport(QWidget* parent, Prompts& prompts, const QString& address, bool english) {
  const int result = OpenAddress(address, kShowNormal);
  // 32 itself is still an error and has a row in the table; 33 is the first success.
  if (result > 32) return true;
  QApplication::beep();
  prompts.Message(parent, OpenErrorMessage(result, address, english), Prompts::Buttons::Ok, Prompts::Icon::Warning);
  return false;
}
