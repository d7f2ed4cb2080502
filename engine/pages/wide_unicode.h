// UTF-16 and UTF-32 text told from 8-bit text and UTF-8 by its first bytes: neither is read rightly
// by a detection or a repair, so the programs and the library refuse it, naming the form.
#pragma once

#include <string_view>

// "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE" (a byte order mark followed by text of that form, or
// zeros in every other byte, or two in every four, of the start); nullptr for neither.
const char* WideUnicodeForm(std::string_view head);
