#include "ui/run_texts.h"

#include <QCoreApplication>

namespace {

// The engine's own texts, each the source of its translation.
[[maybe_unused]] constexpr const char* kVerdicts[] = {
    QT_TRANSLATE_NOOP("RunTexts", "Repaired"),
    QT_TRANSLATE_NOOP("RunTexts", "The text is correct as it stands"),
    QT_TRANSLATE_NOOP("RunTexts", "Nothing to repair: the text has no Cyrillic to recode"),
    QT_TRANSLATE_NOOP("RunTexts", "The text looks damaged, but no repair was found"),
};

}  // namespace

QString VerdictLabel(RunVerdict verdict) { return QCoreApplication::translate("RunTexts", VerdictText(verdict)); }

QString WayLabel(WayIn way) {
  if (!way.throughPage) return QString();
  const std::string pages = way.steps.empty() ? std::string(PageDisplayName(way.page)) : WayPagesName(way);
  return QCoreApplication::translate("RunTexts", "Read as %1").arg(QString::fromLatin1(pages.c_str()));
}
