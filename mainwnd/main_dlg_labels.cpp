// The toolbar, the texts of the window in its language, the list font and the help pages.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>

#include "controls/flat_combo.h"
#include "controls/icon_button.h"
#include "controls/toolbar_ex.h"
#include "engine/detection.h"
#include "mainwnd/main_dlg.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/variant_list.h"
#include "platform/shell.h"
#include "ui/icons.h"

#include "settings/dialogs/font_settings.h"

namespace {

// The user's browser, started without a shell.
void OpenWithDesktop(const QString& url) { OpenAddress(url.toStdString()); }

CMainDlg::HelpOpener g_helpOpener = &OpenWithDesktop;

struct HelpRequest {
  unsigned long request;
  int context;
};

// Help requests of the dialogs (131072 + template id) and their help contexts.
constexpr HelpRequest kHelpRequests[] = {
    {131174, 80}, {131201, 260}, {131203, 420}, {131205, 270}, {131206, 240}, {131213, 170}, {131217, 210},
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

// The help folder: beside the program, where it is installed, or in the source tree of a build.
QString HelpFolder() {
  const QString programDir = QCoreApplication::applicationDirPath();
  const QStringList candidates = {
      programDir + QStringLiteral("/help"),
      programDir + QStringLiteral("/../share/veltrix/help"),
#ifdef VELTRIX_HELP_SOURCE_DIR
      QStringLiteral(VELTRIX_HELP_SOURCE_DIR),
#endif
  };
  for (const QString& dir : candidates)
    if (QFileInfo::exists(dir + QStringLiteral("/index.html"))) return QDir(dir).canonicalPath();
  return candidates.first();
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
  const int height = m_pToolBar->sizeHint().height();
  PlaceControls(height);
  m_pToolBar->setGeometry(0, 0, width(), height);
  m_pToolBar->show();
}

void CMainDlg::ApplyLabels() {
  for (const main_texts::Label& label : main_texts::kLabels) {
    const QString text = Text(label.text.english, label.text.russian);
    QWidget* widget = findChild<QWidget*>(QString::number(label.id), Qt::FindDirectChildrenOnly);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      edit->setText(text);
      FitLabel(edit);
    }
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  }
  for (const main_texts::Label& button : main_texts::kToolbar)
    if (button.id) m_pToolBar->SetTip(button.id, Text(button.text.english, button.text.russian));

  delete m_pContextMenu;
  m_pContextMenu = new QMenu(this);
  m_pContextMenu->setObjectName(QStringLiteral("136"));
  for (const main_texts::Label& item : main_texts::kContextMenu) {
    QAction* action = m_pContextMenu->addAction(Text(item.text.english, item.text.russian));
    action->setObjectName(QString::number(item.id));
    const int command = item.id;
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  }

  for (const main_texts::Label& tip : main_texts::kControlTips)
    if (QWidget* widget = findChild<QWidget*>(QString::number(tip.id), Qt::FindDirectChildrenOnly))
      widget->setToolTip(Text(tip.text.english, tip.text.russian));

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
  QUrl url = QUrl::fromLocalFile(HelpFolder() + QLatin1Char('/') + QString::fromLatin1(page));
  url.setFragment(QStringLiteral("context-%1").arg(context));
  return url.toString();
}

void CMainDlg::SetHelpOpener(HelpOpener opener) { g_helpOpener = opener ? opener : &OpenWithDesktop; }

void CMainDlg::WinHelp(unsigned long data, unsigned int) { g_helpOpener(HelpUrl(HelpContextOf(data))); }

void CMainDlg::OnHelp() { g_helpOpener(HelpUrl(kContentsContext)); }
