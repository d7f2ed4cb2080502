// The source, its detection runs and the variant list.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QToolTip>
#include <QLineEdit>
#include <cstring>
#include <ctime>

#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/percent_progress.h"
#include "controls/toolbar_ex.h"
#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "engine/pages/filters.h"
#include "engine/recode/ways_in.h"
#include "mainwnd/main_dlg.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/variant_list.h"
#include "mainwnd/variant_row_delegate.h"
#include "platform/file_io.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "settings/stored_schemes.h"
#include "ui/run_texts.h"
#include "ui/clipboard.h"
#include "ui/text.h"

namespace {

constexpr int kMarkerLength = 60;
constexpr int kLineWindow = 200;   // a list line's recoded sample and its zero
constexpr int kTipWindow = 1000;   // the tip's recoded sample
constexpr int kVariantBuffer = 100;

// One step below the normal priority of the process, for the calling thread only.
void LowerThreadPriority() {
  const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::min(current + 1, 19));
}

std::string CString(const unsigned char* bytes, size_t max) {
  const void* end = std::memchr(bytes, 0, max);
  const size_t n = end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - bytes) : max;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

// Each row whose way gave letters back where a page had lost a byte says how many, and how many it
// could not tell.
void ShowLostLetters(CVariantList* list, const std::vector<Candidate>& candidates) {
  for (int row = 0; row < list->count(); ++row) {
    const std::string line = list->Line(row);
    if (line.find(kLineMarker) == std::string::npos) continue;
    for (const Candidate& c : candidates) {
      if (c.line != line) continue;
      const QString note = LostLettersLabel(c.lost);
      if (!note.isEmpty()) list->item(row)->setData(kLostLettersRole, note);
      break;
    }
  }
}

}  // namespace

bool CMainDlg::ReadSourceText() {
  m_nSourceLength = 0;
  m_bSourceEmpty = false;
  if (m_bSourceIsFile) {
    MappedFile file(QFile::encodeName(m_strSourcePath).toStdString());
    if (!file.ok()) return false;
    if (file.bytes().empty()) {
      // Read, but nothing to work on: said as such, not as a read error.
      m_bSourceEmpty = QFileInfo(m_strSourcePath).isFile();
      return false;
    }
    // Every byte, zero bytes too: nothing after a zero is lost. Taken over, not copied: the window
    // holds a large file once.
    m_strSourceText = file.Take();
  } else {
    // The clipboard's characters as they are (UTF-8); its text crosses through the ways in.
    const std::optional<std::string> text = Clipboard::Instance().ReadUtf8();
    if (!text) return false;
    m_strSourceText = *text;
  }
  m_nSourceLength = static_cast<int>(m_strSourceText.size());
  return true;
}

bool CMainDlg::LoadSource() {
  if (!ReadSourceText()) return false;
  PrepareLoadedSource();
  return true;
}

void CMainDlg::PrepareLoadedSource() {
  m_detector.reset();
  m_pList->SetTextWays(nullptr);
  if (m_strSourceText.empty()) return;
  // Valid UTF-8 with characters above ASCII is text (the clipboard, a UTF-8 file): it enters through
  // each page that holds it. Anything else is bytes, read as they are.
  const SourceKind kind = IsUtf8TextSource(m_strSourceText) ? SourceKind::Text : SourceKind::Bytes;
  m_detector = std::make_shared<const Detector>(m_strSourceText, kind);
  m_pList->SetTextWays(m_detector->Ways());
}

bool CMainDlg::CanRunDetection() const {
  // The accurate detection also searches texts without short words.
  return m_detector && m_detector->CanSearch(m_bAccurate != 0);
}

DetectOptions CMainDlg::RunOptions() const {
  DetectOptions options;
  options.precision = m_nPrecision;
  options.totalShow = m_nTotalShow;
  options.accurate = m_bAccurate != 0;
  options.noSj = m_bNoSj;
  options.wAsVe = m_bWAsVe;
  return options;
}

// A text that is right as it stands, and a run that found nothing, are said at once in the list: as its
// first line, which stands for no variant.
void CMainDlg::ShowRunVerdict(RunVerdict verdict) {
  if (verdict == RunVerdict::Repaired && m_pList->count() > 0) return;
  const RunVerdict shown = verdict == RunVerdict::Repaired ? RunVerdict::Hopeless : verdict;
  m_pList->InsertLine(0, ToCp1251(VerdictLabel(shown)));
}

void CMainDlg::ResetListAndFields() {
  m_pTime->setText(QString::fromLatin1(main_texts::kNoValue));
  m_pFound->setText(QString::fromLatin1(main_texts::kNoValue));
  m_pTotalShow->setText(QString::number(m_nTotalShow));
  m_pList->clear();
  m_pList->AddLine(ToCp1251(PlaceholderText()));
  m_pProgress->SetPos(0);
}

void CMainDlg::LoadFrom(Entry entry) {
  using namespace main_texts;
  if (entry == Entry::Clipboard && !Clipboard::Instance().ReadUtf8()) {
    // Nothing to paste (a picture, nothing at all): what the window had stays, results included.
    if (!m_bHideWrongClipMsg) Say(Text(kWrongClipboard));
    return;
  }
  if (entry != Entry::StartUp) SetOutputCommands(false);
  m_bSourceIsFile = entry == Entry::Clipboard ? 0 : 1;
  ResetListAndFields();
  m_wndTip.hide();
  m_bTipShown = 0;

  if (LoadSource()) {
    m_pButtons[3]->setEnabled(true);
    m_pToolBar->SetButtonEnabled(cmd::kViewSource, true);
    if (!CanRunDetection() && m_bAccurate) {
      // Nothing to search: the list says what the text is as it stands (correct, or nothing to repair).
      m_pList->clear();
      ShowRunVerdict(m_detector->Run(RunOptions()).verdict);
    } else if (!CanRunDetection() && !m_bHideNoAutoMsg) {
      const main_texts::WindowText& text = entry == Entry::Clipboard ? kCannotRecodeClipboard
                              : entry == Entry::Drop    ? kCannotRecodeDrop
                                                        : kCannotRecodeFile;
      Say(Text(text));
    }
    const bool automatic = entry == Entry::Clipboard ? m_bAutoRecodeClipboard : m_bAutoRecodeFile;
    if (automatic) RunDetection();
    return;
  }
  m_strSourceText.clear();
  PrepareLoadedSource();
  m_pButtons[3]->setEnabled(false);
  m_pToolBar->SetButtonEnabled(cmd::kViewSource, false);
  if (entry != Entry::Clipboard && m_bSourceEmpty) {
    // No error: the list says it in place of the placeholder, and no box interrupts.
    m_pList->clear();
    m_pList->AddLine(ToCp1251(Text(kFileEmpty)));
    return;
  }
  if (entry == Entry::Clipboard) {
    if (!m_bHideWrongClipMsg) Say(Text(kWrongClipboard));
  } else if (entry == Entry::StartUp) {
    Say(Text(kErrorFromFile));
  } else {
    Say(Text(kErrorFile));
  }
}

void CMainDlg::OnDropFiles(const QStringList& paths) {
  if (!m_pToolBar->IsButtonEnabled(cmd::kFromFile) || paths.isEmpty() || paths.first().isEmpty()) return;
  m_strSourcePath = paths.first();
  LoadFrom(Entry::Drop);
}

void CMainDlg::RunDetection() {
  if (m_bSaveLastScheme)
    WriteStringSetting(kSectionParameters, "Last scheme", ToCp1251(m_pCombo->currentText()));

  if (m_pCombo->SelectedData() != -1) {
    std::string variant;
    if (!FindSchemeByName(ToCp1251(m_pCombo->currentText()), variant)) {
      Say(Text(main_texts::kSchemeUnreadable));
      return;
    }
    if (variant.size() >= kVariantBuffer) variant.resize(kVariantBuffer - 1);
    int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    int lengthChanging = 0;
    const int count = ParseVariant(chain, variant, &lengthChanging, true);
    if (count == 0) return;
    SetOutputCommands(false);
    if (!m_detector) return;
    unsigned char window[kLineWindow + 8] = {};
    ApplyChain(window, m_detector->LineSample(), count, chain, kLineWindow, true, m_bWAsVe, m_bNoSj);
    m_pList->clear();
    m_pList->AddLine(CString(window, kLineWindow) + kLineMarker + variant);
    SelectBestLine();
    return;
  }

  if (!CanRunDetection() || IsRunning()) return;
  SetOutputCommands(false);
  m_wndTip.hide();
  m_bTipShown = 0;
  if (!m_listBridge) m_listBridge = std::make_unique<UiVariantList>(m_pList);
  m_listBridge->Open();
  m_pList->clear();
  m_pProgress->SetRange(0, kProgressRange);
  m_pProgress->SetStep(1);
  m_pProgress->SetPos(0);
  m_bStopAsked = false;
  m_pToolBar->SetButtonEnabled(cmd::kFromFile, false);
  m_pToolBar->SetButtonEnabled(cmd::kFromClipboard, false);
  m_pButtons[3]->setEnabled(false);
  m_pButtons[4]->setEnabled(true);
  m_timer.start();

  // The run takes the stored schemes as they are now, and the limit field as it changes.
  auto schemes = std::make_shared<const std::vector<StoredScheme>>(ReadStoredSchemes());
  m_control = std::make_unique<RunControl>();
  m_control->live = m_listBridge.get();
  m_runResult.reset();
  m_tRunStart = std::time(nullptr);
  RunControl* control = m_control.get();
  const std::shared_ptr<const Detector> detector = m_detector;
  const DetectOptions options = RunOptions();
  const unsigned serial = ++m_nRunSerial;
  m_worker = std::thread([this, detector, schemes, options, control, serial] {
    LowerThreadPriority();
    DetectResult result = detector->Run(options, *schemes, *control);
    m_runResult = std::move(result);
    // The window is there: it joins this thread before it goes away, and drops what is still queued.
    QMetaObject::invokeMethod(this, [this, serial] { OnRunEnded(serial); }, Qt::QueuedConnection);
  });
}

void CMainDlg::OnStop() {
  if (IsRunning()) m_bStopAsked = true;
  m_control->stop = true;
}

void CMainDlg::OnRunEnded(unsigned serial) {
  if (serial != m_nRunSerial || !m_worker.joinable()) return;
  FinishRun();
}

void CMainDlg::OnTimer() {
  m_pFound->setText(QString::number(FoundCount()));
  if (m_control->found > 0 && m_bMinimized) {
    m_bFlash = !m_bFlash;
    if (m_bFlash) QApplication::alert(this, kTimerMs);
  }
  if (IsRunning() && !m_control->stop) m_pProgress->SetPos(static_cast<int>(m_control->progress.load()));
}

void CMainDlg::FinishRun() {
  if (m_worker.joinable()) m_worker.join();
  m_timer.stop();
  // The bar keeps the state of the run: full when it went through, where it was when stopped.
  if (!m_bStopAsked) m_pProgress->SetPos(kProgressRange);
  if (m_runResult) m_control->found = m_runResult->found;
  m_pFound->setText(QString::number(FoundCount()));
  m_pTime->setText(QString::number(static_cast<long long>(std::time(nullptr) - m_tRunStart)));
  m_pToolBar->SetButtonEnabled(cmd::kFromFile, true);
  m_pToolBar->SetButtonEnabled(cmd::kFromClipboard, true);
  m_pButtons[3]->setEnabled(true);
  m_pButtons[4]->setEnabled(false);
  if (m_bAccurate && m_runResult) {
    ShowRunVerdict(m_runResult->verdict);
    ShowLostLetters(m_pList, m_runResult->candidates);
  }
  if (m_control->found > 0 && m_bMinimized) showNormal();
  SelectBestLine();
}

void CMainDlg::SelectBestLine() {
  if (m_pList->count() == 0) return;
  m_bQuietSelect = true;
  m_pList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  OnListSelChange();  // the commands follow the line even when it was selected already
  m_bQuietSelect = false;
  m_pList->scrollToTop();
  if (!ModalOpen()) m_pList->setFocus(Qt::OtherFocusReason);
}

void CMainDlg::StopWorker() {
  if (!m_worker.joinable()) return;
  m_control->stop = true;
  // A list call the worker waits for now returns at once, so the join below cannot wait on us.
  if (m_listBridge) m_listBridge->Close();
  m_worker.join();
  m_timer.stop();
}

void CMainDlg::OnSchemeChosen() {
  if (m_pButtons[3]->isEnabled() && m_bAutoRecode) RunDetection();
  UpdateSchemeButtons();
}

bool CMainDlg::IsPlaceholder(const std::string& line) const {
  // The placeholder and the verdict of a run stand for no variant: they carry no line marker.
  const size_t marker = line.find(kLineMarker);
  return marker == std::string::npos || marker == 0;
}

void CMainDlg::OnListSelChange() {
  const int index = m_pList->SelectedIndex();
  if (index < 0) return;
  SetOutputCommands(!IsPlaceholder(m_pList->Line(index)));
  if (m_bPreviewOnDblClk || m_bQuietSelect) return;
  if (m_bTipShown) {
    m_wndTip.hide();
    m_bTipShown = 0;
  }
  ShowVariantTip(index);
}

void CMainDlg::ShowVariantTip(int index) {
  const std::string line = m_pList->Line(index);
  const size_t marker = line.find(kLineMarker);
  if (marker == std::string::npos || marker == 0) return;
  std::string variant = VariantOfListedLine(line);
  int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int lengthChanging = 0;
  const int count = ParseVariant(chain, variant, &lengthChanging, false);
  // The sample as the line's way in reads it; through another page the line may need no filter.
  const WayIn way = WayOfLine(line, m_detector && m_detector->Ways());
  if (count == 0 && WayTagOf(way).empty()) return;
  if (!m_detector) return;
  unsigned char source[kTipWindow + 8] = {};
  std::memcpy(source, m_detector->LineSample(way), kSampleSize);
  unsigned char window[kTipWindow + 8] = {};
  ApplyChain(window, source, count, chain, kTipWindow, false, m_bWAsVe, m_bNoSj);
  // Which way the text came in, in the window's language, after the chain's names.
  const std::string wayText = ToCp1251(WayLabel(way));
  // And the letters it gave back where a page had lost a byte.
  const QListWidgetItem* item = m_pList->item(index);
  const std::string lost = item ? ToCp1251(item->data(kLostLettersRole).toString()) : std::string();
  const std::string tip = std::string(6, ' ') + variant + (wayText.empty() ? "" : "(" + wayText + ")") +
                          (lost.empty() ? "" : "\n" + lost) + "\n\n" + CString(window, kTipWindow) + "\n";

  // Beside the row when it was chosen by keys, at the pointer when by the mouse (main_dlg.cpp).
  const QRect area = VariantTipArea(index);
  const QPoint offset(0, 0);
  m_bTipShown = 1;
  m_wndTip.SetTipEnabled(true);
  const QString text = FromCp1251(tip);
  m_wndTip.ShowTip(area, text, offset.x(), offset.y());
  m_wndTip.ShowTip(area, text, offset.x(), offset.y());
}

void CMainDlg::OnListDblClk() {
  if (m_bPreviewOnDblClk) OnCommand(cmd::kViewResult);
}

void CMainDlg::OnTotalShowChanged() {
  // Each keystroke: a good value is taken at once; anything else waits, without a word, for Enter or
  // the focus leaving the field (the digits typed next must not be lost to a box).
  int value = 0;
  if (ValidateTotalShow(false, &value)) {
    m_nTotalShow = value;
    QToolTip::hideText();
  }
  // A run going on keeps to the new limit from its next line.
  if (IsRunning()) m_control->totalShow = m_nTotalShow;
  WriteIntSetting(kSectionRecoding, "Total Show", m_nTotalShow);
}

void CMainDlg::SetOutputCommands(bool enabled) {
  for (int command : {cmd::kToFile, cmd::kToClipboard, cmd::kSaveAsScheme, cmd::kViewResult})
    m_pToolBar->SetButtonEnabled(command, enabled);
}

void CMainDlg::UpdateSchemeButtons() {
  const bool scheme = m_pCombo->SelectedData() != -1;
  m_pButtons[2]->setEnabled(scheme);  // 1021
  m_pButtons[0]->setEnabled(scheme);  // 1023
}

bool CMainDlg::TakeSelectedVariant(int chain[], std::string& chainNames) const {
  const int index = m_pList->SelectedIndex();
  if (index < 0) return false;
  const std::string line = m_pList->Line(index);
  const size_t marker = line.find(kLineMarker);
  if (marker == std::string::npos || marker == 0) return false;
  chainNames = VariantOfListedLine(line);
  int parsed[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int lengthChanging = 0;
  const int count = ParseVariant(parsed, chainNames, &lengthChanging, false);
  // A text read through another page may need no filter at all ("Ïðèâåò" read as Windows-1252).
  const std::string wayTag = WayTagOf(WayOfLine(line, m_detector && m_detector->Ways()));
  if (count == 0 && wayTag.empty()) return false;
  for (int i = 0; i < kChainSlots; ++i) chain[i] = i < count ? parsed[i] : kNoFilter;
  // The way in travels with the names to the preview, which recodes the whole text through it.
  chainNames += wayTag;
  return true;
}

void CMainDlg::FillSchemeCombo(bool selectLastScheme) {
  m_pCombo->clear();
  m_pCombo->addItem(QStringLiteral("Auto"), -1);
  m_pCombo->setCurrentIndex(0);
  const std::vector<StoredScheme> schemes = ReadStoredSchemes();
  for (size_t index = 0; index < schemes.size(); ++index)
    m_pCombo->addItem(FromCp1251(schemes[index].name), static_cast<int>(index));
  if (selectLastScheme) {
    const int found = m_pCombo->FindPrefix(FromCp1251(m_strLastScheme));
    if (found >= 0) m_pCombo->setCurrentIndex(found);
  }
}
