// Text between the system's Windows-1251 and the terminal's encoding.
//
// The terminal's encoding is the locale's character set (setlocale(LC_ALL, "") and
// nl_langinfo(CODESET)). The plain C/POSIX locale names no character set of its own, and then the
// terminal is taken to speak UTF-8, as today's terminals do. JSON is always UTF-8.
#pragma once

#include <string>
#include <string_view>

// Call once at start, after setlocale.
void InitTerminalText();
// The terminal's character set as the locale names it ("UTF-8" for the C locale).
std::string TerminalCodeset();
// Windows-1251 -> terminal. Characters the terminal cannot show become '?'.
std::string ToTerminal(std::string_view cp1251);
// UTF-8 (the command line's own texts) -> terminal.
std::string Utf8ToTerminal(std::string_view utf8);
// Terminal (the locale's character set) -> UTF-8.
std::string TerminalToUtf8(std::string_view text);
// Terminal -> Windows-1251. Sets `*lossless` false when a character has no Windows-1251 byte.
std::string FromTerminal(std::string_view text, bool* lossless = nullptr);
