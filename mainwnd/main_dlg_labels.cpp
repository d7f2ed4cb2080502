// The toolbar, the texts of the window in its language, the list font and the help pages.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>

#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/toolbar_ex.h"
#include "mainwnd/main_dlg.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/modal_scope.h"
#include "mainwnd/variant_list.h"
#include "ui/control_ids.h"
#include "ui/icons.h"
#include "ui/interface_language.h"

#include "about/about_dlg.h"
#include "output/batch_dlg.h"
#include "output/preview_dlg.h"
#include "settings/dialogs/font_settings.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/dialogs/setup_dlg.h"

namespace {

// The user's browser, through the desktop's opener.
bool OpenWithDesktop(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

// A tip and the keys of its command: "From file (Ctrl+O)".
QString WithShortcut(int command, const QString& tip) {
  for (const main_texts::Shortcut& shortcut : main_texts::kShortcuts) {
    if (shortcut.command != command) continue;
    QStringList keys;
    for (const QKeySequence& key : QKeySequence::listFromString(QString::fromLatin1(shortcut.keys)))
      keys << key.toString(QKeySequence::NativeText);
    return tip + QStringLiteral(" (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  return tip;
}

CMainDlg::HelpOpener g_helpOpener = &OpenWithDesktop;

struct HelpRequest {
  unsigned long request;
  int context;
};

// Help requests of the dialogs (kHelpDialogBase + template id) and their help contexts.
constexpr unsigned long kBase = CMainDlg::kHelpDialogBase;
constexpr HelpRequest kHelpRequests[] = {
    {kBase + CMainDlg::kTemplateId, 80},      {kBase + CPreviewDlg::kTemplateId, 260},
    {kBase + CAboutDlg::kTemplateId, 420},    {kBase + CSetupDlg::kTemplateId, 270},
    {kBase + CSchemeNameDlg::kTemplateId, 240}, {kBase + CSchemeEditDlg::kTemplateId, 170},
    {kBase + CBatchDlg::kTemplateId, 210},
};
constexpr int kDefaultContext = 10;
constexpr int kContentsContext = 110;

struct HelpPage {
  int context;
  const char* page;
};

constexpr HelpPage kHelpPages[] = {
    {10, "index.html"},         {110, "index.html"},     {80, "main-window.html"}, {260, "preview.html"},
    {420, "about.html"},        {270, "settings.html"},  {240, "save-scheme.html"}, {170, "scheme-editor.html"},
    {210, "batch.html"},
};

// The help folder: beside the program, or where it is installed (or laid out in the build folder). The
// Russian pages are in its "ru" folder.
QString HelpFolder() {
  const QString programDir = QCoreApplication::applicationDirPath();
  // Beside the program, then share/veltrix/help one folder up (bin/../share where it is installed,
  // the build folder for its programs) or two (for the tests, one folder deeper in the build).
  QStringList candidates = {programDir + QStringLiteral("/help")};
  QDir up(programDir);
  for (int level = 0; level < 2 && up.cdUp(); ++level)
    candidates << up.filePath(QStringLiteral("share/veltrix/help"));
  for (const QString& dir : candidates)
    if (QFileInfo::exists(dir + QStringLiteral("/index.html"))) return QDir(dir).canonicalPath();
  return candidates.first();
}

QString HelpFolder(bool english) {
  const QString base = HelpFolder();
  if (!english && QFileInfo::exists(base + QStringLiteral("/ru/index.html"))) return base + QStringLiteral("/ru");
  return base;
}

}  // namespace

void CMainDlg::CreateToolBar() {
  m_pToolBar = new CToolBarEx(this);
  for (const main_texts::Label& button : main_texts::kToolbar) {
    if (button.id == 0)
      m_pToolBar->AddSeparator();
    else
      m_pToolBar->AddButton(button.id, ProgramIcon(button.id), QStringLiteral(" "));
  }
  connect(m_pToolBar, &CToolBarEx::Command, this, &CMainDlg::OnCommand);
  // Room for the bar: every control moves down by its height and the window grows by as much.
  m_nToolbarHeight = m_pToolBar->sizeHint().height();
  LayoutControls();
  resize(minimumSize());
  m_pToolBar->show();
  // Tab goes as the eye does: the toolbar's buttons, the list, then the lower panel left to right.
  QList<QWidget*> order;
  for (QAction* action : m_pToolBar->actions())
    if (QWidget* button = m_pToolBar->widgetForAction(action); button && button->focusPolicy() & Qt::TabFocus)
      order << button;
  order << m_pList << m_pButtons[3] << m_pButtons[4] << m_pButtons[1] << m_pButtons[2] << m_pCombo << m_pButtons[0]
        << m_pTotalShow << m_pButtons[5];
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void CMainDlg::ApplyLabels() {
  for (const main_texts::Label& label : main_texts::kLabels) {
    const QString text = Text(label.text);
    QWidget* widget = findChild<QWidget*>(QString::number(label.id), Qt::FindDirectChildrenOnly);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  }
  // The labels' room follows their texts in this language; only what still does not fit shrinks.
  LayoutControls();
  for (const main_texts::Label& label : main_texts::kLabels)
    if (auto* edit = findChild<QLineEdit*>(QString::number(label.id), Qt::FindDirectChildrenOnly)) FitLabel(edit);
  for (const main_texts::Label& button : main_texts::kToolbar)
    if (button.id) m_pToolBar->SetTip(button.id, WithShortcut(button.id, Text(button.text)));

  delete m_pContextMenu;
  m_pContextMenu = new QMenu(this);
  m_pContextMenu->setObjectName(ControlName(ctl::kContextMenu));
  for (const main_texts::Label& item : main_texts::kContextMenu) {
    QAction* action = m_pContextMenu->addAction(Text(item.text));
    action->setObjectName(ControlName(item.id));
    // The menu names the keys; the window itself handles them (eventFilter).
    const int keyed = item.id == cmd::kWriteFile ? cmd::kToFile : item.id == cmd::kWriteClipboard ? cmd::kToClipboard
                      : item.id == cmd::kPreviewResult                                     ? cmd::kViewResult
                                                                                           : item.id;
    for (const main_texts::Shortcut& shortcut : main_texts::kShortcuts)
      if (shortcut.command == keyed && keyed != cmd::kViewResult) {  // Return stays the menu's own
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(shortcut.keys)));
        action->setShortcutContext(Qt::WidgetShortcut);
      }
    const int command = item.id;
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  }

  for (const main_texts::Label& tip : main_texts::kControlTips)
    if (QWidget* widget = findChild<QWidget*>(QString::number(tip.id), Qt::FindDirectChildrenOnly))
      widget->setToolTip(WithShortcut(tip.id, Text(tip.text)));
  LabelAutoEntry();

  m_listFont = ListFontFromSettings(font());
  m_pList->setFont(m_listFont);
}

int CMainDlg::HelpContextOf(unsigned long data) {
  for (const HelpRequest& r : kHelpRequests)
    if (r.request == data) return r.context;
  return kDefaultContext;
}

QString CMainDlg::HelpUrl(int context) {
  const char* page = "index.html";
  for (const HelpPage& p : kHelpPages)
    if (p.context == context) page = p.page;
  QUrl url = QUrl::fromLocalFile(HelpFolder(InterfaceLanguageInForce() != 0) + QLatin1Char('/') + QString::fromLatin1(page));
  url.setFragment(QStringLiteral("context-%1").arg(context));
  return url.toString();
}

void CMainDlg::SetHelpOpener(HelpOpener opener) { g_helpOpener = opener ? opener : &OpenWithDesktop; }

void CMainDlg::WinHelp(unsigned long data, unsigned int) { OpenHelp(HelpUrl(HelpContextOf(data))); }

void CMainDlg::OnHelp() { OpenHelp(HelpUrl(kContentsContext)); }

void CMainDlg::OpenHelp(const QString& url) {
  if (g_helpOpener(url)) return;
  // Said in the window that asked, with the page it could not open.
  QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
  const QUrl page(url);
  const QString shown = page.isLocalFile() ? page.toLocalFile() : url;
  ModalScope busy(m_nModalDepth);
  PromptsOf(m_pPrompts).Message(over, Text(main_texts::kHelpNotOpened).arg(shown),
                                Prompts::Buttons::Ok, Prompts::Icon::Warning);
}

void CMainDlg::LabelAutoEntry() {
  if (m_pCombo->count() > 0 && m_pCombo->ItemData(0) == -1)
    m_pCombo->setItemText(0, Text(main_texts::kAuto));
}
