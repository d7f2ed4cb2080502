// The language of the windows: the setting "Language" (0 Russian, any other value English), or the
// system locale's language where it is not stored. Its catalogues are installed on the application:
// ours (veltrix_LANG.qm, from Qt Linguist) and Qt's own (qtbase_LANG.qm), so Qt's dialogs and buttons
// speak it too. English is the language of the code and needs no catalogue.
#pragma once

#include <QLocale>
#include <QStringList>

// Reads "Language" and puts its catalogues in force; returns the value a window keeps as its
// language (the stored one, or 0 for a Russian system locale and 1 for any other).
int ReadInterfaceLanguage();
// The same for a value of the setting (kLanguageNotStored: none stored) and a system locale.
constexpr int kLanguageNotStored = -0x7fffffff - 1;
int UseInterfaceLanguage(int stored, const QLocale& system);
// The value UseInterfaceLanguage (or ReadInterfaceLanguage) last returned; 1 before any call.
int InterfaceLanguageInForce();
// The catalogues of this locale in force (none for English); a call for the locale in force does nothing.
void UseInterfaceLocale(const QLocale& locale);
// The locale of a setting's value.
QLocale LocaleOfLanguage(int language);
// Where our catalogues are looked for, in order: beside the program, share/veltrix/translations one or
// two folders up (the installed tree; the build folder), then the ones built into the program.
QStringList CatalogueFolders();
