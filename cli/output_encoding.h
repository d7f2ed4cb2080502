// The encoding a result is written in: --to ENC, or the setting "Output encoding" (0 as the source,
// 1 UTF-8, 2 Windows-1251), and the block-wise conversion into it.
#pragma once

#include <string>
#include <string_view>

#include "engine/pages/unicode_pages.h"

// An encoding the text is in or is written in: UTF-8 or one of the pages.
struct Encoding {
  bool utf8 = false;
  CodePage page = CodePage::Win1251;
  bool operator==(const Encoding&) const = default;
};

// The name as iconv spells it ("utf-8", "windows-1251", ...).
std::string EncodingName(Encoding e);

// Takes a --to argument; the usage error's status otherwise.
int ParseToOption(const char* arg, Encoding& to, const char* command);
// The setting's choice for a source read as characters (`utf8Source`) or as bytes whose result is
// in `result`: 0 keeps `result` (or UTF-8 for a text source), 1 UTF-8, 2 Windows-1251.
Encoding EncodingFromSetting(bool utf8Source, Encoding result);

// The terminal's encoding, where it is one a result can be written in (UTF-8 or one of the pages).
bool TerminalEncoding(Encoding& e);

// The encoding a variant string's result is in: the target of its last filter ("kw": Windows-1251,
// "wk": KOI8-R, "wu": UTF-8). False for a result in no page of ours (DOS 437, from "14").
bool ResultEncodingOfVariant(const std::string& variant, Encoding& result);

// Converts text in `from` to `to` block by block; a UTF-8 sequence cut at a block's end is carried
// into the next block. A character that `to` cannot hold (or bytes that are not UTF-8 where UTF-8 is
// read) stops the conversion: Feed returns false and failure() says which and where.
class EncodingConverter {
 public:
  EncodingConverter(Encoding from, Encoding to) : from_(from), to_(to) {}
  bool identity() const { return from_ == to_; }
  bool Feed(std::string_view in, std::string& out);
  bool Finish(std::string& out);  // false when the text ended inside a UTF-8 sequence
  // The character that did not fit (0 for bytes that are not UTF-8) and its offset in the input.
  char32_t failedChar() const { return failedChar_; }
  unsigned long long failedOffset() const { return failedOffset_; }

 private:
  Encoding from_, to_;
  std::string carry_;
  unsigned long long consumed_ = 0;
  char32_t failedChar_ = 0;
  unsigned long long failedOffset_ = 0;
};
