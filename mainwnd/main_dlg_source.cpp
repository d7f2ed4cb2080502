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
#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/recode/ways_in.h"
#include "engine/accurate/ways_in_run.h"
#include "mainwnd/main_dlg.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/variant_list.h"
#include "mainwnd/variant_row_delegate.h"
#include "output/detection_gate.h"
#include "platform/file_io.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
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

// A text that is right as it stands, and a run that found nothing, are said at once in the list: as its
// first line, which stands for no variant.
void ShowRunVerdict(CVariantList* list) {
  const RunVerdict verdict = LastRunVerdict();
  if (verdict == RunVerdict::Repaired && list->count() > 0) return;
  const RunVerdict shown = verdict == RunVerdict::Repaired ? RunVerdict::Hopeless : verdict;
  list->InsertLine(0, ToCp1251(VerdictLabel(shown)));
}

// Each row whose way gave letters back where a page had lost a byte says how many, and how many it
// could not tell.
void ShowLostLetters(CVariantList* list) {
  for (int row = 0; row < list->count(); ++row) {
    const std::string line = list->Line(row);
    if (line.find(kLineMarker) == std::string::npos) continue;
    const QString note = LostLettersLabel(LostLettersOfLine(line));
    if (!note.isEmpty()) list->item(row)->setData(kLostLettersRole, note);
  }
}

// True when a run can start on the prepared source (the accurate detection also searches texts
// without short words).
bool CanRunDetection() { return DetectionPossible(); }

}  // namespace

bool CMainDlg::ReadSourceText() {
  m_nSourceLength = 0;
  m_bSourceEmpty = false;
  if (m_bSourceIsFile) {
    const MappedFile file(QFile::encodeName(m_strSourcePath).toStdString());
    if (!file.ok()) return false;
    if (file.bytes().empty()) {
      // Read, but nothing to work on: said as such, not as a read error.
      m_bSourceEmpty = QFileInfo(m_strSourcePath).isFile();
      return false;
    }
    // Every byte, zero bytes too: nothing after a zero is lost.
    m_strSourceText.assign(file.bytes());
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
  if (m_strSourceText.empty()) return;
  // Valid UTF-8 with characters above ASCII is text (the clipboard, a UTF-8 file): it enters through
  // each page that holds it. Anything else is bytes, read as they are.
  if (IsUtf8TextSource(m_strSourceText)) {
    PrepareTextSource(m_strSourceText);
  } else {
    PrepareByteSource(reinterpret_cast<const unsigned char*>(m_strSourceText.c_str()), m_nSourceLength);
  }
}

void CMainDlg::ResetListAndFields() {
  m_pTime->setText(QString::fromLatin1(main_texts::kNoValue));
  m_pFound->setText(QString::fromLatin1(main_texts::kNoValue));
  m_nTotalShow = g_nTotalShow;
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
    if (!CanRunDetection() && g_bAccurateDetection) {
      // Nothing to search: the list says what the text is as it stands (correct, or nothing to repair).
      m_pList->clear();
      ShowRunVerdict(m_pList);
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
    unsigned char window[kLineWindow + 8] = {};
    ApplyChain(window, g_sample, count, chain, kLineWindow, true);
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
  ResetRunState(m_listBridge.get());
  g_hVariantList = m_listBridge.get();
  g_bWorkerDone = 0;
  g_bRunOver = 0;
  m_pToolBar->SetButtonEnabled(cmd::kFromFile, false);
  m_pToolBar->SetButtonEnabled(cmd::kFromClipboard, false);
  m_pToolBar->SetButtonEnabled(cmd::kBatch, false);  // its detections would wait for this one
  m_pButtons[3]->setEnabled(false);
  m_pButtons[4]->setEnabled(true);
  m_timer.start();

  // The worker reads the scheme names as they are now; the combo may change while it runs.
  std::vector<std::string> names;
  for (int i = 0; i < m_pCombo->count(); ++i) names.push_back(ToCp1251(m_pCombo->itemText(i)));
  m_schemeSource = std::make_unique<SchemeSnapshot>(std::move(names));
  SchemeSource* source = m_schemeSource.get();
  const unsigned serial = ++m_nRunSerial;
  m_worker = std::thread([this, source, serial] {
    LowerThreadPriority();
    {
      const std::lock_guard<std::mutex> gate(DetectionGate());
      DetectionWorker(source);
    }
    g_bWorkerDone = 1;
    // The window is there: it joins this thread before it goes away, and drops what is still queued.
    QMetaObject::invokeMethod(this, [this, serial] { OnRunEnded(serial); }, Qt::QueuedConnection);
  });
}

void CMainDlg::OnStop() {
  if (IsRunning()) m_bStopAsked = true;
  g_bRunOver = 1;
}

void CMainDlg::OnRunEnded(unsigned serial) {
  if (serial != m_nRunSerial || !m_worker.joinable()) return;
  FinishRun();
}

void CMainDlg::OnTimer() {
  m_pFound->setText(QString::number(FoundCount()));
  if (g_nFound > 0 && m_bMinimized) {
    m_bFlash = !m_bFlash;
    if (m_bFlash) QApplication::alert(this, kTimerMs);
  }
  if (!g_bRunOver) m_pProgress->SetPos(static_cast<int>(g_dProgress.load()));
}

void CMainDlg::FinishRun() {
  if (m_worker.joinable()) m_worker.join();
  m_schemeSource.reset();
  m_timer.stop();
  // The bar keeps the state of the run: full when it went through, where it was when stopped.
  m_pProgress->SetPos(m_bStopAsked ? static_cast<int>(g_dProgress.load()) : kProgressRange);
  m_pFound->setText(QString::number(FoundCount()));
  m_pTime->setText(QString::number(static_cast<long long>(std::time(nullptr) - g_tRunStart.load())));
  m_pToolBar->SetButtonEnabled(cmd::kFromFile, true);
  m_pToolBar->SetButtonEnabled(cmd::kFromClipboard, true);
  m_pToolBar->SetButtonEnabled(cmd::kBatch, true);
  m_pButtons[3]->setEnabled(true);
  m_pButtons[4]->setEnabled(false);
  if (g_bAccurateDetection) {
    ShowRunVerdict(m_pList);
    ShowLostLetters(m_pList);
  }
  if (g_nFound > 0 && m_bMinimized) showNormal();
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
  g_bRunOver = 1;
  // A list call the worker waits for now returns at once, so the join below cannot wait on us.
  if (m_listBridge) m_listBridge->Close();
  m_worker.join();
  m_schemeSource.reset();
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
  const WayIn way = WayOfLine(line);
  if (count == 0 && WayTagOf(way).empty()) return;
  const unsigned char* sample = g_sample;
  if (way.throughPage && way.page != CodePage::Win1251)
    for (const WayReading& reading : PreparedOtherWays())
      if (reading.page == way.page) sample = reading.lineSample;
  unsigned char source[kTipWindow + 8] = {};
  std::memcpy(source, sample, kSampleSize);
  unsigned char window[kTipWindow + 8] = {};
  ApplyChain(window, source, count, chain, kTipWindow, false);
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
  g_nTotalShow = m_nTotalShow;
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
  const std::string wayTag = WayTagOf(WayOfLine(line));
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
  std::string name, variant;
  bool more = true;
  for (int index = 0; more; ++index) {
    if (!EnumScheme(index, name, variant, more)) break;
    m_pCombo->addItem(FromCp1251(name), index);
  }
  if (selectLastScheme) {
    const int found = m_pCombo->FindPrefix(FromCp1251(m_strLastScheme));
    if (found >= 0) m_pCombo->setCurrentIndex(found);
  }
}
