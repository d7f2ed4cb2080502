// The little JSON that `detect --json` prints, and numbers as every output writes them.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view utf8);
// A number with enough digits to tell scores apart; JSON has no NaN or infinity, they become null.
std::string JsonNumber(double value);
// A number with a full stop for the decimal point whatever the locale says (std::to_chars).
std::string FormatNumber(double value, std::chars_format format, int precision);
