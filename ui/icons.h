// The program's icons: the desktop theme's icon where the theme has one, our bundled image otherwise.
#pragma once

#include <QIcon>
#include <QString>

// Icon `id` of the program (128 the program's own, the icon buttons' 138..170, the toolbar's images by
// command number 32778..32794). Bundled images live at ":/icons/<id>.png".
QIcon ProgramIcon(int id);
// The freedesktop name tried first for `id` ("" when the program always uses its own image).
QString ThemeIconName(int id);
// Tests and screenshots use only the bundled images, so that they look the same on every desktop.
void SetBundledIconsOnly(bool only);
bool BundledIconsOnly();
