/*
 * Turns an icon number into a QIcon by looking up a theme name for it and falling back to the
 * image bundled under that number. Number 138 becomes "document-properties" if the theme has that
 * icon, and ":/icons/138.png" otherwise; 128 has no entry in the table, so it stays with the
 * bundled image.
 */
#include "ui/icons.h"

#include <QFile>

namespace {

// Read at each ProgramIcon call, so a change does not affect icons handed out earlier.
bool g_bundledOnly = false;

struct ThemeName {
  int id;
  const char* name;
};

// Hot and plain icons of a button share a theme name; the theme has no "hot" variant.
constexpr ThemeName kThemeNames[] = {
    {138, "document-properties"}, {168, "document-properties"},  // edit scheme
    {139, "media-playback-start"}, {170, "media-playback-start"},  // recode
    {140, "process-stop"}, {169, "process-stop"},                  // stop
    {142, "document-new"}, {167, "document-new"},                  // create scheme
    {150, "edit-delete"}, {166, "edit-delete"},                    // delete scheme
    {158, "application-exit"}, {159, "application-exit"},          // exit
    {152, "document-print"}, {153, "document-print"},              // print
    {156, "edit-copy"}, {157, "edit-copy"},                        // to the clipboard
    {162, "preferences-desktop-font"}, {163, "preferences-desktop-font"},  // fonts
    {32778, "document-open"},     {32779, "edit-paste"},           {32780, "folder"},
    {32781, "document-save"},     {32782, "edit-copy"},            {32784, "document-save-as"},
    {32783, "text-x-generic"},    {32787, "document-print-preview"}, {32785, "preferences-system"},
    {32786, "help-about"},        {32794, "help-contents"},        {32790, "system-software-update"},
};

}  // namespace

QString ThemeIconName(int id) {
  // An empty name is the answer for numbers without an entry, and ProgramIcon takes it as "do not
  // ask the theme".
  for (const ThemeName& t : kThemeNames)
    if (t.id == id) return QString::fromLatin1(t.name);
  return {};
}

QIcon ProgramIcon(int id) {
  const QString path = QStringLiteral(":/icons/%1.png").arg(id);
  // Stays a null icon if no image is bundled for this number.
  const QIcon bundled = QFile::exists(path) ? QIcon(path) : QIcon();
  const QString name = ThemeIconName(id);
  if (g_bundledOnly || name.isEmpty() || !QIcon::hasThemeIcon(name)) return bundled;
  return QIcon::fromTheme(name, bundled);
}

void SetBundledIconsOnly(bool only) { g_bundledOnly = only; }
bool BundledIconsOnly() { return g_bundledOnly; }
