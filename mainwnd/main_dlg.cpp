#include "mainwnd/main_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWindowStateChangeEvent>

#include "controls/caption_painter.h"
#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/percent_progress.h"
#include "controls/toolbar_ex.h"
#include "engine/detection.h"
#include "engine/filter_algebra.h"
#include "engine/smart_detection.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/modal_scope.h"
#include "mainwnd/variant_list.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "settings/settings_store.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/icons.h"
#include "ui/prompts.h"
#include "ui/text.h"

#include "auxiliary/update_check.h"

namespace {

// Template 102 in dialog units.
constexpr int kTemplateWidth = 404;
constexpr int kTemplateHeight = 213;

}  // namespace

CMainDlg::CMainDlg(QWidget* parent, Prompts* prompts, QString programPath)
    : QDialog(parent), m_pPrompts(prompts), m_strProgramPath(std::move(programPath)) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QStringLiteral("Skarven II"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  m_hIcon = ProgramIcon(128);
  m_timer.setInterval(kTimerMs);
  connect(&m_timer, &QTimer::timeout, this, &CMainDlg::OnTimer);
  BuildControls();
  CCaptionPainter::Install(this, CaptionKind::Main, CCaptionPainter::CloseButton | CCaptionPainter::MinimizeButton);
}

CMainDlg::~CMainDlg() { DestroyWindow(); }

QString CMainDlg::Text(const char* english, const char* russian) const {
  return QString::fromUtf8(g_bEnglish ? english : russian);
}

QString CMainDlg::ProgramPath() const {
  return m_strProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_strProgramPath;
}

QLineEdit* CMainDlg::MakeEdit(int id, int x, int y, int cx, int cy, Qt::Alignment align, bool label) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  edit->setAlignment(align | Qt::AlignVCenter);
  edit->setProperty("template", QRect(x, y, cx, cy));
  edit->setAcceptDrops(false);  // only the variant list takes dropped files
  if (label) {
    // A read-only edit used as a label: no frame, the window's own background.
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    edit->setPalette(pal);
  }
  return edit;
}

CIconButton* CMainDlg::MakeIconButton(int id, int x, int y, int cx, int cy, int firstIcon, int secondIcon) {
  auto* button = new CIconButton(this);
  button->setObjectName(QString::number(id));
  button->setProperty("template", QRect(x, y, cx, cy));
  button->SetIcons(firstIcon, secondIcon, 32, 32);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

void CMainDlg::BuildControls() {
  const Qt::Alignment left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
  m_pHeader = MakeEdit(1013, 1, 0, 401, 12, centre, true);
  m_pList = new CVariantList(this);
  m_pList->setObjectName(QStringLiteral("1003"));
  m_pList->setProperty("template", QRect(0, 11, 403, 149));

  m_pLowerFrame = new QGroupBox(this);
  m_pLowerFrame->setProperty("template", QRect(0, 154, 403, 57));
  m_pComboFrame = new QGroupBox(this);
  m_pComboFrame->setProperty("template", QRect(105, 161, 102, 21));

  // The six icon buttons, in the order of the window's data model.
  m_pButtons[0] = MakeIconButton(1023, 207, 165, 18, 17, 166, 150);
  m_pButtons[1] = MakeIconButton(1022, 69, 165, 18, 17, 167, 142);
  m_pButtons[2] = MakeIconButton(1021, 87, 165, 18, 17, 168, 138);
  m_pButtons[3] = MakeIconButton(1000, 4, 165, 33, 17, 170, 139);
  m_pButtons[4] = MakeIconButton(1002, 37, 165, 18, 17, 169, 140);
  m_pButtons[5] = MakeIconButton(1028, 335, 165, 64, 28, 159, 158);
  m_pButtons[5]->setText(QStringLiteral("ВЫХОД"));

  m_pCombo = new CFlatCombo(this);
  m_pCombo->setObjectName(QStringLiteral("1010"));
  m_pCombo->setProperty("template", QRect(107, 167, 97, 68));

  m_pLabels[3] = MakeEdit(1017, 229, 164, 54, 12, right, true);
  m_pFound = MakeEdit(1005, 286, 164, 16, 12, left, true);
  m_pLabels[2] = MakeEdit(1018, 303, 164, 32, 12, left, true);
  m_pLabels[5] = MakeEdit(1015, 4, 185, 119, 12, left, true);
  m_pTime = MakeEdit(1001, 129, 185, 16, 12, left, true);
  m_pLabels[4] = MakeEdit(1016, 145, 185, 28, 12, left, true);
  m_pLabels[1] = MakeEdit(1019, 197, 185, 86, 12, right, true);
  m_pTotalShow = MakeEdit(1006, 285, 182, 17, 12, left, false);
  m_pLabels[0] = MakeEdit(1020, 303, 185, 32, 12, left, true);

  m_pProgress = new CPercentProgress(this);
  m_pProgress->setObjectName(QStringLiteral("1004"));
  m_pProgress->setProperty("template", QRect(3, 198, 396, 10));

  m_pDefault = new QPushButton(this);
  m_pDefault->setObjectName(QStringLiteral("1029"));
  m_pDefault->setProperty("template", QRect(361, 6, 30, 10));
  m_pDefault->setDefault(true);
  m_pDefault->hide();

  // The lower panel's frames lie under the controls drawn in them.
  m_pLowerFrame->lower();
  m_pComboFrame->stackUnder(m_pCombo);

  for (CIconButton* button : m_pButtons) {
    const int id = button->objectName().toInt();
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  }
  connect(m_pList, &QListWidget::itemSelectionChanged, this, &CMainDlg::OnListSelChange);
  connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnListDblClk(); });
  connect(m_pList, &CVariantList::RightButtonReport, this, &CMainDlg::OnListRightButton);
  connect(m_pList, &CVariantList::FilesDropped, this, &CMainDlg::OnDropFiles);
  connect(m_pTotalShow, &QLineEdit::textEdited, this, [this] { OnTotalShowChanged(); });
  connect(m_pCombo, &QComboBox::activated, this, [this] { OnSchemeChosen(); });

  PlaceControls(0);
}

void CMainDlg::PlaceControls(int top) {
  const DialogUnits units(font());
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QVariant rect = child->property("template");
    if (!rect.isValid()) continue;
    const QRect r = rect.toRect();
    if (child == m_pCombo) {
      // A drop-down list's template height is that of its open list; the closed box is one line.
      const QRect place = units.Rect(r.x(), r.y(), r.width(), 12).translated(0, top);
      child->setGeometry(place.x(), place.y(), place.width(), std::max(place.height(), child->sizeHint().height()));
      continue;
    }
    PlaceAt(child, units, r.x(), r.y(), r.width(), r.height(), top);
  }
  setFixedSize(units.X(kTemplateWidth), units.Y(kTemplateHeight) + top);
}

bool CMainDlg::OnInitDialog() {
  if (m_bInitDone) return !m_bInitFailed;
  m_bInitDone = true;

  m_pTotalShow->setValidator(nullptr);

  SetRegistryKey("Tarnwick Labs");
  SetProfileFromProgram(QFile::encodeName(ProgramPath()).toStdString());
  g_bEnglish = ReadIntSetting(kSectionParameters, "Language", 1);
  m_bViewerJoined = 0;
  if (!UpgradeSchemes()) {
    m_bInitFailed = true;
    QDialog::done(QDialog::Rejected);
    return false;
  }

  m_wndTip.Create(m_pList);
  setWindowIcon(m_hIcon);
  m_bTipShown = 0;
  m_nNewFileCounter = 0;
  m_bMinimized = 0;
  CreateToolBar();
  for (int command : {cmd::kCheckUpdates, cmd::kToFile, cmd::kToClipboard, cmd::kSaveAsScheme, cmd::kViewResult})
    m_pToolBar->SetButtonEnabled(command, false);

  ReadSettings(true);

  m_pTime->setText(QString::fromLatin1(main_texts::kNoValue));
  m_pFound->setText(QString::fromLatin1(main_texts::kNoValue));
  m_nTotalShow = g_nTotalShow;
  m_pTotalShow->setText(QString::number(m_nTotalShow));
  m_pList->clear();
  m_pList->AddLine(ToCp1251(PlaceholderText()));
  m_pButtons[3]->setEnabled(false);
  m_pButtons[4]->setEnabled(false);
  m_pToolBar->SetButtonEnabled(cmd::kViewSource, false);

  InitDetectionTables();
  FillSchemeCombo(m_bSaveLastScheme != 0);
  ApplyLabels();

  // The first argument that is not an option names the source file.
  const QStringList arguments = m_bArgumentsSet ? m_arguments : QCoreApplication::arguments().mid(1);
  for (const QString& argument : arguments) {
    if (argument.startsWith(QLatin1Char('-'))) continue;
    // A leading "/" is an option elsewhere; here it is also how an absolute path begins.
    if (argument.startsWith(QLatin1Char('/')) && !QFileInfo(argument).isFile()) continue;
    m_strSourcePath = argument;
    m_bSourceIsFile = 1;
    LoadFrom(Entry::StartUp);
    break;
  }

  UpdateSchemeButtons();
  if (m_bSetClipboardViewer) JoinViewer();
  if (LoadWinInet()) {
    m_pToolBar->SetButtonEnabled(cmd::kCheckUpdates, true);
  } else {
    m_hWinInet = 0;
  }
  qApp->installEventFilter(this);
  return true;
}

void CMainDlg::ReadSettings(bool atStart) {
  if (atStart) {
    g_nTotalShow = ReadIntSetting(kSectionRecoding, "Total Show", 20);
  } else {
    g_bEnglish = ReadIntSetting(kSectionParameters, "Language", 1);
  }
  g_nPrecision = ReadIntSetting(kSectionRecoding, "Precision", 7);
  m_bHideNoAutoMsg = ReadIntSetting(kSectionParameters, "Show no auto recoding", 0);
  m_bHideWrongClipMsg = ReadIntSetting(kSectionParameters, "Show wrong clipboard format", 0);
  m_bAutoRecode = ReadIntSetting(kSectionParameters, "Auto recode", 1);
  m_bAutoRecodeFile = ReadIntSetting(kSectionParameters, "Auto recode file", 1);
  m_bAutoRecodeClipboard = ReadIntSetting(kSectionParameters, "Auto recode clipboard", 1);
  m_bSaveLastScheme = ReadIntSetting(kSectionParameters, "Save last scheme", 1);
  m_bPreviewOnDblClk = ReadIntSetting(kSectionParameters, "Show preview on dblckl", 0);
  if (atStart) m_bSetClipboardViewer = ReadIntSetting(kSectionParameters, "Set clipboard viewer", 1);
  if (m_bSaveLastScheme) m_strLastScheme = ReadStringSetting(kSectionParameters, "Last scheme", "Auto");
  g_bNoSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  g_bWAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  g_bSmartDetection = ReadIntSetting(kSectionRecoding, "Smart detection", 1);
}

void CMainDlg::InitDetectionTables() { ::InitDetectionTables(); }

bool CMainDlg::LoadWinInet() {
  m_hWinInet = UpdateCheckAvailable() ? 1 : 0;
  return m_hWinInet != 0;
}

void CMainDlg::DrawCaption() { CCaptionPainter::Draw(this); }

bool CMainDlg::UpgradeSchemes() {
  return ::UpgradeSchemes([this](const std::string& message) {
    ModalScope busy(m_nModalDepth);
    return Ask(FromCp1251(message), 1) == Prompts::Ok;
  });
}

int CMainDlg::Ask(const QString& text, int buttons) {
  ModalScope busy(m_nModalDepth);
  Prompts& prompts = PromptsOf(m_pPrompts);
  switch (buttons) {
    case 1: return prompts.Message(this, text, Prompts::Buttons::OkCancel);
    case 2:
      return prompts.MessageWithDefault(this, text, Prompts::Buttons::YesNo, Prompts::Icon::Question, Prompts::No);
    default: return prompts.Message(this, text);
  }
}

void CMainDlg::Say(const QString& text) { Ask(text, 0); }

bool CMainDlg::ModalOpen() const {
  if (m_nModalDepth > 0 || !isEnabled()) return true;
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != this;
}

int CMainDlg::exec() {
  if (!m_bInitDone && !OnInitDialog()) return QDialog::Rejected;
  if (m_bInitFailed) return QDialog::Rejected;
  return QDialog::exec();
}

void CMainDlg::showEvent(QShowEvent* event) {
  if (!m_bInitDone) OnInitDialog();
  if (m_nInitialWidth == 0) m_nInitialWidth = width();
  QDialog::showEvent(event);
}

bool CMainDlg::ValidateTotalShow(bool showMessage, int* value) {
  bool ok = false;
  const int number = m_pTotalShow->text().trimmed().toInt(&ok);
  if (!ok) {
    if (showMessage) Say(QString::fromLatin1(main_texts::kIntegerMessage));
    return false;
  }
  if (number < kMinTotalShow || number > kMaxTotalShow) {
    if (showMessage)
      Say(QString::fromLatin1(main_texts::kRangeMessage).arg(kMinTotalShow).arg(kMaxTotalShow));
    return false;
  }
  *value = number;
  return true;
}

void CMainDlg::accept() {
  int value = 0;
  if (!ValidateTotalShow(true, &value)) {
    m_pTotalShow->setFocus();
    m_pTotalShow->selectAll();
    return;
  }
  m_nTotalShow = value;
  done(QDialog::Accepted);
}

void CMainDlg::reject() {}

void CMainDlg::closeEvent(QCloseEvent* event) {
  // Close from the system menu or the caption ends the window as cancelled.
  event->accept();
  done(QDialog::Rejected);
}

void CMainDlg::done(int result) {
  QDialog::done(result);
  DestroyWindow();
}

void CMainDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    m_bMinimized = isMinimized() ? 1 : 0;
    if (!m_bMinimized) m_bFlash = false;
  } else if (event->type() == QEvent::ActivationChange) {
    m_bCaptionActive = isActiveWindow() ? 1 : 0;
    DrawCaption();
  }
  QDialog::changeEvent(event);
}

// The template number of a dialog of the program, for its help request; 0 for any other window.
int CMainDlg::TemplateOf(const QWidget* window) const {
  static const struct {
    const char* className;
    int id;
  } kDialogs[] = {{"CPreviewDlg", 129}, {"CAboutDlg", 131}, {"CSetupDlg", 133}, {"CSchemeNameDlg", 134},
                  {"CSchemeEditDlg", 141}, {"CBatchDlg", 145}};
  if (window == this) return kTemplateId;
  for (const auto& d : kDialogs)
    if (window && window->inherits(d.className)) return d.id;
  return 0;
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) m_pLastKey = nullptr;
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  auto* receiver = static_cast<QWidget*>(watched);
  // A key that its receiver passes on to the parent comes by once more: act on it once.
  const bool passedOn = key == m_pLastKey && m_pLastKeyReceiver && receiver->isAncestorOf(m_pLastKeyReceiver);
  m_pLastKey = key;
  m_pLastKeyReceiver = receiver;
  if (passedOn) return QDialog::eventFilter(watched, event);
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // F1 in any of the program's dialogs asks for the help of that dialog.
  if (key->key() == Qt::Key_F1 && mods == Qt::NoModifier && !key->isAutoRepeat()) {
    WinHelp(131072 + TemplateOf(receiver->window()));
    return QDialog::eventFilter(watched, event);
  }
  if (receiver->window() != this) return QDialog::eventFilter(watched, event);
  const bool paste = (key->key() == Qt::Key_Insert && mods == Qt::ShiftModifier) ||
                     (key->key() == Qt::Key_V && mods == Qt::ControlModifier);
  const bool copy = (key->key() == Qt::Key_Insert && mods == Qt::ControlModifier) ||
                    (key->key() == Qt::Key_C && mods == Qt::ControlModifier);
  if (paste && !key->isAutoRepeat() && m_pToolBar->IsButtonEnabled(cmd::kFromClipboard)) OnFromClipboard();
  if (copy && !key->isAutoRepeat()) OnOutput(1);
  // The key goes on as it came.
  return QDialog::eventFilter(watched, event);
}

void CMainDlg::DestroyWindow() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  qApp->removeEventFilter(this);
  m_hWinInet = 0;
  if (m_bViewerJoined) LeaveViewer();
  StopWorker();
  m_timer.stop();
  m_wndTip.hide();
  delete m_pContextMenu;
  m_pContextMenu = nullptr;
}

void CMainDlg::FitLabel(QLineEdit* label) {
  // The template was measured for another dialog font: a text that does not fit gets a smaller font.
  FitTextToWidth(label);
}

QString CMainDlg::PlaceholderText() const {
  return Text(main_texts::kPlaceholder.english, main_texts::kPlaceholder.russian);
}
