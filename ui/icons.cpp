/*
 * Turns an icon number into a QIcon: a fixed table gives the theme name, and the desktop theme's
 * icon is used if it has that name, else the bundled PNG. One process-wide flag shuts the theme
 * out for later calls.
 */
#include "ui/icons.h"

#include <QFile>

namespace {

bool g_bundledOnly = false;

struct ThemeName {
  int id;
  const char* name;
};

// Hot and plain icons of a button share a theme name; the theme has no "hot" variant.
constexpr ThemeName kThemeNames[] = {
    {kIconEditScheme, "document-properties"},     {kIconEditSchemeHot, "document-properties"},
    {kIconRecode, "media-playback-start"},        {kIconRecodeHot, "media-playback-start"},
    {kIconStop, "process-stop"},                  {kIconStopHot, "process-stop"},
    {kIconCreateScheme, "document-new"},          {kIconCreateSchemeHot, "document-new"},
    {kIconDeleteScheme, "edit-delete"},           {kIconDeleteSchemeHot, "edit-delete"},
    {kIconClose, "application-exit"},             {kIconCloseHot, "application-exit"},
    {kIconPrint, "document-print"},               {kIconPrintHot, "document-print"},
    {kIconClipboard, "edit-copy"},                {kIconClipboardHot, "edit-copy"},
    {kIconFonts, "preferences-desktop-font"},     {kIconFontsHot, "preferences-desktop-font"},
    {32778, "document-open"},     {32779, "edit-paste"},           {32780, "folder"},
    {32781, "document-save"},     {32782, "edit-copy"},            {32784, "document-save-as"},
    {32783, "text-x-generic"},    {32787, "document-print-preview"}, {32785, "preferences-system"},
    {32786, "help-about"},        {32794, "help-contents"},        {32790, "system-software-update"},
};

}  // namespace

QString ThemeIconName(int id) {
  for (const ThemeName& t : kThemeNames)
    if (t.id == id) return QString::fromLatin1(t.name);
  // A number without a row, such as 128, gets an empty name, which keeps ProgramIcon on the
  // bundled image.
  return {};
}

QIcon ProgramIcon(int id) {
  const QString path = QStringLiteral(":/icons/%1.png").arg(id);
  // The file is checked first because a QIcon made from a path to no file is not null; this way a
  // missing image gives an icon whose isNull() is true.
  const QIcon bundled = QFile::exists(path) ? QIcon(path) : QIcon();
  const QString name = ThemeIconName(id);
  // An empty name must not reach the theme lookup.
  if (g_bundledOnly || name.isEmpty() || !QIcon::hasThemeIcon(name)) return bundled;
  return QIcon::fromTheme(name, bundled);
}

void SetBundledIconsOnly(bool only) { g_bundledOnly = only; }
bool BundledIconsOnly() { return g_bundledOnly; }
