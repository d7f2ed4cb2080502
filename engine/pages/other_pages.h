// The 8-bit pages of scripts other than Latin and Cyrillic that a correct text may be saved in
// (Greek, Hebrew, Arabic): a byte source that reads as clean text of such a script through one of
// them stands as it was written, unless a repair reads far better.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct OtherPage {
  const char* name;
  char16_t upper[128];  // bytes 0x80..0xFF; U+FFFD where the page leaves a byte undefined
};
std::span<const OtherPage> OtherScriptPages();

// Bytes through a page, as characters.
std::u32string ReadThroughPage(const OtherPage& page, std::string_view bytes);
