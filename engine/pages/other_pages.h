// The 8-bit pages a correct text may be saved in that no repair reads from: those of scripts other
// than Latin and Cyrillic (Greek, Hebrew, Arabic, Thai, Armenian), Vietnamese's Latin page, and the
// pages of Cyrillic languages other than Russian (KOI8-U, KOI8-T, CP1125, ...). A
// byte source that reads as clean text of its language through one of them stands as it was written,
// unless a repair reads far better.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct OtherPage {
  const char* name;
  char16_t upper[128];  // bytes 0x80..0xFF; U+FFFD where the page leaves a byte undefined
};
std::span<const OtherPage> OtherScriptPages();
std::span<const OtherPage> LatinPages();
std::span<const OtherPage> OtherCyrillicPages();

// Bytes through a page, as characters.
std::u32string ReadThroughPage(const OtherPage& page, std::string_view bytes);
