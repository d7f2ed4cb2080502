// Windows-1251 <-> Unicode for the system's own 8-bit text, where it meets Qt and the terminal.
#pragma once

#include <string>
#include <string_view>

std::u16string Cp1251ToUtf16(std::string_view text);
// Characters without a Windows-1251 byte become '?', as the Windows ANSI conversion does.
std::string Utf16ToCp1251(std::u16string_view text);
std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text);
