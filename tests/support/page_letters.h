// The pages of a misreading named by one letter, as in filter codes ('l' Windows-1252, 'u' UTF-8),
// for tests and benchmarks that garble a text step by step through the published pages.
#pragma once

#include <string>

#include "engine/pages/unicode_pages.h"

namespace page_letters {

inline CodePage PageOf(char p) {
  switch (p) {
    case 'w': return CodePage::Win1251;
    case 'l': return CodePage::Win1252;
    case 'k': return CodePage::Koi8r;
    case 'a': return CodePage::Ibm866;
    case 'i': return CodePage::Iso88595;
    default: return CodePage::MacCyrillic;
  }
}

// The text written in `page`; false when the page cannot hold one of its characters.
inline bool Encode(char page, const std::string& utf8, std::string& bytes) {
  if (page == 'u') {
    bytes = utf8;
    return true;
  }
  return Utf8ToPage(PageOf(page), utf8, bytes).ok();
}

// The bytes read as `page`.
inline std::string Decode(char page, const std::string& bytes) {
  return page == 'u' ? bytes : PageToUtf8(PageOf(page), bytes);
}

}  // namespace page_letters
