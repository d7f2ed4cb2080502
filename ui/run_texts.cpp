/*
 * Builds the translated labels for a run's result from the engine's English texts and counts.
 */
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

// The engine's text is itself the lookup key: wording that differs from its catalogue entry is
// shown untranslated.
QString VerdictLabel(RunVerdict verdict) { return QCoreApplication::translate("RunTexts", VerdictText(verdict)); }

QString WayLabel(WayIn way) {
  if (!way.throughPage) return QString();
  // Without steps the single page is named; otherwise the name covers the steps.
  const std::string pages = way.steps.empty() ? std::string(PageDisplayName(way.page)) : WayPagesName(way);
  return QCoreApplication::translate("RunTexts", "Read as %1").arg(QString::fromLatin1(pages.c_str()));
}

QString LostLettersLabel(const LostLetters& lost) {
  QString out;
  if (lost.guessed > 0) out = QCoreApplication::translate("RunTexts", "lost letters given back: %1").arg(lost.guessed);
  if (lost.unknown > 0) {
    // The comma needs both parts: 0 guessed and 3 unknown give just "unknown (U+FFFD): 3".
    if (!out.isEmpty()) out += QStringLiteral(", ");
    out += QCoreApplication::translate("RunTexts", "unknown (U+FFFD): %1").arg(lost.unknown);
  }
  return out;
}
