// The one "Output encoding" policy of both programs: which encoding a result is written in, and what
// becomes of a character that encoding lacks.
//
// A character the target lacks is never dropped or replaced silently. Without the user's consent the
// writing is refused and the first such character is named with its place (the command line fails
// and writes nothing); with it, each one is written as kUnfitReplacement and their number is told
// (the window asks first; the command line takes --replace). No Qt here: both programs use it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pages/unicode_pages.h"

// An encoding a text is in or is written in: UTF-8 or one of the pages.
struct Encoding {
  bool utf8 = false;
  CodePage page = CodePage::Win1251;
  bool operator==(const Encoding&) const = default;
};
inline constexpr Encoding kUtf8Encoding{true, CodePage::Win1251};
inline constexpr Encoding kWin1251Encoding{false, CodePage::Win1251};

// The setting "Output encoding" (section "Parameters"); a stored value out of range reads as AsSource.
enum class OutputEncoding {
  AsSource = 0,  // a text source (UTF-8) as UTF-8, an 8-bit source as its recoded bytes
  Utf8 = 1,
  Win1251 = 2,
};
OutputEncoding OutputEncodingOfValue(int stored);

// The encoding a result in `result` is written in under `setting`, for a source read as characters
// (`textSource`) or as bytes.
Encoding TargetEncoding(OutputEncoding setting, bool textSource, Encoding result);

// What becomes of a character the target lacks (and of a byte of a UTF-8 result that is not UTF-8).
enum class Unfit {
  Refuse,   // the conversion stops there: nothing of it is to be written
  Replace,  // written as kUnfitReplacement, counted; only with the user's consent
};
inline constexpr char kUnfitReplacement = '?';

// A place in a text: line and column counted from 1, the column in characters.
struct TextPlace {
  unsigned long long line = 1, column = 1;
};

// Converts text in `from` to `to` block by block; a UTF-8 sequence cut at a block's end is carried
// into the next block. With Unfit::Refuse, a character `to` cannot hold (or bytes that are not UTF-8
// where UTF-8 is read) stops the conversion: Feed returns false and failedChar(), failedOffset() and
// failedPlace() say which and where. With Unfit::Replace only bytes that are not UTF-8 stop it.
class EncodingConverter {
 public:
  EncodingConverter(Encoding from, Encoding to, Unfit unfit = Unfit::Refuse) : from_(from), to_(to), unfit_(unfit) {}
  bool identity() const { return from_ == to_; }
  bool Feed(std::string_view in, std::string& out);
  bool Finish(std::string& out);  // false when the text ended inside a UTF-8 sequence
  // The character that did not fit (0 for bytes that are not UTF-8), its byte offset in the input and
  // its place in the text.
  char32_t failedChar() const { return failedChar_; }
  unsigned long long failedOffset() const { return failedOffset_; }
  TextPlace failedPlace() const { return failedPlace_; }
  // With Unfit::Replace: how many characters were replaced, the first of them and its place.
  unsigned long long replacedCount() const { return replacedCount_; }
  char32_t firstReplaced() const { return firstReplaced_; }
  TextPlace firstReplacedPlace() const { return firstReplacedPlace_; }
  // Every replaced character, in text order, appended to `sink` as well (nullptr: none).
  void CollectReplaced(std::vector<char32_t>* sink) { replacedSink_ = sink; }

 private:
  // The place of byte `at` of `block`, the text before `block` having been read.
  TextPlace PlaceAt(std::string_view block, std::size_t at) const;
  void Advance(std::string_view block);  // `block` read: the place moves past it
  bool Unfitting(char32_t c, std::string_view block, std::size_t at, unsigned long long base, std::string& out);

  Encoding from_, to_;
  Unfit unfit_;
  std::string carry_;
  unsigned long long consumed_ = 0;
  TextPlace place_;  // of the first byte after what was read
  char32_t failedChar_ = 0;
  unsigned long long failedOffset_ = 0;
  TextPlace failedPlace_;
  unsigned long long replacedCount_ = 0;
  char32_t firstReplaced_ = 0;
  TextPlace firstReplacedPlace_;
  std::vector<char32_t>* replacedSink_ = nullptr;
};

// A whole text converted at once.
struct EncodedText {
  bool ok = true;  // false: refused (or not UTF-8 where UTF-8 was read); `bytes` then is incomplete
  std::string bytes;
  char32_t failedChar = 0;
  TextPlace failedPlace;
  std::vector<char32_t> replaced;  // with Unfit::Replace, every character replaced, in text order
};
EncodedText EncodeText(std::string_view text, Encoding from, Encoding to, Unfit unfit);
