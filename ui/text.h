// The one crossing between the system's Windows-1251 text and the Unicode of Qt widgets.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage.h"

inline QString FromCp1251(std::string_view bytes) {
  const std::u16string wide = Cp1251ToUtf16(bytes);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

// Characters without a Windows-1251 byte become '?'.
inline std::string ToCp1251(const QString& text) {
  return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<size_t>(text.size())));
}
