/*
 * Picks the interface language and swaps the installed translators to match. A stored value is
 * first mapped to a locale, while without one the system locale is used directly; either way
 * UseInterfaceLocale drops the old pair of translators and loads the new one. The pair, the locale
 * name and the last returned value are shared by the whole process without a lock.
 */
#include "ui/interface_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "settings/settings_store.h"

namespace {

QTranslator* g_own = nullptr;
QTranslator* g_qt = nullptr;
QString g_inForce = QStringLiteral("en");
int g_language = 1;  // what UseInterfaceLanguage last returned

// Takes the pointer by reference to null it, so a second call does nothing.
void Drop(QTranslator*& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
  translator = nullptr;
}

QTranslator* Loaded(const QLocale& locale, const QString& name, const QStringList& folders) {
  auto* translator = new QTranslator;
  for (const QString& folder : folders)
    if (translator->load(locale, name, QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(translator);
      return translator;
    }
  delete translator;
  return nullptr;
}

}  // namespace

QStringList CatalogueFolders() {
  const QString programDir = QCoreApplication::applicationDirPath();
  QStringList folders = {programDir + QStringLiteral("/translations")};
  QDir up(programDir);
  // From /opt/app/bin this adds /opt/app/share/veltrix/translations, then
  // /opt/share/veltrix/translations.
  for (int level = 0; level < 2 && up.cdUp(); ++level)
    folders << up.filePath(QStringLiteral("share/veltrix/translations"));
  folders << QStringLiteral(":/i18n");
  return folders;
}

QLocale LocaleOfLanguage(int language) {
  return language == 0 ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale(QLocale::English, QLocale::UnitedStates);
}

void UseInterfaceLocale(const QLocale& locale) {
  // All English locales collapse to "en", so en_GB after en_US changes nothing.
  const QString name = locale.language() == QLocale::English ? QStringLiteral("en") : locale.name();
  // Without an application nothing is recorded, so the same locale can still be loaded later.
  if (name == g_inForce || !QCoreApplication::instance()) return;
  Drop(g_own);
  Drop(g_qt);
  g_inForce = name;
  if (name == QLatin1String("en")) return;
  g_own = Loaded(locale, QStringLiteral("veltrix"), CatalogueFolders());
  g_qt = Loaded(locale, QStringLiteral("qtbase"), {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
}

int UseInterfaceLanguage(int stored, const QLocale& system) {
  if (stored != kLanguageNotStored) {
    UseInterfaceLocale(LocaleOfLanguage(stored));
    g_language = stored;
  } else {
    UseInterfaceLocale(system);
    // A German system locale gives 1, though its own catalogues were looked for.
    g_language = system.language() == QLocale::Russian ? 0 : 1;
  }
  return g_language;
}

int InterfaceLanguageInForce() { return g_language; }

int ReadInterfaceLanguage() {
  return UseInterfaceLanguage(ReadIntSetting(kSectionParameters, "Language", kLanguageNotStored), QLocale::system());
}
