#include "mainwnd/main_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <algorithm>
#include <utility>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QWindowStateChangeEvent>

#include "controls/caption_painter.h"
#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/percent_progress.h"
#include "controls/toolbar_ex.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/accurate/accurate_detection.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/modal_scope.h"
#include "mainwnd/variant_list.h"
#include "mainwnd/variant_row_delegate.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "settings/settings_store.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/interface_language.h"
#include "ui/icons.h"
#include "ui/prompts.h"
#include "ui/text.h"
#include "ui/store_texts.h"

#include "update/update_check.h"
#include "about/about_dlg.h"
#include "output/batch_dlg.h"
#include "output/preview_dlg.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/dialogs/setup_dlg.h"

namespace {

int NeededWidth(const QLineEdit* label);

// Template 102 in dialog units.
constexpr int kTemplateWidth = 404;
constexpr int kTemplateHeight = 213;

}  // namespace

CMainDlg::CMainDlg(QWidget* parent, Prompts* prompts, QString programPath)
    : QDialog(parent), m_pPrompts(prompts), m_strProgramPath(std::move(programPath)) {
  setObjectName(ControlName(kTemplateId));
  setWindowTitle(QStringLiteral("Skarven II"));
  // The window grows: its template size is its minimum.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  m_hIcon = ProgramIcon(kIconProgram);
  // The settings profile first: the caption bar asks whether the user wants native frames.
  SetRegistryKey("Tarnwick Labs");
  SetProfileFromProgram(QFile::encodeName(ProgramPath()).toStdString());
  m_timer.setInterval(kTimerMs);
  connect(&m_timer, &QTimer::timeout, this, &CMainDlg::OnTimer);
  BuildControls();
  CCaptionPainter::Install(this, CaptionKind::Main,
                           CCaptionPainter::CloseButton | CCaptionPainter::MinimizeButton |
                               CCaptionPainter::MaximizeButton,
                           CCaptionPainter::FramesFor(NativeFramesWanted()));
}

CMainDlg::~CMainDlg() { DestroyWindow(); }

QString CMainDlg::Text(const main_texts::WindowText& text) const { return tr(text.source, text.comment); }

QString CMainDlg::ProgramPath() const {
  return m_strProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_strProgramPath;
}

QLineEdit* CMainDlg::MakeEdit(int id, int x, int y, int cx, int cy, Qt::Alignment align, bool label) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(ControlName(id));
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
  button->setObjectName(ControlName(id));
  button->setProperty("template", QRect(x, y, cx, cy));
  button->SetIcons(firstIcon, secondIcon, 32, 32);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

void CMainDlg::BuildControls() {
  const Qt::Alignment left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
  m_pHeader = MakeEdit(ctl::kHeader, 1, 0, 401, 12, centre, true);
  m_pList = new CVariantList(this);
  m_pList->setObjectName(ControlName(ctl::kVariantList));
  m_pList->setProperty("template", QRect(0, 11, 403, 149));
  m_pRowDelegate = new CVariantRowDelegate(m_pList);
  m_pList->setItemDelegate(m_pRowDelegate);

  m_pLowerFrame = new QGroupBox(this);
  m_pLowerFrame->setProperty("template", QRect(0, 154, 403, 57));
  m_pComboFrame = new QGroupBox(this);
  m_pComboFrame->setProperty("template", QRect(105, 161, 102, 21));

  // The six icon buttons, in the order of the window's data model.
  m_pButtons[0] = MakeIconButton(cmd::kDeleteScheme, 207, 165, 18, 17, kIconDeleteSchemeHot, kIconDeleteScheme);
  m_pButtons[1] = MakeIconButton(cmd::kCreateScheme, 69, 165, 18, 17, kIconCreateSchemeHot, kIconCreateScheme);
  m_pButtons[2] = MakeIconButton(cmd::kEditScheme, 87, 165, 18, 17, kIconEditSchemeHot, kIconEditScheme);
  m_pButtons[3] = MakeIconButton(cmd::kRecode, 4, 165, 33, 17, kIconRecodeHot, kIconRecode);
  m_pButtons[4] = MakeIconButton(cmd::kStop, 37, 165, 18, 17, kIconStopHot, kIconStop);
  m_pButtons[5] = MakeIconButton(cmd::kExit, 335, 165, 64, 28, kIconCloseHot, kIconClose);
  m_pButtons[5]->setText(QStringLiteral("ВЫХОД"));

  m_pCombo = new CFlatCombo(this);
  m_pCombo->setObjectName(ControlName(ctl::kSchemeCombo));
  m_pCombo->setProperty("template", QRect(107, 167, 97, 68));

  m_pLabels[3] = MakeEdit(ctl::kFoundLabel, 229, 164, 54, 12, right, true);
  m_pFound = MakeEdit(ctl::kFound, 286, 164, 16, 12, left, true);
  m_pLabels[2] = MakeEdit(ctl::kFoundUnit, 303, 164, 32, 12, left, true);
  m_pLabels[5] = MakeEdit(ctl::kTimeLabel, 4, 185, 119, 12, left, true);
  m_pTime = MakeEdit(ctl::kTime, 129, 185, 16, 12, left, true);
  m_pLabels[4] = MakeEdit(ctl::kTimeUnit, 145, 185, 28, 12, left, true);
  m_pLabels[1] = MakeEdit(ctl::kTotalShowLabel, 197, 185, 86, 12, right, true);
  m_pTotalShow = MakeEdit(ctl::kTotalShow, 285, 182, 17, 12, left, false);
  m_pLabels[0] = MakeEdit(ctl::kTotalShowUnit, 303, 185, 32, 12, left, true);

  m_pProgress = new CPercentProgress(this);
  m_pProgress->setObjectName(ControlName(ctl::kProgress));
  m_pProgress->setProperty("template", QRect(3, 198, 396, 10));

  m_pDefault = new QPushButton(this);
  m_pDefault->setObjectName(ControlName(ctl::kDefaultButton));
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
  // A click on the line the window selected itself brings its tip, as a click on any other does.
  connect(m_pList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!m_bTipShown && !m_bPreviewOnDblClk && item == m_pList->currentItem()) ShowVariantTip(m_pList->row(item));
  });
  connect(m_pList, &CVariantList::RightButtonReport, this, &CMainDlg::OnListRightButton);
  connect(m_pList, &CVariantList::FilesDropped, this, &CMainDlg::OnDropFiles);
  connect(m_pTotalShow, &QLineEdit::textEdited, this, [this] { OnTotalShowChanged(); });
  for (QLineEdit* figure : {m_pFound, m_pTime})
    connect(figure, &QLineEdit::textChanged, this, [this, figure] {
      if (NeededWidth(figure) > figure->width() || figure->width() > DialogUnits(font()).X(16)) LayoutControls();
    });
  connect(m_pCombo, &QComboBox::activated, this, [this] { OnSchemeActivated(); });

  LayoutControls();
  resize(minimumSize());  // the window opens at its template size
}

namespace {

// The variant tip: at least this wide, this far below the pointer, this far in from the row's left.
constexpr int kTipMinWidth = 360, kTipBelowPointer = 20, kTipIndent = 24;

// The lines of the lower panel, by the template's top of their controls.
constexpr int kFirstLineTop = 160, kSecondLineTop = 182, kPanelBottom = 198;

// The width a label edit needs to show its text whole in its parent's font.
int NeededWidth(const QLineEdit* label) {
  const QRect room = TextRoom(label);
  if (room.isNull()) return 0;
  const QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
  return TextExtent(label, font).width() + (label->width() - room.width());
}

}  // namespace

void CMainDlg::LayoutControls() {
  const DialogUnits units(font());
  const CCaptionPainter* caption = CCaptionPainter::Of(this);
  const QMargins frame = caption ? caption->ContentMargins() : QMargins();
  const QPoint origin(frame.left(), frame.top() + m_nToolbarHeight);

  struct Placed {
    QWidget* widget;
    QRect templ;  // dialog units
    QRect rect;   // pixels from the origin
  };
  std::vector<Placed> placed;
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QVariant rect = child->property("template");
    if (!rect.isValid()) continue;
    const QRect t = rect.toRect();
    QRect r = units.Rect(t.x(), t.y(), t.width(), t.height());
    // A drop-down list's template height is that of its open list; the closed box is one line.
    if (child == m_pCombo) r.setHeight(std::max(units.Y(12), child->sizeHint().height()));
    placed.push_back({child, t, r});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.templ.x() < b.templ.x(); });

  // Labels that need more room widen; what follows them on their line moves right by as much.
  // The count and the time widen as well: a count of six digits is shown whole.
  const auto isLabel = [this](const QWidget* w) {
    return w == m_pFound || w == m_pTime || std::find(std::begin(m_pLabels), std::end(m_pLabels), w) != std::end(m_pLabels);
  };
  int lineShift[2] = {0, 0};
  for (Placed& p : placed) {
    const int y = p.templ.y();
    if (p.widget == m_pButtons[5] || y < kFirstLineTop || y >= kPanelBottom) continue;
    int& shift = lineShift[y < kSecondLineTop ? 0 : 1];
    p.rect.translate(shift, 0);
    if (!isLabel(p.widget)) continue;
    const int missing = NeededWidth(static_cast<QLineEdit*>(p.widget)) - p.rect.width();
    if (missing > 0) {
      p.rect.setWidth(p.rect.width() + missing);
      shift += missing;
    }
  }
  const int widened = std::max(lineShift[0], lineShift[1]);
  const QSize minimum(units.X(kTemplateWidth) + widened, units.Y(kTemplateHeight));
  const QSize content(std::max(minimum.width(), width() - frame.left() - frame.right()),
                      std::max(minimum.height(), height() - frame.top() - frame.bottom() - m_nToolbarHeight));
  const int dw = content.width() - units.X(kTemplateWidth);  // the extra room across, widening included
  const int dh = content.height() - minimum.height();

  for (Placed& p : placed) {
    QRect r = p.rect;
    if (p.widget == m_pList) {
      r.setSize(r.size() + QSize(dw, dh));
    } else if (p.widget == m_pHeader) {
      r.setWidth(r.width() + dw);  // the text stays centred over the list
    } else if (p.widget == m_pLowerFrame || p.widget == m_pProgress) {
      r.translate(0, dh);
      r.setWidth(r.width() + dw);
    } else if (p.widget == m_pButtons[5]) {
      r.translate(dw, dh);  // EXIT keeps its place at the right
    } else if (p.templ.y() >= kFirstLineTop - 6) {
      r.translate(0, dh);
    }
    p.widget->setGeometry(r.translated(origin));
  }
  if (m_pToolBar) m_pToolBar->setGeometry(frame.left(), frame.top(), content.width(), m_nToolbarHeight);
  setMinimumSize(minimum + QSize(frame.left() + frame.right(), frame.top() + frame.bottom() + m_nToolbarHeight));
}

int CMainDlg::FoundCount() const { return std::max(0, m_control->found.load() - m_pList->DroppedDuplicates()); }

QRect CMainDlg::VariantTipArea(int index) {
  const QListWidgetItem* item = m_pList->item(index);
  const QRect row = item ? m_pList->visualItemRect(item) : QRect();
  const QRect rowOnScreen(m_pList->viewport()->mapToGlobal(row.topLeft()), row.size());
  const QRect listOnScreen(m_pList->mapToGlobal(QPoint(0, 0)), m_pList->size());
  const QScreen* screen = m_pList->screen();
  const int tallest = screen ? screen->availableGeometry().height() / 2 : 400;
  // Narrower than the list, so that it leaves most rows in sight.
  const int wide = std::min(listOnScreen.width(), std::max(kTipMinWidth, listOnScreen.width() * 2 / 3));
  QPoint at;
  if (m_bListChosenByMouse || !item) {
    const QPoint pointer = QCursor::pos();
    at = pointer + QPoint(0, kTipBelowPointer);
    m_wndTip.SetAvoidRect(QRect(pointer - QPoint(0, kTipBelowPointer / 4), QSize(1, kTipBelowPointer + kTipBelowPointer / 4)));
  } else {
    at = QPoint(rowOnScreen.left() + kTipIndent, rowOnScreen.bottom() + 2);
    m_wndTip.SetAvoidRect(rowOnScreen);
  }
  return QRect(at, QSize(wide, tallest));
}

void CMainDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutControls();
}

// Settings of our own in "Parameters": the place and size the window had when it last closed
// (0 width: never stored), and whether it was maximized. The place is the window's own, inside any
// frame: it is given back as such (setGeometry), so a frame of whatever size, known or not yet known
// when the window comes back, never moves it.
void CMainDlg::SaveWindowGeometry() {
  if (!m_bGeometryRestored) return;  // never shown: nothing to remember
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  if (normal.isValid()) {
    WriteIntSetting(kSectionParameters, "Window left", normal.x());
    WriteIntSetting(kSectionParameters, "Window top", normal.y());
    WriteIntSetting(kSectionParameters, "Window width", normal.width());
    WriteIntSetting(kSectionParameters, "Window height", normal.height());
  }
  WriteIntSetting(kSectionParameters, "Window maximized", isMaximized() ? 1 : 0);
}

void CMainDlg::RestoreWindowGeometry() {
  m_bGeometryRestored = true;
  const int w = ReadIntSetting(kSectionParameters, "Window width", 0);
  const int h = ReadIntSetting(kSectionParameters, "Window height", 0);
  if (w > 0 && h > 0) {
    const QRect stored(ReadIntSetting(kSectionParameters, "Window left", 0),
                       ReadIntSetting(kSectionParameters, "Window top", 0), w, h);
    const QSize size = stored.size().expandedTo(minimumSize());
    bool onScreen = false;
    // Only a place that is on one of today's screens.
    for (const QScreen* screen : QGuiApplication::screens())
      onScreen = onScreen || screen->availableGeometry().intersects(QRect(stored.topLeft(), QSize(64, 32)));
    if (onScreen) {
      setGeometry(QRect(stored.topLeft(), size));
    } else {
      resize(size);
    }
  }
  if (ReadIntSetting(kSectionParameters, "Window maximized", 0) == 1) showMaximized();
}

bool CMainDlg::OnInitDialog() {
  if (m_bInitDone) return !m_bInitFailed;
  m_bInitDone = true;

  m_pTotalShow->setValidator(nullptr);

  SetRegistryKey("Tarnwick Labs");
  SetProfileFromProgram(QFile::encodeName(ProgramPath()).toStdString());
  m_bEnglish = ReadInterfaceLanguage();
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
    // A leading "/" is an option elsewhere ("/p"); here it is also how an absolute path begins, and a
    // path names a folder ("/tmp/letter.txt") or something that exists.
    if (argument.startsWith(QLatin1Char('/')) && !QFileInfo::exists(argument) && argument.indexOf(QLatin1Char('/'), 1) < 0)
      continue;
    if (!QFileInfo::exists(argument)) {
      // Said once the window is on screen (Say waits for it), with the name as it was given.
      Say(Text(main_texts::kFileNotFound).arg(argument));
      break;
    }
    if (const QFileInfo info(argument); !info.isFile() || !info.isReadable()) {
      Say(Text(main_texts::kErrorFromFile) + QStringLiteral(":\n") + argument);
      break;
    }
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
    m_nTotalShow = ReadIntSetting(kSectionRecoding, "Total Show", 20);
  } else {
    m_bEnglish = ReadInterfaceLanguage();
  }
  m_nPrecision = ReadIntSetting(kSectionRecoding, "Precision", 7);
  m_bHideNoAutoMsg = ReadIntSetting(kSectionParameters, "Show no auto recoding", 0);
  m_bHideWrongClipMsg = ReadIntSetting(kSectionParameters, "Show wrong clipboard format", 0);
  m_bAutoRecode = ReadIntSetting(kSectionParameters, "Auto recode", 1);
  m_bAutoRecodeFile = ReadIntSetting(kSectionParameters, "Auto recode file", 1);
  m_bAutoRecodeClipboard = ReadIntSetting(kSectionParameters, "Auto recode clipboard", 1);
  m_bSaveLastScheme = ReadIntSetting(kSectionParameters, "Save last scheme", 1);
  m_bPreviewOnDblClk = ReadIntSetting(kSectionParameters, "Show preview on dblckl", 0);
  if (atStart) m_bSetClipboardViewer = ReadIntSetting(kSectionParameters, "Set clipboard viewer", 1);
  if (m_bSaveLastScheme) m_strLastScheme = ReadStringSetting(kSectionParameters, "Last scheme", "Auto");
  m_bNoSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  m_bWAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  m_bAccurate = ReadIntSetting(kSectionRecoding, "Smart detection", 1);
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
    return Ask(StoreText(message.c_str()), 1) == Prompts::Ok;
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

void CMainDlg::Say(const QString& text) {
  // Before the window is on screen a message would stand alone: it waits for the window.
  if (!isVisible() && !m_bDestroyed) {
    m_pendingMessages << text;
    return;
  }
  Ask(text, 0);
}

bool CMainDlg::ModalOpen() const {
  if (m_nModalDepth > 0 || !isEnabled()) return true;
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != this;
}

int CMainDlg::exec() {
  if (!m_bInitDone && !OnInitDialog()) return QDialog::Rejected;
  if (m_bInitFailed) return QDialog::Rejected;
  // The program's own window: an ordinary one, not modal (a modal window is marked so for the window
  // manager, which then treats it as a dialog over nothing). It runs until it is done.
  QEventLoop loop;
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  show();
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  return result();
}

void CMainDlg::showEvent(QShowEvent* event) {
  if (!m_bInitDone) OnInitDialog();
  if (m_nInitialWidth == 0) m_nInitialWidth = width();
  QDialog::showEvent(event);
  if (!m_bGeometryRestored && !m_bInitFailed) {
    // After the caption bar has made its room: the stored size includes it.
    QMetaObject::invokeMethod(this, [this] { RestoreWindowGeometry(); }, Qt::QueuedConnection);
  }
  if (!m_pendingMessages.isEmpty()) {
    // What the start-up had to say, now that the window is there to say it over.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const QStringList messages = std::exchange(m_pendingMessages, {});
          for (const QString& text : messages) Ask(text, 0);
        },
        Qt::QueuedConnection);
  }
}

bool CMainDlg::ValidateTotalShow(bool showMessage, int* value) {
  bool ok = false;
  const int number = m_pTotalShow->text().trimmed().toInt(&ok);
  QString problem;
  if (!ok) {
    problem = Text(main_texts::kIntegerMessage);
  } else if (number < kMinTotalShow || number > kMaxTotalShow) {
    problem = Text(main_texts::kRangeMessage).arg(kMinTotalShow).arg(kMaxTotalShow);
  }
  if (!problem.isEmpty()) {
    if (showMessage) ShowTotalShowProblem(problem);
    return false;
  }
  *value = number;
  return true;
}

void CMainDlg::ShowTotalShowProblem(const QString& text) {
  // A tip beside the field: it takes no focus, so what the user types next still goes into the field.
  const QPoint below = m_pTotalShow->mapToGlobal(QPoint(0, m_pTotalShow->height()));
  QToolTip::showText(below, text, m_pTotalShow, QRect(), 5000);
}

void CMainDlg::OnTotalShowLeft() {
  // A good value was taken as it was typed; the list follows it on Enter (passing through the field
  // with Tab starts no search).
  int value = 0;
  if (ValidateTotalShow(true, &value)) return;
  // The field never stays on a value the window does not use.
  m_pTotalShow->setText(QString::number(m_nTotalShow));
}

void CMainDlg::accept() {
  int value = 0;
  if (!ValidateTotalShow(false, &value)) {
    // EXIT itself: the framework's message, and the window stays.
    const bool number = [this] {
      bool ok = false;
      m_pTotalShow->text().trimmed().toInt(&ok);
      return ok;
    }();
    Say(number ? Text(main_texts::kRangeMessage).arg(kMinTotalShow).arg(kMaxTotalShow)
               : Text(main_texts::kIntegerMessage));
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
  } kDialogs[] = {{"CPreviewDlg", CPreviewDlg::kTemplateId},       {"CAboutDlg", CAboutDlg::kTemplateId},
                  {"CSetupDlg", CSetupDlg::kTemplateId},           {"CSchemeNameDlg", CSchemeNameDlg::kTemplateId},
                  {"CSchemeEditDlg", CSchemeEditDlg::kTemplateId}, {"CBatchDlg", CBatchDlg::kTemplateId}};
  if (window == this) return kTemplateId;
  for (const auto& d : kDialogs)
    if (window && window->inherits(d.className)) return d.id;
  return 0;
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) m_pLastKey = nullptr;
  if (event->type() == QEvent::MouseButtonPress && m_pList && watched == m_pList->viewport()) m_bListChosenByMouse = true;
  if (event->type() == QEvent::KeyPress && watched == m_pList) m_bListChosenByMouse = false;
  if (event->type() == QEvent::WindowBlocked && watched == this) {
    // A dialog or a question over the window: no tip of the window's stays on top of it.
    m_wndTip.hide();
    m_bTipShown = 0;
    QToolTip::hideText();
  }
  if (event->type() == QEvent::FocusOut && watched == m_pTotalShow) {
    // Leaving the field for another control checks it; the window losing the focus does not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_bDestroyed) OnTotalShowLeft();
  }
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
    WinHelp(kHelpDialogBase + TemplateOf(receiver->window()));
    return QDialog::eventFilter(watched, event);
  }
  if (receiver->window() != this) return QDialog::eventFilter(watched, event);
  const bool paste = (key->key() == Qt::Key_Insert && mods == Qt::ShiftModifier) ||
                     (key->key() == Qt::Key_V && mods == Qt::ControlModifier);
  const bool copy = (key->key() == Qt::Key_Insert && mods == Qt::ControlModifier) ||
                    (key->key() == Qt::Key_C && mods == Qt::ControlModifier);
  if (paste && !key->isAutoRepeat() && m_pToolBar->IsButtonEnabled(cmd::kFromClipboard)) OnFromClipboard();
  if (copy && !key->isAutoRepeat()) OnOutput(1);
  if (paste || copy) return QDialog::eventFilter(watched, event);  // the key goes on as it came

  const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
  if (enter && receiver == m_pTotalShow) {
    ApplyTotalShow();
    return true;
  }
  if (enter && receiver == m_pList) {
    // Enter on a row: its preview, as a double click gives it.
    const int row = m_pList->SelectedIndex();
    if (row >= 0 && !IsPlaceholder(m_pList->Line(row))) Trigger(cmd::kViewResult);
    return true;
  }
  if (key->isAutoRepeat() || enter) return QDialog::eventFilter(watched, event);
  const QKeySequence pressed(key->keyCombination());
  for (const main_texts::Shortcut& shortcut : main_texts::kShortcuts) {
    if (!QKeySequence::listFromString(QString::fromLatin1(shortcut.keys)).contains(pressed)) continue;
    if (shortcut.command == cmd::kPrintResult) {
      if (IsCommandEnabled(cmd::kViewResult)) OnViewResult(true);
    } else if (shortcut.command == cmd::kStop) {
      if (IsRunning()) Trigger(cmd::kStop);
      return QDialog::eventFilter(watched, event);  // Escape itself does nothing more
    } else {
      Trigger(shortcut.command);
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CMainDlg::DestroyWindow() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  qApp->removeEventFilter(this);
  SaveWindowGeometry();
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
  return Text(main_texts::kPlaceholder);
}
