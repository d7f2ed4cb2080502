// A chain of published byte tables that reads a byte source as one Cyrillic page reads it.
#pragma once

#include <string>

#include "engine/pages/unicode_pages.h"

// True when `variant` is byte tables only and they compose to the published table of one page into
// Windows-1251 ("rc", or "rs sc"), `page` then naming that page (KOI8-R, DOS 866, ISO 8859-5 or Mac
// Cyrillic). Such a result written as characters is better read from the source in that page
// directly: the same letters, and what Windows-1251 lacks (box drawing, √ ≤ ÷ ², the no-break space
// of DOS 866) kept instead of being turned into other characters.
bool ChainReadsAsPage(const std::string& variant, CodePage& page);
// The same for a parsed chain of kChainSlots filters (kNoFilter after the last).
bool ChainReadsAsPage(const int* slots, CodePage& page);
