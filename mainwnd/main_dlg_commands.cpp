// The commands of the toolbar, the context menu, the lower panel's buttons and the keys.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <functional>

#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/toolbar_ex.h"
#include "engine/faithful/detection.h"
#include "engine/accurate/accurate_detection.h"
#include "mainwnd/main_dlg.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/modal_scope.h"
#include "mainwnd/variant_list.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "ui/control_ids.h"
#include "ui/prompts.h"
#include "ui/text.h"

#include "output/preview_dlg.h"
#include "output/batch_dlg.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/setup_dlg.h"
#include "about/about_dlg.h"
#include "update/update_check.h"

void CMainDlg::OnCommand(int command) {
  switch (command) {
    case cmd::kRecode: RunDetection(); break;
    case cmd::kStop: OnStop(); break;
    case cmd::kCreateScheme: OnSchemeDialog(false); break;
    case cmd::kEditScheme: OnSchemeDialog(true); break;
    case cmd::kDeleteScheme: OnDeleteScheme(); break;
    case cmd::kExit: accept(); break;
    case cmd::kFromFile: OnFromFile(); break;
    case cmd::kFromClipboard: OnFromClipboard(); break;
    case cmd::kBatch: OnBatch(); break;
    case cmd::kToFile:
    case cmd::kWriteFile: OnOutput(0); break;
    case cmd::kToClipboard:
    case cmd::kWriteClipboard: OnOutput(1); break;
    case cmd::kSaveAsScheme:
    case cmd::kSaveScheme: OnOutput(2); break;
    case cmd::kViewSource: OnViewSource(); break;
    case cmd::kViewResult:
    case cmd::kPreviewResult: OnViewResult(); break;
    case cmd::kPrintResult: OnViewResult(true); break;
    case cmd::kSettings: OnSettings(); break;
    case cmd::kAbout: OnAbout(); break;
    case cmd::kHelp: OnHelp(); break;
    case cmd::kCheckUpdates: OnCheckUpdates(); break;
    default: break;
  }
}

bool CMainDlg::IsCommandEnabled(int command) const {
  if (m_pToolBar && m_pToolBar->Action(command)) return m_pToolBar->IsButtonEnabled(command);
  if (m_pContextMenu)
    for (QAction* action : m_pContextMenu->actions())
      if (action->objectName() == ControlName(command)) return action->isEnabled();
  if (auto* button = findChild<QWidget*>(ControlName(command), Qt::FindDirectChildrenOnly))
    return button->isEnabled();
  return false;
}

// True means the command was enabled and handed to OnCommand, not that its work succeeded.
bool CMainDlg::Trigger(int command) {
  if (!IsCommandEnabled(command)) return false;
  OnCommand(command);
  return true;
}

void CMainDlg::OnFromFile() {
  // The dialog starts in the folder the last file came from (a setting of our own, the path's bytes
  // as the file system has them).
  const QString lastFolder = QFile::decodeName(QByteArray::fromStdString(ReadStringSetting(kSectionParameters, "Last source dir", "")));
  const QStringList files = [this, &lastFolder] {
    ModalScope busy(m_nModalDepth);
    return PromptsOf(m_pPrompts)
        .OpenFiles(this, Text(main_texts::kFileDialogTitle),
                   lastFolder, Text(main_texts::kFileFilter), false);
  }();
  if (files.isEmpty()) return;
  WriteStringSetting(kSectionParameters, "Last source dir",
                     QFile::encodeName(QFileInfo(files.first()).absolutePath()).toStdString());
  m_nViewerState = 0;
  m_strSourcePath = files.first();
  LoadFrom(Entry::FromFile);
  m_nViewerState = 1;
}

void CMainDlg::OnOutput(int action) {
  int chain[kChainSlots];
  std::string chainNames;
  if (!TakeSelectedVariant(chain, chainNames)) return;
  ModalScope busy(m_nModalDepth);
  CPreviewDlg dialog(this, m_pPrompts);
  dialog.m_nAction = action;
  dialog.m_bActAndClose = 1;
  dialog.m_pSchemeCombo = m_pCombo;
  dialog.m_strChainNames = chainNames;
  for (int i = 0; i < kChainSlots; ++i) dialog.m_nChain[i] = chain[i];
  dialog.m_pViewerState = &m_nViewerState;
  if (action != 2) {
    dialog.m_bWAsVe = m_bWAsVe;
    dialog.m_bNoSj = m_bNoSj;
    dialog.m_bShowSource = 0;
    dialog.m_bSourceIsFile = m_bSourceIsFile;
    if (m_bSourceIsFile) dialog.m_strSourcePath = m_strSourcePath;
    dialog.m_nSourceLength = static_cast<uint32_t>(m_nSourceLength);
    dialog.m_pSource = m_strSourceText.c_str();
  }
  if (action == 0) dialog.m_pNewFileCounter = &m_nNewFileCounter;
  dialog.exec();
  if (action == 2) UpdateSchemeButtons();
}

void CMainDlg::OnViewResult(bool thenPrint) {
  int chain[kChainSlots];
  std::string chainNames;
  if (!TakeSelectedVariant(chain, chainNames)) return;
  ModalScope busy(m_nModalDepth);
  CPreviewDlg dialog(this, m_pPrompts);
  dialog.m_pFontList = m_pList;
  dialog.m_bWAsVe = m_bWAsVe;
  dialog.m_bNoSj = m_bNoSj;
  dialog.m_bActAndClose = 0;
  dialog.m_pSchemeCombo = m_pCombo;
  dialog.m_bShowSource = 0;
  dialog.m_bSourceIsFile = m_bSourceIsFile;
  if (m_bSourceIsFile) dialog.m_strSourcePath = m_strSourcePath;
  dialog.m_strChainNames = chainNames;
  for (int i = 0; i < kChainSlots; ++i) dialog.m_nChain[i] = chain[i];
  dialog.m_nSourceLength = static_cast<uint32_t>(m_nSourceLength);
  dialog.m_pSource = m_strSourceText.c_str();
  dialog.m_pNewFileCounter = &m_nNewFileCounter;
  dialog.m_pViewerState = &m_nViewerState;
  if (thenPrint) {
    // Once the preview is up: its print, then it closes.
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog] {
          dialog.FinishView();
          dialog.OnPrint();
          dialog.accept();
        },
        Qt::QueuedConnection);
  }
  dialog.exec();
  UpdateSchemeButtons();
}

// Needs no selected variant: the text shown and the source are the same string.
void CMainDlg::OnViewSource() {
  ModalScope busy(m_nModalDepth);
  CPreviewDlg dialog(this, m_pPrompts);
  dialog.m_pFontList = m_pList;
  dialog.m_bActAndClose = 0;
  dialog.m_bShowSource = 1;
  dialog.m_pText = m_strSourceText.c_str();
  dialog.m_nSourceLength = static_cast<uint32_t>(m_nSourceLength);
  dialog.m_pSource = m_strSourceText.c_str();
  dialog.m_pViewerState = &m_nViewerState;
  dialog.exec();
}

void CMainDlg::OnBatch() {
  ModalScope busy(m_nModalDepth);
  CBatchDlg dialog(this, m_pPrompts);
  dialog.exec();
}

void CMainDlg::OnAbout() {
  ModalScope busy(m_nModalDepth);
  CAboutDlg dialog(this, m_pPrompts);
  dialog.exec();
}

void CMainDlg::OnCheckUpdates() {
  // A check still parented to the window is one in progress, so a second cannot start beside it.
  if (!m_hWinInet || findChild<CUpdateCheck*>()) return;
  // The answer is awaited without blocking: the window goes on with its clicks and clipboard changes;
  // only the questions at the end count as a modal moment.
  UpdateCheckOptions options = UpdateCheckOptionsFromSettings();
  options.askWithin = [this](const std::function<void()>& questions) {
    ModalScope busy(m_nModalDepth);
    questions();
  };
  auto* check = new CUpdateCheck(this, PromptsOf(m_pPrompts), std::move(options));
  m_pToolBar->SetButtonEnabled(cmd::kCheckUpdates, false);
  connect(check, &CUpdateCheck::Finished, this, [this, check] {
    // Unparenting at once lets the findChild test above pass for a new check, while deleteLater
    // puts off the deletion, since this code runs inside the object's own signal.
    check->setParent(nullptr);  // no longer the window's check; goes once its signal has returned
    check->deleteLater();
    m_pToolBar->SetButtonEnabled(cmd::kCheckUpdates, m_hWinInet != 0);
  });
  // Started after the connection is made, so that Finished cannot be missed.
  check->Start();
}

void CMainDlg::OnSettings() {
  {
    ModalScope busy(m_nModalDepth);
    CSetupDlg dialog(this, m_pPrompts);
    dialog.exec();
  }
  // Read again however the dialog was closed, and before the lines below, which use the refreshed
  // last scheme and its flag.
  ReadSettings(false);
  if (m_bSaveLastScheme) {
    const int found = m_pCombo->FindPrefix(FromCp1251(m_strLastScheme));
    // When no entry matches, the current choice stays.
    if (found >= 0) m_pCombo->setCurrentIndex(found);
  }
  UpdateSchemeButtons();
  const bool viewer = ReadIntSetting(kSectionParameters, "Set clipboard viewer", 1) != 0;
  // Joins or leaves only when the setting differs from the present state, so the window is never
  // joined twice.
  if (viewer && !m_bViewerJoined) JoinViewer();
  else if (!viewer && m_bViewerJoined) LeaveViewer();
  ApplyLabels();
}

void CMainDlg::OnSchemeDialog(bool edit) {
  if (edit && m_pCombo->SelectedData() == -1) return;
  int result = 0;
  std::string saved;
  {
    ModalScope busy(m_nModalDepth);
    CSchemeEditDlg dialog(this, m_pPrompts);
    dialog.m_bEditMode = edit ? 1 : 0;
    dialog.m_pSchemeList = m_pCombo;
    result = dialog.exec();
    saved = dialog.m_strName;
  }
  if (result != QDialog::Accepted) return;
  FillSchemeCombo(m_bSaveLastScheme != 0);
  // The scheme just saved stays the chosen one (under its new name after a rename).
  const int index = m_pCombo->findText(FromCp1251(saved), Qt::MatchFixedString);
  if (index > 0) m_pCombo->setCurrentIndex(index);
  LabelAutoEntry();
  UpdateSchemeButtons();
  RefreshForSelectedScheme();
}

void CMainDlg::OnDeleteScheme() {
  m_pCombo->setFocus();
  if (m_pCombo->SelectedData() == -1) return;
  if (Ask(Text(main_texts::kConfirmDelete), 2) != Prompts::Yes) return;
  if (!DeleteScheme(ToCp1251(m_pCombo->currentText()), false)) {
    Say(Text(main_texts::kDeleteFailed));
    return;
  }
  // Back to "Auto", and nothing else applied: the list keeps what it shows until the user asks again.
  m_pCombo->removeItem(m_pCombo->currentIndex());
  m_pCombo->setCurrentIndex(0);
  UpdateSchemeButtons();
}

namespace {

// Counts the lines that are variants, leaving out placeholder lines, so an informational line does
// not count towards the limit.
int VariantRows(const CVariantList* list, const std::function<bool(const std::string&)>& isPlaceholder) {
  int rows = 0;
  for (int i = 0; i < list->count(); ++i)
    if (!isPlaceholder(list->Line(i))) ++rows;
  return rows;
}

}  // namespace

// A scheme is applied, not searched for: no count or time of a search stands beside its line.
void CMainDlg::ShowAppliedSchemeCounts() {
  m_pFound->setText(QString::fromLatin1(main_texts::kNoValue));
  m_pTime->setText(QString::fromLatin1(main_texts::kNoValue));
}

void CMainDlg::OnSchemeActivated() {
  // Button 3 is Recode (1000), enabled when there is a source. Both values are read before
  // OnSchemeChosen, so they describe the window as it was when the choice was made.
  const bool applies = m_pButtons[3]->isEnabled() && m_bAutoRecode;
  const bool wasRunning = IsRunning();
  OnSchemeChosen();
  if (wasRunning || IsRunning()) return;  // a search describes itself as it goes
  if (applies) {
    if (m_pCombo->SelectedData() != -1) ShowAppliedSchemeCounts();
  } else if (m_pButtons[3]->isEnabled()) {
    // The list showed another scheme's output: it waits for Recode now.
    ResetListAndFields();
    SetOutputCommands(false);
  }
}

void CMainDlg::RefreshForSelectedScheme() {
  // Without a source (or during a run, which describes itself) there is nothing to bring up to date.
  if (IsRunning() || !m_pButtons[3]->isEnabled()) return;
  RunDetection();
  // If no search is running after the call and a named scheme is selected, the search's count and
  // time are replaced by the no-value text.
  if (!IsRunning() && m_pCombo->SelectedData() != -1) ShowAppliedSchemeCounts();
}

void CMainDlg::ApplyTotalShow() {
  int value = 0;
  if (!ValidateTotalShow(true, &value)) return;
  m_nTotalShow = value;
  if (IsRunning()) m_control->totalShow = value;
  WriteIntSetting(kSectionRecoding, "Total Show", value);
  const int rows = VariantRows(m_pList, [this](const std::string& line) { return IsPlaceholder(line); });
  if (rows > value) {
    // The lines beyond the limit go; the best stay at the top.
    for (int i = m_pList->count() - 1; i >= value; --i) m_pList->DeleteLine(i);
  } else if (!IsRunning() && m_control->found.load() > rows && m_pCombo->SelectedData() == -1 &&
             m_pButtons[3]->isEnabled()) {
    RunDetection();  // more were found than were listed: list them
  }
}

void CMainDlg::OnListRightButton(int notice, const QPoint& point) {
  if (notice != CVariantList::kRightButtonNotice) return;
  const int index = m_pList->ItemAt(point);
  if (index < 0) return;
  {
    // Selecting from here is not the user's selection change: no tip.
    const QSignalBlocker quiet(m_pList);
    m_pList->setCurrentRow(index);
    m_pList->viewport()->update();
  }
  if (IsPlaceholder(m_pList->Line(index))) {
    SetOutputCommands(false);
    return;
  }
  // Set here because the blocked signals keep the list's selection change from being reported.
  SetOutputCommands(true);
  m_pContextMenu->popup(QCursor::pos());
}
