#include "auxiliary/help_directory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString HelpDirectory() {
  QStringList candidates;
  const QString programDir = QCoreApplication::applicationDirPath();
  if (!programDir.isEmpty()) candidates << programDir + QStringLiteral("/../share/veltrix/help");
  // Beside the program first, then the source tree (a run from the build folder), then the prefix.
  candidates << QString::fromUtf8(VELTRIX_SOURCE_HELP_DIR) << QString::fromUtf8(VELTRIX_INSTALLED_HELP_DIR);
  for (const QString& dir : candidates) {
    if (QFileInfo(dir).isDir()) return QDir(dir).canonicalPath();
  }
  return {};
}
