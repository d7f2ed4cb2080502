/*
 * Converts the chosen files one after another with the filter chain of one stored scheme.
 * OnConvert drives the run: it asks for files and a folder, loads the chain, then opens, recodes,
 * closes, encodes and writes each file. The steps hand the text on in m_result, and RecodeText
 * sets the two flags that EncodeResult needs, so their order is fixed. Questions and messages go
 * through the Prompts object, except for the prompt about an existing target, and the last scheme
 * and folders are remembered in the settings.
 */
#include "output/batch_dlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <new>
#include <optional>

#include "controls/caption_painter.h"
#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/percent_progress.h"
#include "engine/recode_text.h"
#include "engine/ways_in.h"
#include "output/file_exists_dlg.h"
#include "output/output_encoding.h"
#include "platform/file_io.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/prompts.h"
#include "ui/text.h"
#include "ui/wait_cursor.h"

namespace {

// The sources' filter in the desktop's form and the dialog's language: "All files (*)" lists files
// without an extension too.
constexpr const char* kSourceFilter[2] = {
    "Текстовые файлы (*.txt *.eml);;Документы HTML (*.htm *.html);;Все файлы (*)",
    "Text files (*.txt *.eml);;HTML documents (*.htm *.html);;All files (*)"};

// Gives the path as bytes in the encoding Qt uses for local file names, the form passed to the
// file functions.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString SettingText(const char* key, const char* def) {
  return FromCp1251(ReadStringSetting(kSectionParameters, key, def));
}

void WriteSettingText(const char* key, const QString& value) {
  WriteStringSetting(kSectionParameters, key, ToCp1251(value));
}

}  // namespace

CBatchDlg::CBatchDlg(QWidget* parent, Prompts* prompts)
    : QDialog(parent), m_pPrompts(prompts ? prompts : &CurrentPrompts()) {
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.Size(228, 60));

  m_pSchemeLabel = new QLineEdit(this);
  m_pSchemeLabel->setObjectName(QStringLiteral("1017"));
  m_pSchemeLabel->setReadOnly(true);
  m_pSchemeLabel->setFrame(false);
  m_pSchemeLabel->setFocusPolicy(Qt::NoFocus);
  m_pSchemeLabel->setStyleSheet(QStringLiteral("background: transparent"));
  PlaceAt(m_pSchemeLabel, du, 2, 11, 37, 12);

  m_pCombo = new CFlatCombo(this);
  m_pCombo->setObjectName(QStringLiteral("1010"));
  PlaceAt(m_pCombo, du, 40, 9, 97, 12);

  m_pConvert = new CIconButton(this);
  m_pConvert->setObjectName(QStringLiteral("1014"));
  m_pConvert->SetIcons(165, 164);
  // QDialog lets a focused auto-default button take over the Enter key. Turned off here, Enter
  // stays with Close, the default button below, and does not start a run.
  m_pConvert->setAutoDefault(false);
  PlaceAt(m_pConvert, du, 142, 3, 83, 23);
  connect(m_pConvert, &QPushButton::clicked, this, &CBatchDlg::OnConvert);

  m_pProgress = new CPercentProgress(this);
  m_pProgress->setObjectName(QStringLiteral("1004"));
  PlaceAt(m_pProgress, du, 2, 37, 150, 20);

  m_pClose = new CIconButton(this);
  m_pClose->setObjectName(QStringLiteral("1"));
  m_pClose->SetIcons(159, 158);
  m_pClose->setDefault(true);
  PlaceAt(m_pClose, du, 155, 37, 70, 20);
  connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
  CCaptionPainter::Install(this, CaptionKind::Standard, CCaptionPainter::CloseButton);
}

CBatchDlg::~CBatchDlg() = default;

// Initialises before anything is shown, so that without schemes the dialog never appears and the
// caller still gets Accepted.
int CBatchDlg::exec() {
  if (!InitDialog()) return QDialog::Accepted;
  return QDialog::exec();
}

void CBatchDlg::showEvent(QShowEvent* event) {
  // Covers a dialog opened with show(); after exec() this call finds the work already done and
  // returns at once.
  InitDialog();
  QDialog::showEvent(event);
}

QString CBatchDlg::Text(const char* english, const char* russian) const {
  return QString::fromUtf8(m_nLanguage ? english : russian);
}

bool CBatchDlg::InitDialog() {
  // The work is done once and later calls repeat its outcome, so the message about missing schemes
  // cannot appear twice.
  if (m_bInitDone) return !m_bInitFailed;
  m_bInitDone = true;
  m_nLanguage = ReadIntSetting(kSectionParameters, "Language", 1);
  m_bNoSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  m_bWAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  SetLabels();

  m_pCombo->clear();
  std::string name, variant;
  bool more = true;
  for (int index = 0; more; ++index) {
    // Two things end the loop: a failed call, which adds nothing, and a cleared "more", which is
    // looked at only after the scheme just read has been added.
    if (!EnumScheme(index, name, variant, more)) break;
    m_pCombo->addItem(FromCp1251(name), index);
  }
  if (m_pCombo->count() == 0) {
    m_pPrompts->Message(this, FromCp1251(SchemeStoreMessage(SchemeMessage::CantReadSchemes, m_nLanguage != 0)));
    m_bInitFailed = true;
    setResult(QDialog::Accepted);
    return false;
  }
  m_pCombo->setCurrentIndex(0);
  m_bSaveLastScheme = ReadIntSetting(kSectionParameters, "Save last scheme", 1);
  if (m_bSaveLastScheme) {
    // With nothing remembered yet the search is for "Alt->Iso". When no entry matches, the first
    // scheme stays selected.
    const int found = m_pCombo->FindPrefix(SettingText("Last batch scheme", "Alt->Iso"));
    if (found >= 0) m_pCombo->setCurrentIndex(found);
  }
  return true;
}

void CBatchDlg::DrawCaption() {
  setWindowTitle(m_strCaption);
  CCaptionPainter::Draw(this);
}

void CBatchDlg::SetLabels() {
  m_strCaption = Text("Batch convert", "Пакетное преобразование");
  DrawCaption();
  m_pClose->setText(Text("Close", "Закрыть"));
  m_pSchemeLabel->setText(Text("Scheme", "Схема"));
  m_pConvert->setText(Text("Convert", "Конвертировать"));
  FitDialogTexts(this);
}

// Only Yes ends the run; any other answer lets it go on with the next file.
bool CBatchDlg::Ask(const QString& text) {
  return m_pPrompts->MessageWithDefault(this, text, Prompts::Buttons::YesNo, Prompts::Icon::Critical,
                                        Prompts::No) == Prompts::Yes;
}

void CBatchDlg::OnConvert() {
  const QString sourceDir = SettingText("Last batch source dir", "");
  const QStringList files =
      m_pPrompts->OpenFiles(this, Text("Select file(s) for converting", "Выберите файл(ы) для преобразования"),
                            sourceDir, QString::fromUtf8(kSourceFilter[m_nLanguage ? 1 : 0]), true);
  if (files.isEmpty()) return;

  const QString targetStart = FromCp1251(
      ReadStringSetting(kSectionParameters, "Last batch target dir", ToCp1251(QDir::currentPath()).c_str()));
  const QString folder =
      m_pPrompts->Folder(this, Text("Select folder for output file(s)", "Выберите папку для выходных файлов"),
                         targetStart);
  // Leaving either selection empty ends the attempt before any setting is written.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;

  m_pProgress->SetRange(0, static_cast<int>(files.size()));
  m_pProgress->SetStep(1);
  // Stopping here keeps the remembered folders and the counts of the previous run, since both are
  // replaced only below.
  if (!LoadScheme()) return;

  WriteSettingText("Last batch target dir", folder);
  // One file: its full path; several: their folder (what the system's dialog hands back first).
  WriteSettingText("Last batch source dir",
                   files.size() == 1 ? files.front() : QFileInfo(files.front()).absolutePath());

  // An "all files" answer holds for one run only; 0 means that the user is asked.
  m_nAllFilesChoice = 0;
  m_nRunTop = 0;
  m_summary = {};
  // Read once, so that all files of a run get the same output encoding.
  m_encoding = ReadOutputEncoding();
  // Held in an optional so that the wait cursor can be ended before the summary is shown, without
  // closing a scope around the loop.
  std::optional<WaitCursor> wait(std::in_place);
  // The position the bar takes after the next converted or skipped file. Failed files do not move
  // it: with 4 files of which one fails, the bar ends at 3.
  int done = 1;
  // The event handling inside the loop leaves user input waiting, so a click on Close or Convert
  // cannot be acted on there in the middle of a run.
  for (const QString& source : files) {
    // Keep the window painted through a long run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!OpenSource(source)) {
      CloseSource();
      ++m_summary.failed;
      // Yes leaves the loop, not the function: the summary still appears, with the files handled
      // so far.
      if (Ask(Text("Can't open file ", "Не могу открыть файл ") + source +
              Text(". Terminate convert?", ". Прекратить преобразование?")))
        break;
      continue;
    }
    try {
      // This is the member function, which reads m_source; the source must be open until it
      // returns.
      RecodeText();
    } catch (const std::bad_alloc&) {
      CloseSource();
      // Drops whatever an earlier step left in the buffer, so that the next file starts from an
      // empty one.
      m_result = std::string();
      ++m_summary.failed;
      if (Ask(Text("Can't allocate memory. Terminate convert?", "Не могу выделить память. Прекратить преобразование?")))
        break;
      continue;
    }
    // m_result owns its bytes by now, so the mapping can go. It has to go before the write, since
    // the target is the source itself when the chosen folder is the one it came from.
    CloseSource();
    if (!EncodeResult(source)) {
      m_result = std::string();
      // A refusal by the user is a finished file, not a failure: the bar moves on and no question
      // about terminating follows.
      ++m_summary.skipped;
      m_pProgress->SetPos(done);
      m_nRunTop = done;
      ++done;
      continue;
    }

    QString target = folder;
    // The slash is added only where it is missing: "/out" and "a.txt" give "/out/a.txt", and the
    // root folder "/" does not turn into "//a.txt".
    if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
    target += QFileInfo(source).fileName();

    // WriteTarget sets this flag but does not clear it; without the reset one skipped file would
    // make the later ones count as skipped too.
    m_bSkipped = false;
    const bool written = WriteTarget(target);
    m_result = std::string();
    if (written) {
      // WriteTarget returns true both for a written file and for one the user skipped; the flag
      // tells them apart.
      ++(m_bSkipped ? m_summary.skipped : m_summary.converted);
      m_pProgress->SetPos(done);
      m_nRunTop = done;
      ++done;
    } else {
      ++m_summary.failed;
      if (Ask(Text("Can't write to file ", "Не могу записать в файл ") + target +
              Text(". Terminate convert?", ". Прекратить преобразование?")))
        break;
    }
  }
  // The bar shows how far the run got while the summary is read; then it is ready for the next run.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  wait.reset();
  m_pPrompts->Message(this, SummaryText(m_summary), Prompts::Buttons::Ok, Prompts::Icon::Information);
  m_pProgress->SetPos(0);
}

QString CBatchDlg::SummaryText(const Summary& summary) const {
  return Text("Batch convert finished.\nConverted: %1\nSkipped: %2\nFailed: %3",
              "Пакетное преобразование завершено.\nПреобразовано: %1\nПропущено: %2\nС ошибкой: %3")
      .arg(summary.converted)
      .arg(summary.skipped)
      .arg(summary.failed);
}

bool CBatchDlg::OpenSource(const QString& path) {
  // The mapping object is kept even when opening failed, which is why the caller closes the source
  // on that path too. An empty file counts as one that cannot be opened.
  m_source = std::make_unique<MappedFile>(LocalPath(path));
  return m_source->ok() && !m_source->bytes().empty();
}

void CBatchDlg::CloseSource() { m_source.reset(); }

bool CBatchDlg::LoadScheme() {
  // Clears the chain of the previous run before the new one is parsed into it.
  for (int& slot : m_nChain) slot = kNoFilter;
  // The lookup gets at most the first 99 characters of the name, and the same cut name is what
  // gets remembered.
  const std::string name = ToCp1251(m_pCombo->currentText().left(99));
  std::string variant;
  if (!FindSchemeByName(name, variant)) {
    m_pPrompts->Message(this, FromCp1251(SchemeStoreMessage(SchemeMessage::ErrorReadingConfig, m_nLanguage != 0)));
    return false;
  }
  int hasLengthChanging = 0;
  // A result of 0 means the variant string gave no usable chain, and the run does not start.
  if (ParseVariant(m_nChain, variant, &hasLengthChanging, false) == 0) return false;
  if (ReadIntSetting(kSectionParameters, "Save last scheme", 1))
    WriteStringSetting(kSectionParameters, "Last batch scheme", name);
  return true;
}

void CBatchDlg::RecodeText() {
  // A view into the mapped file, valid only until CloseSource.
  const std::string_view source = m_source->bytes();
  m_bSourceIsText = IsUtf8TextSource(source);
  if (m_bSourceIsText) {
    // A UTF-8 file is characters: they come in through Windows-1251, and those it lacks come back
    // unchanged at their places.
    m_result = RecodeTextThrough(FindWaysIn(source), WayIn{true, CodePage::Win1251}, TextVariantOf(m_nChain),
                                 m_bWAsVe, m_bNoSj).utf8;
    m_bResultIsUtf8 = true;
    return;
  }
  // A chain cut short by a failed allocation is written as far as it got, without a message.
  m_result = ::RecodeText(source, m_nChain, m_bWAsVe, m_bNoSj).text;
  // For a source that is not UTF-8 text, the filters in the chain decide whether the buffer now
  // holds UTF-8; EncodeResult relies on this flag.
  m_bResultIsUtf8 = ChainWritesUtf8(m_nChain);
}

bool CBatchDlg::EncodeResult(const QString& source) {
  EncodedOutput output = EncodeOutput(m_result, m_bResultIsUtf8, m_bSourceIsText, m_encoding);
  // The buffer is replaced before the question is asked, so after a No it already holds the
  // encoded bytes; the caller discards them.
  m_result = std::move(output.bytes);
  if (output.unfit.empty()) return true;
  // A Windows-1251 target that cannot hold every character says so before it is written.
  return m_pPrompts->Message(this, source + QStringLiteral(":\n") + UnfitQuestion(output.unfit, m_nLanguage != 0),
                             Prompts::Buttons::YesNo, Prompts::Icon::Warning) == Prompts::Yes;
}

// Loops until the path is free or the user has decided. The path is taken by value because a
// changed name replaces it. An answer for all files is kept in m_nAllFilesChoice: after "skip all"
// on the third file, later existing targets are skipped without a prompt, while targets that do
// not exist are still written.
bool CBatchDlg::WriteTarget(QString path) {
  CFileExistsDlg prompt(this);
  for (;;) {
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone; the second test makes
    // such a link count as an occupied name.
    if (!info.exists() && !info.isSymLink()) break;
    int choice = m_nAllFilesChoice;
    if (choice == 0) {
      choice = CFileExistsDlg::kSkip;  // closing the prompt without a button skips
      // The prompt reports its answer through this pointer. The variable lives for one pass of the
      // loop, so the pointer is set anew each time.
      prompt.m_pChoice = &choice;
      prompt.m_nLanguage = m_nLanguage;
      prompt.m_strFileName = path;
      prompt.exec();
    }
    switch (choice) {
      case CFileExistsDlg::kChangeName: {
        const QString other = m_pPrompts->SaveFile(this, QString(), path, false);
        if (other.isEmpty()) {
          m_bSkipped = true;  // counts as done, not written
          return true;
        }
        path = other;
        // The new name is checked like the first one, so choosing another existing file brings the
        // prompt up again.
        continue;
      }
      case CFileExistsDlg::kOverwriteAll:
        // Remembers the answer for the files to come, then falls through to write the present one.
        m_nAllFilesChoice = CFileExistsDlg::kOverwriteAll;
        [[fallthrough]];
      case CFileExistsDlg::kOverwrite:
        return WriteFileReplacing(LocalPath(path), m_result) == WriteResult::Ok;
      case CFileExistsDlg::kSkipAll:
        m_nAllFilesChoice = CFileExistsDlg::kSkipAll;
        m_bSkipped = true;
        return true;
      default:
        m_bSkipped = true;
        return true;
    }
  }
  // A new target; it replaces nothing, and appears only once completely written.
  bool existed = false;
  const WriteResult result = WriteFileNew(LocalPath(path), m_result, &existed);
  // Starts over with the current path, which may be a name the user has just chosen; an answer
  // already given for all files then applies without a prompt.
  if (existed) return WriteTarget(path);  // appeared meanwhile: ask as for any existing target
  return result == WriteResult::Ok;
}
