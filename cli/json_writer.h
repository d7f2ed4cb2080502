// The little JSON that `detect --json` prints.
#pragma once

#include <string>
#include <string_view>

// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view utf8);
// A number with enough digits to tell scores apart; JSON has no NaN or infinity, they become null.
std::string JsonNumber(double value);
