/*
 * Converts a list of chosen files into one folder, with worker threads doing the reading and
 * recoding and the dialog's thread doing the questions and writes. OnConvert sets up the run and
 * waits in a local event loop. FillAhead starts workers, OnFileReady stores what they send back,
 * and HandleReady takes the results in file order, then calls FillAhead again until EndRun quits
 * the loop. m_ahead and the counters belong to the dialog's thread; workers are handed just a
 * path, m_job and m_stop. Every way out of a run must join the workers before m_job is changed or
 * the dialog goes.
 */
#include "output/batch_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <optional>

#include "controls/caption_painter.h"
#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/percent_progress.h"
#include "engine/threads/thread_pool.h"
#include "output/file_exists_dlg.h"
#include "output/output_encoding.h"
#include "platform/file_io.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "settings/stored_schemes.h"
#include "ui/control_ids.h"
#include "ui/icons.h"
#include "ui/interface_language.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/prompts.h"
#include "ui/text.h"
#include "ui/store_texts.h"

namespace {

// The sources' filter in the desktop's form: "All files (*)" lists files without an extension too.
constexpr const char* kSourceFilter =
    QT_TRANSLATE_NOOP("CBatchDlg", "Text files (*.txt *.eml);;HTML documents (*.htm *.html);;All files (*)");

// The name "Auto" is stored under, in both languages.
constexpr const char* kAutoName = "Auto";
// The files a summary names one by one; the rest are counted.
constexpr qsizetype kMostListed = 25;

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A path as the file system names it: the same file under any spelling of its folder.
QString FileKey(const QString& path) {
  // canonicalFilePath is empty for a file that does not exist, so the folder is resolved instead
  // and the name appended. A target not yet written can thus be compared with a source, even when
  // the folder was reached through a link.
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  if (!canonical.isEmpty()) return canonical;
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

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
  m_pSchemeLabel->setObjectName(ControlName(kIdSchemeLabel));
  m_pSchemeLabel->setReadOnly(true);
  m_pSchemeLabel->setFrame(false);
  m_pSchemeLabel->setFocusPolicy(Qt::NoFocus);
  m_pSchemeLabel->setStyleSheet(QStringLiteral("background: transparent"));
  PlaceAt(m_pSchemeLabel, du, 2, 11, 37, 12);

  m_pCombo = new CFlatCombo(this);
  m_pCombo->setObjectName(ControlName(kIdScheme));
  PlaceAt(m_pCombo, du, 40, 9, 97, 12);

  m_pConvert = new CIconButton(this);
  m_pConvert->setObjectName(ControlName(kIdConvert));
  m_pConvert->SetIcons(kIconConvertHot, kIconConvert);
  // Without this, the focused Convert button could take Enter for itself; Enter is meant for the
  // default button, Close.
  m_pConvert->setAutoDefault(false);
  PlaceAt(m_pConvert, du, 142, 3, 83, 23);
  connect(m_pConvert, &QPushButton::clicked, this, &CBatchDlg::OnConvert);

  m_pProgress = new CPercentProgress(this);
  m_pProgress->setObjectName(ControlName(kIdProgress));
  PlaceAt(m_pProgress, du, 2, 37, 150, 20);

  m_pClose = new CIconButton(this);
  m_pClose->setObjectName(ControlName(kIdOk));
  m_pClose->SetIcons(kIconCloseHot, kIconClose);
  m_pClose->setDefault(true);
  PlaceAt(m_pClose, du, 155, 37, 70, 20);
  connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
  CCaptionPainter::Install(this, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::FramesFor(NativeFramesWanted()));
}

// Destroying a joinable std::thread terminates the program, and the workers use m_job and m_stop,
// so they must end before the members go.
CBatchDlg::~CBatchDlg() { JoinWorkers(); }

int CBatchDlg::exec() {
  if (!InitDialog()) return QDialog::Accepted;
  return QDialog::exec();
}

// Covers a dialog opened with show() rather than exec(). After exec() the call returns at once, as
// InitDialog does its work a single time.
void CBatchDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

bool CBatchDlg::InitDialog() {
  if (m_bInitDone) return !m_bInitFailed;
  m_bInitDone = true;
  m_nLanguage = ReadInterfaceLanguage();
  m_bNoSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  m_bWAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  m_detection.precision = ReadIntSetting(kSectionRecoding, "Precision", 7);
  m_detection.totalShow = ReadIntSetting(kSectionRecoding, "Total Show", 20);
  m_detection.accurate = ReadIntSetting(kSectionRecoding, "Smart detection", 1) != 0;
  m_detection.noSj = m_bNoSj;
  m_detection.wAsVe = m_bWAsVe;
  SetLabels();

  // "Auto" first: each file judged on its own. Its stored name is the English one in both languages.
  m_pCombo->clear();
  // The data -1 marks Auto; the stored schemes carry their index from 0 up. LoadScheme tells the
  // two apart by this value.
  m_pCombo->addItem(tr("Auto"), -1);
  const std::vector<StoredScheme> schemes = ReadStoredSchemes();
  for (size_t index = 0; index < schemes.size(); ++index)
    m_pCombo->addItem(FromCp1251(schemes[index].name), static_cast<int>(index));
  m_pCombo->setCurrentIndex(0);
  m_bSaveLastScheme = ReadIntSetting(kSectionParameters, "Save last scheme", 1);
  if (m_bSaveLastScheme) {
    const QString last = SettingText("Last batch scheme", kAutoName);
    if (last.compare(QLatin1String(kAutoName), Qt::CaseInsensitive) != 0) {
      const int found = m_pCombo->FindPrefix(last);
      // Entry 0 is Auto, so a stored name counts as found only at a later entry. Otherwise the
      // combo stays on Auto.
      if (found > 0) m_pCombo->setCurrentIndex(found);
    }
  }
  return true;
}

void CBatchDlg::DrawCaption() {
  setWindowTitle(m_strCaption);
  CCaptionPainter::Draw(this);
}

void CBatchDlg::SetLabels() {
  m_strCaption = tr("Batch convert");
  DrawCaption();
  m_pClose->setText(tr("Close"));
  m_pSchemeLabel->setText(tr("Scheme"));
  m_pConvert->setText(m_bRunning ? tr("Stop") : tr("Convert"));
  FitDialogTexts(this);
}

bool CBatchDlg::Ask(const QString& text) {
  return m_pPrompts->MessageWithDefault(this, text, Prompts::Buttons::YesNo, Prompts::Icon::Critical,
                                        Prompts::No) == Prompts::Yes;
}

// One button serves both start and stop, so a click during a run, delivered by the nested event
// loop below, arrives here again and must not start a second run. Cancelling either prompt leaves
// before any setting or run state is touched.
void CBatchDlg::OnConvert() {
  if (m_bRunning) {
    OnStop();
    return;
  }
  const QString sourceDir = SettingText("Last batch source dir", "");
  const QStringList files =
      m_pPrompts->OpenFiles(this, tr("Select file(s) for converting"),
                            sourceDir, tr(kSourceFilter), true);
  if (files.isEmpty()) return;

  const QString targetStart = FromCp1251(
      ReadStringSetting(kSectionParameters, "Last batch target dir", ToCp1251(QDir::currentPath()).c_str()));
  QString folder =
      m_pPrompts->Folder(this, tr("Select folder for output file(s)"),
                         targetStart);
  if (folder.isEmpty()) return;
  // A folder typed with a slash at its end is the same folder.
  if (folder.size() > 1) folder = QDir::cleanPath(folder);
  if (!QFileInfo(folder).isDir()) {
    m_pPrompts->Message(this, tr("%1 is not a folder.").arg(folder), Prompts::Buttons::Ok,
                        Prompts::Icon::Warning);
    return;
  }

  m_pProgress->SetRange(0, static_cast<int>(files.size()));
  m_pProgress->SetStep(1);
  m_pProgress->SetPos(0);
  // Fills m_nChain and m_job.automatic, which the job setup below depends on. A failure here
  // leaves before the folders are remembered and before m_bRunning is set.
  if (!LoadScheme()) return;

  WriteSettingText("Last batch target dir", folder);
  // One file: its full path; several: their folder (what the system's dialog hands back first).
  WriteSettingText("Last batch source dir",
                   files.size() == 1 ? files.front() : QFileInfo(files.front()).absolutePath());

  m_nAllFilesChoice = 0;
  m_nRunTop = 0;
  m_summary = {};
  // The workers use m_job from their own threads without a lock, so it has to be complete before
  // FillAhead starts the first one and must stay unchanged until JoinWorkers has returned.
  m_job.wAsVe = m_bWAsVe;
  m_job.noSj = m_bNoSj;
  m_job.encoding = ReadOutputEncoding();
  std::copy(std::begin(m_nChain), std::end(m_nChain), m_job.chain);
  m_job.detection = m_detection;
  m_job.schemes.clear();
  if (m_job.automatic) m_job.schemes = ReadStoredSchemes();
  m_files = files;
  m_sourceKeys.clear();
  for (const QString& file : files) m_sourceKeys << FileKey(file);
  m_folder = folder;
  m_nNext = 0;
  m_nStarted = 0;
  m_nDone = 0;
  // With 4 usable cores 4 files are worked on at once, with 16 cores kMostAhead holds it to 8, and
  // a count below 1 still gives 1.
  m_nAhead = std::clamp(UsableCores(), 1, kMostAhead);
  // Results are queued calls and can arrive after their run has ended. The new serial makes
  // OnFileReady drop those of an earlier run.
  ++m_nRunSerial;
  m_bStopped = false;
  // JoinWorkers leaves the stop requested at the end of a run, so it must be cleared or the next
  // run would end at once.
  m_stop.Reset();
  m_bRunning = true;
  m_pCombo->setEnabled(false);
  SetLabels();

  // The dialog stays live while the workers go through the files.
  QEventLoop loop;
  m_pLoop = &loop;
  FillAhead();
  // If FillAhead has already ended the run, its quit() came before exec() and would have no
  // effect, so the loop must not be entered then.
  if (m_bRunning) loop.exec();
  m_pLoop = nullptr;
  JoinWorkers();

  m_bRunning = false;
  m_pCombo->setEnabled(true);
  SetLabels();
  // Files are counted in m_nDone as they are finished, so 10 files with 4 handled leave 6 not
  // done, including those already read but not written.
  m_summary.notDone = static_cast<int>(m_files.size()) - m_nDone;
  // A close asked for during the run is carried out here, once the loop and the workers have
  // ended, and the summary is not shown.
  if (m_bCloseAfterRun) {
    QDialog::done(QDialog::Accepted);
    return;
  }
  // The bar keeps showing how far the run got.
  m_pPrompts->Message(this, SummaryText(m_summary), Prompts::Buttons::Ok, Prompts::Icon::Information);
}

void CBatchDlg::OnStop() {
  if (!m_bRunning) return;
  m_bStopped = true;
  // The detections of the files at hand end at their next check.
  m_stop.Request();
}

// The stop is requested first so that the joins need not wait for full detections. Clearing
// m_ahead also makes results still queued harmless: OnFileReady finds no entry for them.
void CBatchDlg::JoinWorkers() {
  m_stop.Request();
  for (auto& [index, ahead] : m_ahead)
    if (ahead.worker.joinable()) ahead.worker.join();
  m_ahead.clear();
  m_nBytesAhead = 0;
}

// Targets take the source's file name. With /x/a.txt before /out/a.txt and the folder /out, the
// first file's target is the second one's source, so the second must wait. Files before m_nNext
// are already handled, and a file's own target does not hold it back.
bool CBatchDlg::WaitsForEarlierTarget(int index) const {
  QString folder = FileKey(m_folder);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  for (int i = m_nNext; i < index; ++i)
    if (folder + QFileInfo(m_files[i]).fileName() == m_sourceKeys[index]) return true;
  return false;
}

void CBatchDlg::FillAhead() {
  // The window counts from the file being handled: with m_nAhead 4 and m_nNext 2, files 2 to 5 may
  // be started and file 6 waits until m_nNext moves on.
  while (m_bRunning && !m_stop.Requested() && m_nStarted < m_files.size() && m_nStarted - m_nNext < m_nAhead &&
         !WaitsForEarlierTarget(m_nStarted)) {
    // The results are held until their turn: their sources' bytes ahead are bounded.
    const long long bytes = QFileInfo(m_files[m_nStarted]).size();
    // With nothing ahead a file starts whatever its size, or one above the limit would block the
    // run for good. Otherwise 40 MB at work plus a 30 MB file exceeds the 64 MB limit, and the
    // second waits.
    if (!m_ahead.empty() && m_nBytesAhead + bytes > kMostBytesAhead) break;
    StartFile(m_nStarted++);
  }
  if (m_bRunning && (m_stop.Requested() || m_nNext >= m_files.size())) EndRun();
}

// Also restarts a file whose source was written over. Its earlier size is then taken off before
// the new one is added, while a new entry starts at 0. The old worker must have been joined by
// now, because assigning to a joinable std::thread terminates the program.
void CBatchDlg::StartFile(int index) {
  Ahead& ahead = m_ahead[index];
  ahead.result.reset();
  ahead.stale = false;
  m_nBytesAhead -= ahead.bytes;
  ahead.bytes = QFileInfo(m_files[index]).size();
  m_nBytesAhead += ahead.bytes;
  const std::string path = LocalPath(m_files[index]);
  const unsigned serial = m_nRunSerial;
  const int width = m_nAhead > 1 ? 1 : 0;  // files side by side: each on its own core
  ahead.worker = std::thread([this, path, index, serial, width] {
    std::optional<PoolWidth> alone;
    if (width > 0) alone.emplace(width);
    // The result is shared so that the queued call can carry it to the dialog's thread without
    // copying the bytes.
    auto result = std::make_shared<BatchFileResult>(ConvertBatchFile(path, m_job, m_stop));
    // The dialog joins this thread before it goes, so it is there for the call; Qt drops the call
    // should the dialog be gone by the time it would run.
    QMetaObject::invokeMethod(this, [this, index, serial, result] { OnFileReady(index, serial, result); },
                              Qt::QueuedConnection);
  });
}

void CBatchDlg::OnFileReady(int index, unsigned serial, const std::shared_ptr<BatchFileResult>& result) {
  const auto it = m_ahead.find(index);
  // Drops results of an earlier run, of files no longer in m_ahead, and a second result for an
  // entry that already has one.
  if (serial != m_nRunSerial || it == m_ahead.end() || it->second.result) return;
  // Posting this call was the worker's last step, so the join is short. It must come before
  // StartFile can reuse the entry.
  if (it->second.worker.joinable()) it->second.worker.join();
  if (!m_bRunning) return;
  if (it->second.stale) {
    if (!m_stop.Requested()) {
      StartFile(index);
      return;
    }
    // Read before an earlier file was written over it, and the run stopped: not written.
    m_nBytesAhead -= it->second.bytes;
    m_ahead.erase(it);
    // With its entry gone, no result will come for the file whose turn it is, so the run has to be
    // ended here.
    if (index == m_nNext) EndRun();
    return;
  }
  it->second.result = result;
  HandleReady();
}

void CBatchDlg::HandleReady() {
  // One result at a time: the questions of one let the others arrive meanwhile.
  if (m_bHandling) return;
  while (m_bRunning) {
    const auto it = m_ahead.find(m_nNext);
    if (it == m_ahead.end() || !it->second.result) break;
    const std::shared_ptr<BatchFileResult> result = it->second.result;
    m_nBytesAhead -= it->second.bytes;
    // The local shared pointer keeps the result alive after the entry is erased. Erasing it first
    // also frees its share of the byte limit.
    m_ahead.erase(it);
    m_bHandling = true;
    OnFileDone(result);
    m_bHandling = false;
    // Refills the place just freed. It also ends the run, and with it this loop, when the last
    // file is handled or a stop was requested.
    FillAhead();
  }
}

// Only marks the end and wakes OnConvert, which joins the workers, resets the controls and shows
// the summary.
void CBatchDlg::EndRun() {
  m_bRunning = false;
  if (m_pLoop) m_pLoop->quit();
}

void CBatchDlg::WrittenOver(const QString& path) {
  const QString key = FileKey(path);
  for (auto& [index, ahead] : m_ahead) {
    // The file at m_nNext has already been read and converted, so writing over its own source
    // needs no second read. Files not started yet have no entry here and will read the new
    // contents anyway.
    if (index <= m_nNext || m_sourceKeys[index] != key) continue;
    if (ahead.result) {
      // A stored result means OnFileReady has joined the worker. StartFile reuses the existing map
      // entry, so this iteration stays valid.
      StartFile(index);  // its worker has ended: read again
    } else {
      // The worker may have read the old bytes already. OnFileReady discards its result and starts
      // the file again.
      ahead.stale = true;
    }
  }
}

void CBatchDlg::NoteNotConverted(const QString& source, const QString& why) {
  m_summary.notConverted << QFileInfo(source).fileName() + QStringLiteral(": ") + why;
}

// Counts the file as handled whatever its fate. Moving m_nNext on gives the next result its turn
// and opens the window in FillAhead by one file.
void CBatchDlg::EndOfFile() {
  ++m_nDone;
  m_pProgress->SetPos(m_nDone);
  m_nRunTop = m_nDone;
  ++m_nNext;
}

void CBatchDlg::OnFileDone(const std::shared_ptr<BatchFileResult>& result) {
  const QString source = m_files[m_nNext];
  BatchFileResult& r = *result;
  bool terminate = false;
  switch (r.fate) {
    case BatchFate::Converted:
      terminate = !WriteConverted(source, r);
      break;
    case BatchFate::LeftAlone:
      ++m_summary.leftAlone;
      NoteNotConverted(source, ReasonText(r.reason));
      break;
    case BatchFate::Skipped:
      if (r.reason == BatchReason::Stopped) {
        // Not done: the run ends here, and this file counts with the others left.
        EndRun();
        // Returning before EndOfFile keeps the file out of m_nDone, so it shows up under "Not
        // done" rather than "Skipped".
        return;
      }
      ++m_summary.skipped;
      NoteNotConverted(source, ReasonText(r.reason));
      break;
    case BatchFate::Failed:
      ++m_summary.failed;
      NoteNotConverted(source, ReasonText(r.reason, r.error));
      terminate = r.reason == BatchReason::NoMemory
                      ? Ask(tr("Can't allocate memory. Terminate convert?"))
                      : Ask(tr("Can't open file ") + source +
                            tr(". Terminate convert?"));
      break;
  }
  // The file at hand is still counted below; FillAhead, called next by HandleReady, sees the
  // request and ends the run.
  if (terminate) m_stop.Request();
  EndOfFile();
}

// The return value says whether the run goes on, not whether the file was written: a declined or
// skipped file gives true.
bool CBatchDlg::WriteConverted(const QString& source, BatchFileResult& r) {
  if (!r.unfit.empty()) {
    // A Windows-1251 target that cannot hold every character says so before it is written.
    const bool write =
        m_pPrompts->Message(this, source + QStringLiteral(":\n") + UnfitQuestion(r.unfit),
                            Prompts::Buttons::YesNo, Prompts::Icon::Warning) == Prompts::Yes;
    if (!write) {
      ++m_summary.skipped;
      NoteNotConverted(source, tr("skipped (Windows-1251 lacks some of its characters)"));
      return true;
    }
  }
  QString target = m_folder;
  if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
  target += QFileInfo(source).fileName();

  // WriteTarget takes just a path, so the bytes and its findings pass through members. m_bSkipped
  // and m_strWritten must be cleared first, as it sets them only on some of its ways out.
  m_result = std::move(r.bytes);
  m_bSkipped = false;
  m_strWritten.clear();
  const bool written = WriteTarget(target);
  m_result = std::string();
  // The path is set even when the write then fails, so a later source at that place is read again
  // in either case.
  if (!m_strWritten.isEmpty()) WrittenOver(m_strWritten);
  // WriteTarget returns true for a skip as well, so this test has to come before the file is
  // counted as converted.
  if (written && m_bSkipped) {
    ++m_summary.skipped;
    NoteNotConverted(source, tr("skipped (the target exists)"));
    return true;
  }
  if (written) {
    ++m_summary.converted;
    return true;
  }
  ++m_summary.failed;
  NoteNotConverted(source, tr("failed (can't write %1)").arg(target));
  return !Ask(tr("Can't write to file ") + target +
              tr(". Terminate convert?"));
}

QString CBatchDlg::ReasonText(BatchReason reason, int error) const {
  switch (reason) {
    case BatchReason::Correct: return tr("left alone (correct as it stands)");
    case BatchReason::NothingToRepair:
      return tr("left alone (nothing to repair)");
    case BatchReason::Hopeless: return tr("left alone (no repair found)");
    case BatchReason::Empty: return tr("skipped (empty)");
    case BatchReason::NotText: return tr("skipped (not text)");
    case BatchReason::Utf16: return tr("skipped (UTF-16 text)");
    // The error is an errno value that strerror turns into text; the other reasons ignore it.
    case BatchReason::CannotOpen:
      return tr("failed (can't open: %1)")
          .arg(QString::fromLocal8Bit(std::strerror(error)));
    case BatchReason::NoMemory: return tr("failed (out of memory)");
    case BatchReason::Stopped: return tr("not done (stopped)");
    case BatchReason::Repaired:
    case BatchReason::Recoded:
    case BatchReason::ReEncoded: break;
  }
  return {};
}

QString CBatchDlg::SummaryText(const Summary& summary) const {
  QString text = (summary.notDone > 0 ? tr("Batch convert stopped.")
                                      : tr("Batch convert finished.")) +
                 tr("\nConverted: %1\nLeft alone: %2\nSkipped: %3\nFailed: %4")
                     .arg(summary.converted)
                     .arg(summary.leftAlone)
                     .arg(summary.skipped)
                     .arg(summary.failed);
  if (summary.notDone > 0) text += tr("\nNot done: %1").arg(summary.notDone);
  if (summary.notConverted.isEmpty()) return text;
  text += tr("\n\nNot converted:");
  // With 30 files not converted, 25 are named and the last line says "... and 5 more".
  const qsizetype shown = std::min<qsizetype>(summary.notConverted.size(), kMostListed);
  for (qsizetype i = 0; i < shown; ++i) text += QLatin1Char('\n') + summary.notConverted[i];
  if (summary.notConverted.size() > shown)
    text += tr("\n... and %1 more").arg(summary.notConverted.size() - shown);
  return text;
}

// The chain is emptied first, so Auto runs with no filters set and nothing remains of the scheme
// used before.
bool CBatchDlg::LoadScheme() {
  for (int& slot : m_nChain) slot = kNoFilter;
  m_job.automatic = m_pCombo->SelectedData() == -1;
  if (m_job.automatic) {
    if (ReadIntSetting(kSectionParameters, "Save last scheme", 1))
      WriteStringSetting(kSectionParameters, "Last batch scheme", kAutoName);
    return true;
  }
  const std::string name = ToCp1251(m_pCombo->currentText().left(99));
  std::string variant;
  if (!FindSchemeByName(name, variant)) {
    m_pPrompts->Message(this, StoreText(SchemeStoreMessage(SchemeMessage::ErrorReadingConfig)));
    return false;
  }
  int hasLengthChanging = 0;
  if (ParseVariant(m_nChain, variant, &hasLengthChanging, false) == 0) return false;
  // The name is remembered only now that the scheme has been found and parsed, so a failed choice
  // does not replace the last working one.
  if (ReadIntSetting(kSectionParameters, "Save last scheme", 1))
    WriteStringSetting(kSectionParameters, "Last batch scheme", name);
  return true;
}

// During a run OnConvert is still waiting in its event loop, so the dialog is not closed here. The
// flag lets OnConvert close it after the workers have ended.
void CBatchDlg::accept() {
  if (m_bRunning) {
    m_bCloseAfterRun = true;
    OnStop();
    return;
  }
  QDialog::accept();
}

void CBatchDlg::reject() {
  if (m_bRunning) {
    m_bCloseAfterRun = true;
    OnStop();
    return;
  }
  QDialog::reject();
}

void CBatchDlg::closeEvent(QCloseEvent* event) {
  if (m_bRunning) {
    event->ignore();
    reject();
    return;
  }
  QDialog::closeEvent(event);
}

bool CBatchDlg::WriteTarget(QString path) {
  CFileExistsDlg prompt(this);
  for (;;) {
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is missing, so isSymLink is asked
    // too: the name is taken all the same.
    if (!info.exists() && !info.isSymLink()) break;
    int choice = m_nAllFilesChoice;
    // Zero means no answer for all files has been given in this run; a remembered "all" choice
    // skips the prompt.
    if (choice == 0) {
      choice = CFileExistsDlg::kSkip;  // closing the prompt without a button skips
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
        // Goes round the loop again, since the new name may be taken as well.
        continue;
      }
      case CFileExistsDlg::kOverwriteAll:
        m_nAllFilesChoice = CFileExistsDlg::kOverwriteAll;
        [[fallthrough]];
      case CFileExistsDlg::kOverwrite:
        m_strWritten = path;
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
  // The second call keeps an "all files" choice already made, so it may settle the matter without
  // a prompt.
  if (existed) return WriteTarget(path);  // appeared meanwhile: ask as for any existing target
  m_strWritten = path;
  return result == WriteResult::Ok;
}
