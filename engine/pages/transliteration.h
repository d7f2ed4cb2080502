// Latin <-> Cyrillic transliteration ("lw" and "wl"); output is Windows-1251.
#pragma once

#include <cstddef>
#include <string>

// ---- the window forms: the text ends at its first zero byte ----

// "lw". `out` must be zero-filled and at least as long as the text plus one; bytes are appended after
// what `out` already holds. `limit` is the text length plus 2. Returns the number of bytes written.
int LatinToCyrillic(int wAsVe, int noSj, unsigned char* out, const unsigned char* in, int limit,
                    bool blankControls);

// "wl". `out` must be zero-filled, 4 * count + 1 bytes. Reads "Sparate english" through the hook
// below at every call. Returns the number of bytes written.
int CyrillicToLatin(unsigned char* out, const unsigned char* in, int count, bool blankControls);

// ---- the document forms: a zero byte is a character like any other, lengths are size_t ----

// What "lw" carries from one block of a document to the next.
struct LatinToCyrillicState {
  unsigned char prev = 0xFF;
  bool on = true;
};
// "lw" over in[0..n), written to `out` (which may be `in`: never more bytes than consumed) and
// counted in `written`. Returns the bytes consumed: all when `final` (the text ends at n), otherwise
// all but the last byte at most, whose look-ahead lies in the next block.
std::size_t LatinToCyrillicBlock(LatinToCyrillicState& state, int wAsVe, int noSj, const unsigned char* in,
                                 std::size_t n, bool final, unsigned char* out, std::size_t& written);

// What "wl" carries from one block to the next: the mode and the setting read at the start.
struct CyrillicToLatinState {
  bool cyrillic = true;
  int separateEnglish = 0;
};
CyrillicToLatinState StartCyrillicToLatin();  // reads "Sparate english"
void AppendCyrillicToLatinBlock(CyrillicToLatinState& state, std::string& out, const unsigned char* in,
                                std::size_t count);
// "wl" over a whole document, appended to `out` (no size limit: the string grows as needed).
void AppendCyrillicToLatin(std::string& out, const unsigned char* in, std::size_t count, bool blankControls);

// Where "Sparate english" comes from; reads 0 until the settings store installs its reader.
using SeparateEnglishReader = int (*)();
void SetSeparateEnglishReader(SeparateEnglishReader reader);
int ReadSeparateEnglish();
