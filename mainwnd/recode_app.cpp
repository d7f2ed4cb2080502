#include "mainwnd/recode_app.h"

#include "mainwnd/main_dlg.h"

CRecodeApp::CRecodeApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("veltrix"));
  setOrganizationName(QStringLiteral("Tarnwick Labs"));
  setQuitOnLastWindowClosed(false);
}

int CRecodeApp::InitInstance() {
  CMainDlg dialog;
  dialog.exec();
  return 0;
}
