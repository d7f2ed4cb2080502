// Prints the help page the desktop program opens for its contents, found as the program finds it
// (relative to the running binary). With an argument, exits 1 unless the page lies in that folder.
// The install test copies this probe beside the installed program.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "mainwnd/main_dlg.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString page = QUrl(CMainDlg::HelpUrl(10)).toLocalFile();
  std::printf("%s\n", qPrintable(page));
  if (argc < 2) return 0;
  const QFileInfo found(page);
  const QString expected = QDir(QString::fromLocal8Bit(argv[1])).canonicalPath();
  if (!found.isFile() || expected.isEmpty() || found.canonicalPath() != expected) {
    std::fprintf(stderr, "expected the page in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
