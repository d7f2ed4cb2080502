// The program's icons: the desktop theme's icon where the theme has one, our bundled image otherwise.
#pragma once

#include <QIcon>
#include <QString>

// The program's icon numbers. An icon button shows its "Hot" icon while the mouse is over it or it is
// pressed, the other one otherwise. The toolbar's images go by their command numbers (32778..32794).
inline constexpr int kIconProgram = 128;
inline constexpr int kIconNotice = 132;  // the About box's notice: without an image, the program's shows
inline constexpr int kIconEditScheme = 138;
inline constexpr int kIconRecode = 139;
inline constexpr int kIconStop = 140;
inline constexpr int kIconCreateScheme = 142;
inline constexpr int kIconDeleteScheme = 150;
inline constexpr int kIconPrint = 152;
inline constexpr int kIconPrintHot = 153;
inline constexpr int kIconSave = 154;
inline constexpr int kIconSaveHot = 155;
inline constexpr int kIconClipboard = 156;
inline constexpr int kIconClipboardHot = 157;
inline constexpr int kIconClose = 158;
inline constexpr int kIconCloseHot = 159;
inline constexpr int kIconSaveScheme = 160;
inline constexpr int kIconSaveSchemeHot = 161;
inline constexpr int kIconFonts = 162;
inline constexpr int kIconFontsHot = 163;
inline constexpr int kIconConvert = 164;
inline constexpr int kIconConvertHot = 165;
inline constexpr int kIconDeleteSchemeHot = 166;
inline constexpr int kIconCreateSchemeHot = 167;
inline constexpr int kIconEditSchemeHot = 168;
inline constexpr int kIconStopHot = 169;
inline constexpr int kIconRecodeHot = 170;

// Icon `id` of the program: one of the numbers above or a toolbar command's. Bundled images live at
// ":/icons/<id>.png".
QIcon ProgramIcon(int id);
// The freedesktop name tried first for `id` ("" when the program always uses its own image).
QString ThemeIconName(int id);
// Tests and screenshots use only the bundled images, so that they look the same on every desktop.
void SetBundledIconsOnly(bool only);
bool BundledIconsOnly();
