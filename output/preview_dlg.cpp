#include "output/preview_dlg.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <new>

#include "controls/caption_painter.h"
#include "controls/icon_button.h"
#include "engine/recode/recode_text.h"
#include "output/output_encoding.h"
#include "output/print_view.h"
#include "output/result_file.h"
#include "platform/file_io.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "settings/stored_schemes.h"
#include "ui/run_texts.h"
#include "ui/icons.h"
#include "ui/interface_language.h"
#include "ui/clipboard.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/prompts.h"
#include "ui/text.h"
#include "ui/wait_cursor.h"

namespace {

// Text up to its first zero byte, as a zero-terminated string reads.
std::string_view UpToZero(const char* text, size_t length) {
  // A null pointer must not reach memchr; it gives an empty view. Five bytes "ab", zero, "cd" give
  // the two bytes "ab", and text without a zero byte is returned in its full length.
  if (!text) return {};
  const void* zero = std::memchr(text, 0, length);
  return {text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : length};
}

// A zero byte does not end the text in the view: it shows as the symbol for NUL.
constexpr char16_t kNulMark = u'\u2400';

// Windows-1251 bytes straight into a QString, without an intermediate copy of a large document.
QString ViewText(std::string_view bytes) {
  // Built once, on the first call. All 256 byte values are converted together, so the character
  // for a byte stands at the index equal to that byte, and only entry 0 is replaced by the mark.
  static const std::u16string table = [] {
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<char>(i);
    std::u16string wide = Cp1251ToUtf16(all);
    wide[0] = kNulMark;
    return wide;
  }();
  // The characters start out uninitialized, which is fine only because the loop writes exactly one
  // for each input byte.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  // The cast to unsigned char is needed where char is signed: byte 0xC0 would otherwise be -64 and
  // index far outside the table.
  for (const char c : bytes) *out++ = QChar(table[static_cast<unsigned char>(c)]);
  return text;
}

// UTF-8 text for the view, zero characters shown as the mark.
QString ViewTextUtf8(std::string_view utf8) {
  // The length is passed explicitly so that zero bytes inside the text are converted as well and
  // can be replaced below.
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  text.replace(QChar(0), QChar(kNulMark));
  return text;
}

// Characters put into the view at a time: a piece takes well under a tenth of a second.
constexpr qsizetype kViewPiece = 1 << 19;

CIconButton* MakeButton(QWidget* parent, int id, int firstIcon, int secondIcon, const DialogUnits& du, int x,
                        int y, int cx, int cy) {
  auto* button = new CIconButton(parent);
  button->setObjectName(ControlName(id));
  button->SetIcons(firstIcon, secondIcon);
  button->setAutoDefault(false);
  PlaceAt(button, du, x, y, cx, cy);
  return button;
}

}  // namespace

CPreviewDlg::CPreviewDlg(QWidget* parent, Prompts* prompts)
    : QDialog(parent), m_pPrompts(prompts ? prompts : &CurrentPrompts()) {
  setFont(DialogFont());
  const DialogUnits du(font());
  // The window grows: it opens at its template size, which is its minimum.
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setMinimumSize(du.Size(405, 223));
  resize(minimumSize());
  setWindowTitle(QString::fromUtf8("Предварительный просмотр части документа"));

  m_pView = new QPlainTextEdit(this);
  m_pView->setObjectName(ControlName(kIdView));
  m_pView->setReadOnly(true);
  m_pView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_pView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  PlaceAt(m_pView, du, 5, 27, 395, 169);

  m_pRecodingLabel = new QLineEdit(this);
  m_pRecodingLabel->setObjectName(ControlName(kIdRecodingLabel));
  m_pRecodingLabel->setReadOnly(true);
  m_pRecodingLabel->setFrame(false);
  m_pRecodingLabel->setFocusPolicy(Qt::NoFocus);
  m_pRecodingLabel->setStyleSheet(QStringLiteral("background: transparent"));
  PlaceAt(m_pRecodingLabel, du, 5, 9, 112, 12);

  m_pChainField = new QLineEdit(this);
  m_pChainField->setObjectName(ControlName(kIdChain));
  m_pChainField->setReadOnly(true);
  PlaceAt(m_pChainField, du, 124, 9, 144, 12);

  m_pSaveScheme = MakeButton(this, kIdSaveScheme, kIconSaveSchemeHot, kIconSaveScheme, du, 278, 5, 122, 20);
  m_pWriteFile = MakeButton(this, kIdWriteFile, kIconSaveHot, kIconSave, du, 5, 198, 102, 20);
  m_pWriteClipboard = MakeButton(this, kIdWriteClipboard, kIconClipboardHot, kIconClipboard, du, 108, 198, 133, 20);
  m_pPrint = MakeButton(this, kIdPrint, kIconPrintHot, kIconPrint, du, 242, 198, 70, 20);
  m_pClose = MakeButton(this, kIdOk, kIconCloseHot, kIconClose, du, 330, 198, 70, 20);
  m_pClose->setDefault(true);

  connect(m_pWriteFile, &QPushButton::clicked, this, &CPreviewDlg::OnWriteFile);
  connect(m_pWriteClipboard, &QPushButton::clicked, this, &CPreviewDlg::OnWriteClipboard);
  connect(m_pSaveScheme, &QPushButton::clicked, this, &CPreviewDlg::OnSaveAsScheme);
  connect(m_pPrint, &QPushButton::clicked, this, &CPreviewDlg::OnPrint);
  connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
  CCaptionPainter::Install(this, CaptionKind::Standard, CCaptionPainter::CloseButton | CCaptionPainter::MaximizeButton, CCaptionPainter::FramesFor(NativeFramesWanted()));
}

CPreviewDlg::~CPreviewDlg() = default;

// InitDialog runs here, ahead of the show event, so that an act-and-close call can finish without
// a window. In that mode the return value is Accepted whatever happened, also when the user
// cancelled the file prompt or the write failed.
int CPreviewDlg::exec() {
  InitDialog();
  if (m_bActAndClose) return QDialog::Accepted;  // the action ran; the window is never shown
  return QDialog::exec();
}

// Covers a window opened with show() instead of exec(). After exec() the call returns at once,
// because m_bInitDone is already set.
void CPreviewDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

void CPreviewDlg::Say(const QString& text) {
  QWidget* owner = m_bActAndClose ? parentWidget() : this;
  m_pPrompts->Message(owner, text);
}

void CPreviewDlg::SayCutAtZero(size_t kept) {
  QWidget* owner = m_bActAndClose ? parentWidget() : this;
  m_pPrompts->Message(owner, tr("The text holds a zero byte: the clipboard got only the %1 characters before it.")
                                 .arg(kept),
                      Prompts::Buttons::Ok, Prompts::Icon::Information);
}

void CPreviewDlg::InitDialog() {
  if (m_bInitDone) return;
  m_bInitDone = true;
  m_nLanguage = ReadInterfaceLanguage();
  // The line's way in, when the names carry it; without a tag a text comes in through Windows-1251.
  const size_t tag = m_strChainNames.find(kWayTag);
  m_way = WayIn{true, CodePage::Win1251};
  if (tag != std::string::npos) {
    WayIn named;
    if (ParseWayName(std::string_view(m_strChainNames).substr(tag + std::strlen(kWayTag)), named)) m_way = named;
    m_strChainNames.erase(tag);
  }

  if (m_bActAndClose) {
    PerformAction(m_nAction);
    setResult(QDialog::Accepted);
    SetLabels();
    return;
  }

  if (m_pFontList) m_pView->setFont(m_pFontList->font());

  if (m_bShowSource) {
    m_strChainNames = "- -";
    m_strCaption = tr("Preview of the source document");
    for (QWidget* w : {static_cast<QWidget*>(m_pWriteFile), static_cast<QWidget*>(m_pWriteClipboard),
                       static_cast<QWidget*>(m_pSaveScheme), static_cast<QWidget*>(m_pChainField),
                       static_cast<QWidget*>(m_pRecodingLabel)})
      w->hide();
    const size_t length = m_nSourceLength ? m_nSourceLength : (m_pText ? std::strlen(m_pText) : 0);
    const std::string_view text(m_pText ? m_pText : "", m_pText ? length : 0);
    SetViewText(IsUtf8TextSource(text) ? ViewTextUtf8(text) : ViewText(text));
  } else {
    m_strCaption = tr("Preview of the result");
    m_pRecodingLabel->setText(tr("Recoding :"));
    // The chain, and for a text the way it came in.
    QString names = FromCp1251(m_strChainNames);
    if (SourceIsText() && (m_way.page != CodePage::Win1251 || !m_way.steps.empty()))
      names += QStringLiteral("(") + WayLabel(m_way) + QStringLiteral(")");
    m_pChainField->setText(names);
    ShowRecoded();
  }
  DrawCaption();
  SetLabels();
}

// Any other number, such as the initial -1, does nothing.
void CPreviewDlg::PerformAction(int action) {
  switch (action) {
    case 0: OnWriteFile(); break;
    case 1: OnWriteClipboard(); break;
    case 2: OnSaveAsScheme(); break;
    default: break;
  }
}

void CPreviewDlg::DrawCaption() {
  setWindowTitle(m_strCaption);
  CCaptionPainter::Draw(this);
}

void CPreviewDlg::SetLabels() {
  m_pClose->setText(tr("Close"));
  m_pWriteFile->setText(tr("Write to the file"));
  m_pWriteClipboard->setText(tr("Write to the clipboard"));
  m_pSaveScheme->setText(tr("Save as scheme"));
  m_pPrint->setText(tr("Print"));
  // Fitted at the minimum size (a text that does not fit may widen the dialog), then taken as the
  // places the controls keep when the window grows.
  m_layout.clear();
  FitDialogTexts(this);
  CaptureLayout();
}

QMargins CPreviewDlg::ContentMargins() const {
  const CCaptionPainter* caption = CCaptionPainter::Of(this);
  return caption ? caption->ContentMargins() : QMargins();
}

// Records each control's place relative to the content's top left corner, without the margins the
// caption takes. LayoutControls adds the current margins back, so the places stay valid if the
// margins change.
void CPreviewDlg::CaptureLayout() {
  const QMargins margins = ContentMargins();
  m_layoutBase = size().shrunkBy(margins);
  const QPoint origin(margins.left(), margins.top());
  const std::pair<QWidget*, Anchor> anchors[] = {
      {m_pView, Anchor::Grow},          {m_pRecodingLabel, Anchor::None}, {m_pChainField, Anchor::Across},
      {m_pSaveScheme, Anchor::Right},   {m_pWriteFile, Anchor::Bottom},   {m_pWriteClipboard, Anchor::Bottom},
      {m_pPrint, Anchor::Bottom},       {m_pClose, Anchor::BottomRight},
  };
  for (const auto& [widget, anchor] : anchors) m_layout.push_back({widget, widget->geometry().translated(-origin), anchor});
}

// Places are always computed from the recorded base and never from the current geometry, so
// rounding or repeated resizing cannot add up. With content 100 pixels wider and 50 taller than
// the base, the view grows by 100 by 50, the chain field widens by 100, Save as scheme moves 100
// right, the file, clipboard and print buttons move 50 down, and Close moves by both.
void CPreviewDlg::LayoutControls() {
  if (m_layout.empty()) return;
  const QMargins margins = ContentMargins();
  const QSize content = size().shrunkBy(margins);
  // Content smaller than the base counts as no growth, so controls are never shrunk below their
  // fitted size.
  const int dw = std::max(0, content.width() - m_layoutBase.width());
  const int dh = std::max(0, content.height() - m_layoutBase.height());
  const QPoint origin(margins.left(), margins.top());
  for (const Placed& p : m_layout) {
    QRect r = p.base;
    switch (p.anchor) {
      case Anchor::None: break;
      case Anchor::Grow: r.setSize(r.size() + QSize(dw, dh)); break;
      case Anchor::Across: r.setWidth(r.width() + dw); break;
      case Anchor::Right: r.translate(dw, 0); break;
      case Anchor::Bottom: r.translate(0, dh); break;
      case Anchor::BottomRight: r.translate(dw, dh); break;
    }
    p.widget->setGeometry(r.translated(origin));
  }
}

void CPreviewDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutControls();
}

// A null source is not text, which sends RecodeText down its 8-bit path with an empty string.
bool CPreviewDlg::SourceIsText() const {
  return m_pSource && IsUtf8TextSource(std::string_view(m_pSource, m_nSourceLength));
}

bool CPreviewDlg::RecodeText() {
  // Every action starts again from the whole source and its own length.
  const std::string_view source(m_pSource ? m_pSource : "", m_pSource ? m_nSourceLength : 0);
  if (SourceIsText()) {
    // Characters: through the line's way in, the ones no page holds given back at their places.
    const TextWays ways = FindWaysIn(source);
    const std::string variant = TextVariantOf(m_nChain);
    WholeText whole = RecodeTextThrough(ways, m_way, variant, m_bWAsVe, m_bNoSj);
    if (!whole.ok) whole = RecodeTextThrough(ways, WayIn{true, CodePage::Win1251}, variant, m_bWAsVe, m_bNoSj);
    m_result = std::move(whole.utf8);
    m_bResultIsUtf8 = true;
    return true;
  }
  RecodeResult result = ::RecodeText(source, m_nChain, m_bWAsVe, m_bNoSj);
  m_result = std::move(result.text);
  m_bResultIsUtf8 = ChainWritesUtf8(m_nChain);
  if (!result.complete) Say(tr("Can't allocate memory"));
  return result.complete;
}

QString CPreviewDlg::ResultViewText() const { return m_bResultIsUtf8 ? ViewTextUtf8(m_result) : ViewText(m_result); }

void CPreviewDlg::FreeResult() { m_result = std::string(); }

void CPreviewDlg::ShowRecoded() {
  try {
    WaitCursor wait;
    m_pieces.reset();
    if (SourceIsText() && m_way.steps.empty()) {
      // The start of the result at once, the rest as it is recoded: a large text is never held whole
      // beside the view's own copy.
      const std::string_view source(m_pSource, m_nSourceLength);
      m_pieces = std::make_unique<TextResultPieces>(ResultSource{source, true, m_way, m_nChain, m_bWAsVe, m_bNoSj});
      SetViewText(QString());
      return;
    }
    RecodeText();
    QString text = ResultViewText();
    FreeResult();
    SetViewText(std::move(text));
  } catch (const std::bad_alloc&) {
    FreeResult();
    m_pieces.reset();
    m_pendingText = QString();
    m_pView->clear();
    Say(tr("Can't allocate memory"));
  }
}

void CPreviewDlg::SetViewText(QString text) {
  m_pView->document()->setUndoRedoEnabled(false);
  m_pView->clear();
  m_pendingText = std::move(text);
  m_nPendingPos = 0;
  m_bHeldCr = false;
  AppendViewPiece();
}

void CPreviewDlg::TakeResultPiece() {
  std::string utf8;
  bool restart = false;
  if (!m_pieces->Next(utf8, restart)) {
    m_pieces.reset();
    m_pendingText = m_bHeldCr ? QStringLiteral("\r") : QString();
    m_nPendingPos = 0;
    m_bHeldCr = false;
    return;
  }
  if (restart) {
    m_pView->clear();
    m_bHeldCr = false;
  }
  QString text = ViewTextUtf8(utf8);
  if (m_bHeldCr) text.prepend(QLatin1Char('\r'));
  // A line end "\r\n" split between two parts would count as two.
  m_bHeldCr = !text.isEmpty() && text.back() == QLatin1Char('\r');
  if (m_bHeldCr) text.chop(1);
  m_pendingText = std::move(text);
  m_nPendingPos = 0;
}

void CPreviewDlg::AppendViewPiece() {
  try {
    while (m_nPendingPos >= m_pendingText.size() && m_pieces) TakeResultPiece();
  } catch (const std::bad_alloc&) {
    m_pieces.reset();
    m_pendingText = QString();
    Say(tr("Can't allocate memory"));
    return;
  }
  const qsizetype size = m_pendingText.size();
  if (m_nPendingPos >= size) {
    m_pendingText = QString();
    return;
  }
  qsizetype n = std::min(kViewPiece, size - m_nPendingPos);
  // A line end "\r\n" stays in one piece, or it would count as two.
  if (m_nPendingPos + n < size && m_pendingText[m_nPendingPos + n - 1] == QLatin1Char('\r')) ++n;
  QTextCursor cursor(m_pView->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(m_pendingText.mid(m_nPendingPos, n));
  m_nPendingPos += n;
  if (m_nPendingPos < size || m_pieces) {
    QTimer::singleShot(0, this, &CPreviewDlg::AppendViewPiece);
  } else {
    m_pendingText = QString();
  }
}

void CPreviewDlg::FinishView() {
  while (!ViewFilled()) AppendViewPiece();
}

void CPreviewDlg::OnWriteFile() {
  // A file's result is offered beside its source, under the source's name; the dialog starts there.
  const QString name = m_bSourceIsFile ? QFileInfo(m_strSourcePath).absoluteFilePath()
                                       : QStringLiteral("newfile_%1").arg(m_pNewFileCounter ? *m_pNewFileCounter : 0);
  QWidget* owner = m_bActAndClose ? parentWidget() : this;
  const QString path = m_pPrompts->SaveFile(owner, tr("Save result"), name, true);
  if (path.isEmpty()) return;

  // Recoded and converted as it is written; the file takes its place only once all is there.
  OutputFile out;
  ResultWrite written;
  {
    WaitCursor wait;
    const std::string_view source(m_pSource ? m_pSource : "", m_pSource ? m_nSourceLength : 0);
    written = WriteResultFile({source, SourceIsText(), m_way, m_nChain, m_bWAsVe, m_bNoSj}, ReadOutputEncoding(),
                              QFile::encodeName(path).toStdString(), out);
  }
  if (written.outOfMemory) {
    Say(tr("Can't allocate memory", "the data"));
    return;
  }
  // A Windows-1251 target that cannot hold every character says so before the file is replaced.
  if (written.result == WriteResult::Ok && !written.unfit.empty() &&
      m_pPrompts->Message(owner, UnfitQuestion(written.unfit), Prompts::Buttons::YesNo, Prompts::Icon::Warning) !=
          Prompts::Yes) {
    out.Abandon();
    return;
  }
  if (written.result == WriteResult::Ok && !out.Commit()) written.result = WriteResult::WriteFailed;
  if (written.result == WriteResult::CreateFailed) {
    Say(tr("Error creating file"));
    return;
  }
  if (written.result == WriteResult::WriteFailed) Say(tr("Error writing to file"));
  // The file was created: the next default name moves on, also after a failed write.
  if (!m_bSourceIsFile && m_pNewFileCounter) ++*m_pNewFileCounter;
}

void CPreviewDlg::OnWriteClipboard() {
  try {
    WaitCursor wait;
    RecodeText();
    // The clipboard takes the text as far as its first zero byte, as Unicode with our own-write marker;
    // the user is told where it was cut.
    const std::string_view text = UpToZero(m_result.data(), m_result.size());
    const bool cut = text.size() < m_result.size();
    if (m_bResultIsUtf8) {
      Clipboard::Instance().WriteUtf8(std::string(text), m_pViewerState);
    } else {
      Clipboard::Instance().WriteText(std::string(text), m_pViewerState);
    }
    if (cut) {
      const std::string kept(text);
      SayCutAtZero(m_bResultIsUtf8 ? static_cast<size_t>(QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())).size())
                                   : kept.size());
    }
  } catch (const std::bad_alloc&) {
    FreeResult();
    Say(tr("Can't allocate memory"));
    // The clipboard stays empty; the marker still brackets the close.
    if (m_pViewerState) *m_pViewerState = 2;
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    if (m_pViewerState) *m_pViewerState = 1;
    return;
  }
  FreeResult();
}

void CPreviewDlg::OnSaveAsScheme() {
  // A scheme is a chain; the way a text came in belongs to that text, not to the scheme. A line that
  // its way in alone repairs has no chain, and an empty scheme would do nothing.
  if (m_nChain[0] == kNoFilter) {
    QWidget* owner = m_bActAndClose ? parentWidget() : this;
    const QString text =
        m_way.page != CodePage::Win1251 || !m_way.steps.empty()
            ? tr("This line needs no recoding chain: reading the text this way alone repairs it (%1). "
                   "A scheme holds only a chain, so there is nothing to save.")
                  .arg(WayLabel(m_way))
            : tr("This line has no recoding chain: there is nothing to save as a scheme.");
    m_pPrompts->Message(owner, text, Prompts::Buttons::Ok, Prompts::Icon::Information);
    return;
  }
  CSchemeNameDlg dialog(m_bActAndClose ? parentWidget() : this, m_pPrompts);
  dialog.m_strChainNames = m_strChainNames;
  for (int i = 0; i < kChainSlots; ++i) dialog.m_nChain[i] = m_nChain[i];
  if (dialog.exec() != QDialog::Accepted || !m_pSchemeCombo) return;

  // Refilled the way the system's combo box does it: no selection notices on the way.
  const QSignalBlocker blocker(m_pSchemeCombo);
  m_pSchemeCombo->clear();
  m_pSchemeCombo->addItem(QStringLiteral("Auto"), -1);
  m_pSchemeCombo->setCurrentIndex(0);
  const std::vector<StoredScheme> schemes = ReadStoredSchemes();
  for (size_t index = 0; index < schemes.size(); ++index)
    m_pSchemeCombo->addItem(FromCp1251(schemes[index].name), static_cast<int>(index));
  if (ReadIntSetting(kSectionParameters, "Save last scheme", 1)) {
    const QString last = FromCp1251(ReadStringSetting(kSectionParameters, "Last scheme", "Auto"));
    for (int i = 0; i < m_pSchemeCombo->count(); ++i) {
      if (m_pSchemeCombo->itemText(i).startsWith(last, Qt::CaseInsensitive)) {
        m_pSchemeCombo->setCurrentIndex(i);
        break;
      }
    }
  }
}

// The path is added only for the result of a file; a print of the source view, or of text that did
// not come from a file, has the bare title.
QString CPreviewDlg::PrintJobTitle() const {
  QString title = QStringLiteral("SKARVEN II");
  if (m_bSourceIsFile && !m_bShowSource) title += QStringLiteral(" (") + m_strSourcePath + QLatin1Char(')');
  return title;
}

bool CPreviewDlg::PrintTo(QPrinter* printer) {
  FinishView();
  const PrintOutcome outcome = PrintView(printer, m_pView, PrintJobTitle());
  if (!outcome.ok) Say(tr("Error printing the document"));
  return outcome.ok;
}

// A cancelled print dialog ends the command silently. The outcome of PrintTo is not needed here,
// as it reports a failure to the user itself.
void CPreviewDlg::OnPrint() {
  QPrinter printer(QPrinter::HighResolution);
  if (!m_pPrompts->PrintDialog(this, &printer)) return;
  WaitCursor wait;
  PrintTo(&printer);
}
