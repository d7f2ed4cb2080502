// Letters given back where a page lost a byte of their UTF-8: a page that leaves a byte undefined
// (Windows-1251 lacks 0x98, Windows-1252 lacks 0x81, 0x8D, 0x8F, 0x90, 0x9D) drops it on the way, or
// writes "?" or U+FFFD for it, so the second byte of "И" (D0 98) or "с" (D1 81) is gone and only the
// lead stands ("Р?", "Ñ�"). The letters that could have stood there are few; the dictionary says
// which one the word was written with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/pages/unicode_pages.h"

// How many letters a reading put back where a byte was lost, and how many it could not tell (those
// stand as U+FFFD).
struct LostLetters {
  int guessed = 0;
  int unknown = 0;
  bool operator==(const LostLetters&) const = default;
};

// True when `page` leaves some continuation byte undefined (one of 0x80..0x9F), so a UTF-8 text read
// through it may have lost bytes.
bool PageLosesBytes(CodePage page);

// "uw" (UTF-8 sequences to Windows-1251, see Utf8SequencesToWin1251) on bytes that came through
// `page`, the lost bytes given back: the lead byte of a Russian letter's two-byte sequence followed by
// "?", by U+FFFD (kAsideByte), or straight by the next sequence, an ASCII sign or the end, becomes the
// letter the dictionary knows its word with (the likelier word where several); where none, the lead and
// its mark become `unknownMark` (kAsideByte for U+FFFD in a text, "?" in bytes).
// `aside`: the kept-aside characters of a text's kAsideByte bytes, in order (nullptr for bytes and
// samples, where every kAsideByte after a lead counts as U+FFFD); updated to the result's.
// `unfitAside`: a sequence of a character Windows-1251 lacks becomes kAsideByte, the character kept
// aside at its place (a text's "uw", see Utf8SequencesToWin1251Aside); otherwise it stays as it is.
std::string Utf8SequencesToWin1251Restoring(std::string_view bytes, CodePage page, unsigned char unknownMark,
                                            std::vector<char32_t>* aside, LostLetters* counts,
                                            bool unfitAside = false);
