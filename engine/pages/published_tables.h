// The twenty byte tables between the five Cyrillic pages as published: each byte goes to the byte of
// the same character in the target page, or stays where the target page lacks the character.
#pragma once

#include "engine/pages/unicode_pages.h"

// The five Cyrillic pages in the order of the system's page letters: Alt, Iso, Koi, Win, Mac.
constexpr CodePage kCyrillicPages[5] = {CodePage::Ibm866, CodePage::Iso88595, CodePage::Koi8r, CodePage::Win1251,
                                        CodePage::MacCyrillic};

// The 128 replacement bytes (for 0x80..0xFF) from page `from` to page `to`; built once from the
// pages' character tables. Both must be Cyrillic pages and differ.
const unsigned char* PublishedTable(CodePage from, CodePage to);
