// "uw" (UTF-8 read into Windows-1251) and "wu" (Windows-1251 written as UTF-8).
#pragma once

#include <cstddef>
#include <string>

#include "engine/pages/unicode_pages.h"

// The Windows-1251 byte of a character, -1 where the page lacks it: the Russian letters directly (the
// most of what "uw" meets), everything else through the page's reverse table.
inline int Win1251ByteOf(char32_t c) {
  return (c >= 0x410 && c <= 0x44F) ? static_cast<int>(c - 0x410 + 0xC0) : ByteOfChar(CodePage::Win1251, c);
}

// "uw" over in[0..n): each well-formed UTF-8 sequence whose character Windows-1251 has becomes that
// byte; a sequence whose character Windows-1251 lacks stays as it is, byte for byte, and is counted
// in `kept`; bytes that are not UTF-8 pass unchanged. With `blankControls` ASCII bytes below 15
// become blanks. Writes to `out` (which may be `in`: it never passes the read position) and sets
// `written`. Returns the bytes consumed: all of them when `final`, otherwise all but a trailing
// incomplete sequence (at most three bytes) that the next call must see again.
std::size_t Utf8ToWin(const unsigned char* in, std::size_t n, bool final, bool blankControls, unsigned char* out,
                      std::size_t& written, std::size_t& kept);

// "wu": appends the UTF-8 form of each Windows-1251 byte (0x98, undefined there, as U+0098).
// With `blankControls` bytes below 15 become blanks.
void AppendWinAsUtf8(std::string& out, const unsigned char* in, std::size_t n, bool blankControls);
