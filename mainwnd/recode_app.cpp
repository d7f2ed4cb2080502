#include "mainwnd/recode_app.h"

#include "mainwnd/main_dlg.h"

CRecodeApp::CRecodeApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("veltrix"));
  setOrganizationName(QStringLiteral("Tarnwick Labs"));
  // Lets Wayland compositors and docks match the windows to the installed desktop entry.
  setDesktopFileName(QStringLiteral("example.tarnwick_labs.Skarven"));
  setQuitOnLastWindowClosed(false);
}

int CRecodeApp::InitInstance() {
  CMainDlg dialog;
  dialog.exec();
  return 0;
}
