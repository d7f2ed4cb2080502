// The six 8-bit pages a text crosses through, their characters, and lossless UTF-8 crossings.
// Standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/pages/utf8.h"

// This order is the order in which the pages are tried as ways in.
enum class CodePage { Win1251, Win1252, Koi8r, Ibm866, Iso88595, MacCyrillic };
constexpr int kCodePageCount = 6;

// The Unicode character of byte `b` in `page`. Bytes below 0x80 are ASCII; a byte the page leaves
// undefined reads as the C1 control of the same number, so every byte has exactly one character.
char32_t CharOfByte(CodePage page, unsigned char b);
// The byte of character `c` in `page`, or -1 when the page lacks it.
int ByteOfChar(CodePage page, char32_t c);

// A text's characters, where an ill-formed byte (utf8.h) stands for the character of its number (a
// C1 control or Latin-1 letter) rather than U+FFFD: a reading of bytes that may not be UTF-8 at
// all, in which every byte counts. Utf8ToCodePoints decodes.
std::u32string Utf8Characters(std::string_view utf8);

bool HasNonAscii(std::string_view text);

// Bytes of a page as UTF-8: never fails.
std::string PageToUtf8(CodePage page, std::string_view bytes);
void AppendPageAsUtf8(std::string& out, CodePage page, std::string_view bytes);

// Why a UTF-8 text did not fit a page.
enum class Utf8ToPageError { None, NotUtf8, Missing };
struct Utf8ToPageResult {
  Utf8ToPageError error = Utf8ToPageError::None;
  std::size_t offset = 0;  // byte offset of the first bad sequence or missing character in the input
  char32_t missing = 0;    // the character the page lacks (with Missing)
  bool ok() const { return error == Utf8ToPageError::None; }
};
// UTF-8 text as bytes of `page`. On failure `out` holds the bytes converted before the fault.
Utf8ToPageResult Utf8ToPage(CodePage page, std::string_view utf8, std::string& out);
// True when every character of a valid UTF-8 text has a byte in `page`.
bool PageHoldsText(CodePage page, std::string_view utf8);

// Lower-case names as iconv spells them: "windows-1251", "windows-1252", "koi8-r", "ibm866",
// "iso-8859-5", "mac-cyrillic".
const char* CodePageName(CodePage page);
// Also "cp1251", "cp1252", "cp866", "maccyrillic", "x-mac-cyrillic"; case-insensitive. "utf-8" is no
// page (callers handle it).
bool ParseCodePageName(std::string_view name, CodePage& page);
