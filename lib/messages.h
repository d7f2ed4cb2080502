// The library's messages: English, as veltrix-cli says them in an English locale, with %1, %2, ...
// filled in.
#pragma once

#include <initializer_list>
#include <string>

std::string FormatMessage(const char* format, std::initializer_list<std::string> args);
