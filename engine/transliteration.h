// Latin <-> Cyrillic transliteration ("lw" and "wl"); output is Windows-1251.
#pragma once

#include <cstddef>
#include <string>

// "lw". `out` must be zero-filled and at least as long as the text plus one; bytes are appended after
// what `out` already holds. `limit` is the text length plus 2. Returns the number of bytes written.
int LatinToCyrillic(int wAsVe, int noSj, unsigned char* out, const unsigned char* in, int limit,
                    bool blankControls);

// "wl". `out` must be zero-filled, 4 * count + 1 bytes. Reads "Sparate english" through the hook
// below at every call. Returns the number of bytes written.
int CyrillicToLatin(unsigned char* out, const unsigned char* in, int count, bool blankControls);

// "wl" over a whole document, appended to `out` (no size limit: the string grows as needed).
void AppendCyrillicToLatin(std::string& out, const unsigned char* in, std::size_t count, bool blankControls);

// Where "Sparate english" comes from; reads 0 until the settings store installs its reader.
using SeparateEnglishReader = int (*)();
void SetSeparateEnglishReader(SeparateEnglishReader reader);
int ReadSeparateEnglish();
