/*
 * Paints a label as a link and carries a click through to the desktop's opener. A left press and
 * release inside the label lead to Click, which calls OpenAndReport; that gets a code from
 * OpenAddress and, for 32 or less, has OpenErrorMessage put it into words for the prompt. These
 * three static methods use no label state, so an address can be opened with the same error report
 * without a label. A successful click marks the link visited, which changes its colour at the next
 * paint.
 */
#include "controls/link_label.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "platform/shell.h"
#include "ui/prompts.h"

namespace {

struct ErrorText {
  int code;
  const char* text;  // the code's English; translated where shown
};

// The context must be the class name, because OpenErrorMessage looks the texts up with the class's
// own tr(). A code without a row, such as 1, gets the unknown-error wording.
constexpr ErrorText kErrorTexts[] = {
    {0, QT_TRANSLATE_NOOP("CLinkLabel", "The operating system is out\nof memory or resources.")},
    {2, QT_TRANSLATE_NOOP("CLinkLabel", "The specified file was not found.")},
    {3, QT_TRANSLATE_NOOP("CLinkLabel", "The specified path was not found.")},
    {5, QT_TRANSLATE_NOOP("CLinkLabel", "The operating system denied\naccess to the specified file.")},
    {8, QT_TRANSLATE_NOOP("CLinkLabel", "There was not enough memory to complete the operation.")},
    {11, QT_TRANSLATE_NOOP("CLinkLabel", "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).")},
    {26, QT_TRANSLATE_NOOP("CLinkLabel", "A sharing violation occurred. ")},
    {27, QT_TRANSLATE_NOOP("CLinkLabel", "The filename association is\nincomplete or invalid.")},
    {28, QT_TRANSLATE_NOOP("CLinkLabel", "The DDE transaction could not\nbe completed because the request timed out.")},
    {29, QT_TRANSLATE_NOOP("CLinkLabel", "The DDE transaction failed.")},
    {30, QT_TRANSLATE_NOOP("CLinkLabel", "The DDE transaction could not\nbe completed because other DDE "
                                         "transactions\nwere being processed.")},
    {31, QT_TRANSLATE_NOOP("CLinkLabel", "There is no application associated\nwith the given filename extension.")},
    {32, QT_TRANSLATE_NOOP("CLinkLabel", "The specified dynamic-link library was not found.")},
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
  // paintEvent draws the characters as they stand, so QLabel must not take a text with tags for
  // rich text.
  setTextFormat(Qt::PlainText);
  setCursor(Qt::ArrowCursor);
}

CLinkLabel::CLinkLabel(const QString& text, QWidget* parent) : CLinkLabel(parent) { setText(text); }

void CLinkLabel::SetAddress(const QString& address) {
  m_strAddress = address;
  // An empty text shows the address; the tooltip always does.
  if (text().isEmpty()) setText(address);
  // Comes after the text is settled, since Refit measures text().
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

// Resizes the label to its text while keeping the edge or centre its alignment refers to. It
// measures at the moment of the call, so text, font and alignment should be set before
// SetFitToText or SetAddress.
void CLinkLabel::Refit() {
  if (!m_bFitToText) return;
  const QRect old = geometry();
  // The large rectangle is just room to measure in; without word wrap, lines break at newlines.
  const QSize text = fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), TextFlags(Qt::AlignLeft, false), this->text()).size();
  QRect fitted(old.topLeft(), text);
  const Qt::Alignment a = alignment();
  if (a & Qt::AlignVCenter) {
    fitted.setTop(old.top());
    fitted.setHeight(old.height());
  }
  // For a label at x = 10, 200 wide, and a text 80 wide, centring gives 10 + 60 = 70. Right
  // alignment gives 209 + 1 - 80 = 130; the 1 is there because QRect::right() is the last pixel
  // inside.
  if (a & Qt::AlignHCenter) fitted.moveLeft(old.left() + (old.width() - text.width()) / 2);
  else if (a & Qt::AlignRight) fitted.moveLeft(old.right() + 1 - text.width());
  setGeometry(fitted);
}

void CLinkLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont f = font();
  // The underline goes on a copy, so the widget's own font stays as it was set.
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
  // Worked out before m_bPressed is cleared. Dragging off the label before letting go cancels the
  // click.
  const bool click = m_bPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  m_bPressed = false;
  QLabel::mouseReleaseEvent(event);
  if (click) Click();
}

void CLinkLabel::Click() {
  Prompts& prompts = m_prompts ? *m_prompts : CurrentPrompts();
  const bool ok = OpenAndReport(window(), prompts, m_strAddress);
  if (ok) MarkVisited(true);
  // Sent for success and failure alike, after the visited mark is set, so a slot already sees the
  // new state.
  emit opened(ok);
}

int CLinkLabel::OpenAddress(const QString& address, int /*showCommand*/) {
  // A path or an address as typed ("www.example.com") becomes the URL it stands for.
  const QUrl url = QUrl::fromUserInput(address, QDir::currentPath(), QUrl::AssumeLocalFile);
  // An empty address ends here, before the file check and the opener.
  if (!url.isValid()) return kOpenBadFormat;
  // Said plainly rather than left to the browser, which would open an empty page.
  if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return kOpenFileNotFound;
  // Qt hands the address to the desktop's opener (xdg-open, or the desktop's own portal).
  return QDesktopServices::openUrl(url) ? kOpenSucceeded : kOpenNoAssociation;
}

QString CLinkLabel::OpenErrorMessage(int code, const QString& address) {
  QString reason = tr("Unknown Error (%1) occurred.").arg(code);
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) reason = tr(e.text);
  if (IsWebAddress(address) && NoProgram(code)) reason = tr("No web browser could be started.");
  const QString shown = address.isEmpty() ? QString() : address + QStringLiteral("\n\n");
  return tr("Unable to open hyperlink:") + QStringLiteral("\n\n") + shown + reason;
}

bool CLinkLabel::OpenAndReport(QWidget* parent, Prompts& prompts, const QString& address) {
  const int result = OpenAddress(address, kShowNormal);
  // The limit itself is a failure: 32 has a row in the table, 33 would be a success.
  if (result > 32) return true;
  QApplication::beep();
  prompts.Message(parent, OpenErrorMessage(result, address), Prompts::Buttons::Ok, Prompts::Icon::Warning);
  return false;
}
