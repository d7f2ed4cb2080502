/*
 * Chooses the encoding a result is written in and converts text to it block by block. Feed copies,
 * recodes byte by byte, or decodes UTF-8 into a page, and hands characters without a byte to
 * Unfitting, which either stops the conversion or writes a replacement. Positions are worked out
 * from place_, which Advance moves only after a block has gone through. Finish belongs after the
 * last Feed, since a sequence cut at the end of the input is still waiting in carry_.
 */
#include "platform/encoding_policy.h"

#include <cstring>

OutputEncoding OutputEncodingOfValue(int stored) {
  return stored == 1 ? OutputEncoding::Utf8 : stored == 2 ? OutputEncoding::Win1251 : OutputEncoding::AsSource;
}

Encoding TargetEncoding(OutputEncoding setting, bool textSource, Encoding result) {
  switch (setting) {
    case OutputEncoding::Utf8: return kUtf8Encoding;
    case OutputEncoding::Win1251: return kWin1251Encoding;
    case OutputEncoding::AsSource: break;
  }
  // `result` matters only here, for a byte source under AsSource.
  return textSource ? kUtf8Encoding : result;
}

// Walks from place_, so it must run before Advance takes in the same block. With place_ at 3:5,
// byte 4 of "ab\ncd" is at 4:2.
TextPlace EncodingConverter::PlaceAt(std::string_view block, std::size_t at) const {
  TextPlace place = place_;
  for (std::size_t i = 0; i < at; ++i) {
    const unsigned char b = static_cast<unsigned char>(block[i]);
    if (b == '\n') {
      ++place.line;
      place.column = 1;
    } else if (!from_.utf8 || !IsUtf8Continuation(b)) {
      ++place.column;
    }
  }
  return place;
}

// The whole block at once: its newlines counted, the column taken from after the last of them.
void EncodingConverter::Advance(std::string_view block) {
  const auto characters = [this](std::string_view s) {
    if (!from_.utf8) return static_cast<unsigned long long>(s.size());
    unsigned long long n = 0;
    // Continuation bytes are skipped, so a two-byte letter moves the column by one.
    for (const char b : s) n += !IsUtf8Continuation(static_cast<unsigned char>(b));
    return n;
  };
  const char* p = block.data();
  const char* end = p + block.size();
  const char* last = nullptr;
  while (const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
    last = static_cast<const char*>(nl);
    ++place_.line;
    p = last + 1;
  }
  if (!last) {
    place_.column += characters(block);
    return;
  }
  // For "ab\ncd" two characters follow the newline, which gives column 3 whatever the column was
  // before.
  place_.column = 1 + characters(std::string_view(last + 1, static_cast<std::size_t>(end - last - 1)));
}

// True tells the caller to go on. `base` is the input offset of the block's first byte.
bool EncodingConverter::Unfitting(char32_t c, std::string_view block, std::size_t at, unsigned long long base,
                                  std::string& out) {
  if (unfit_ == Unfit::Refuse) {
    failedChar_ = c;
    failedOffset_ = base + at;
    failedPlace_ = PlaceAt(block, at);
    return false;
  }
  out += kUnfitReplacement;
  // PlaceAt rescans the block from its start, so it runs for the first replacement only.
  if (replacedCount_++ == 0) {
    firstReplaced_ = c;
    firstReplacedPlace_ = PlaceAt(block, at);
  }
  if (replacedSink_) replacedSink_->push_back(c);
  return true;
}

bool EncodingConverter::Feed(std::string_view in, std::string& out) {
  // Equal encodings pass the bytes on undecoded, and place_ does not move.
  if (identity()) {
    out.append(in);
    consumed_ += in.size();
    return true;
  }
  if (!from_.utf8) {
    // Every byte of a page is one character.
    for (std::size_t i = 0; i < in.size(); ++i) {
      const char32_t c = CharOfByte(from_.page, static_cast<unsigned char>(in[i]));
      if (to_.utf8) {
        AppendUtf8(out, c);
        continue;
      }
      const int byte = ByteOfChar(to_.page, c);
      if (byte >= 0) {
        out += static_cast<char>(byte);
      } else if (!Unfitting(c, in, i, consumed_, out)) {
        return false;
      }
    }
    Advance(in);
    consumed_ += in.size();
    return true;
  }
  // UTF-8 into a page, with a sequence cut at the block's end carried over.
  std::string joined;
  std::string_view text = in;
  if (!carry_.empty()) {
    joined = carry_ + std::string(in);
    text = joined;
  }
  // Carried bytes were already counted in consumed_, but the joined text starts with them: with 10
  // consumed and 1 carried, it starts at offset 9.
  const unsigned long long base = consumed_ - carry_.size();
  carry_.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    if (p[i] < 0x80) {
      out += static_cast<char>(p[i++]);
      continue;
    }
    const Utf8Step step = NextUtf8(p + i, text.size() - i);
    // Tested before the bytes are judged ill-formed: E2 82 at the block's end may become a whole
    // character once AC arrives.
    if (!step.ok && IsUtf8Prefix(p + i, text.size() - i)) {
      carry_.assign(text.substr(i));
      break;
    }
    const int byte = step.ok ? ByteOfChar(to_.page, step.c) : -1;
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else if (!step.ok && unfit_ == Unfit::Refuse) {
      failedChar_ = 0;
      failedOffset_ = base + i;
      failedPlace_ = PlaceAt(text, i);
      return false;
    } else if (!Unfitting(step.c, text, i, base, out)) {
      return false;
    }
    i += static_cast<std::size_t>(step.length);
  }
  // Stops short of the carried bytes, so place_ matches the start of the next joined text, while
  // consumed_ counts them already.
  Advance(text.substr(0, i));
  consumed_ += in.size();
  return true;
}

bool EncodingConverter::Finish(std::string& out) {
  if (carry_.empty()) return true;
  const std::string cut = std::move(carry_);
  carry_.clear();
  const unsigned long long base = consumed_ - cut.size();
  // Having returned here under Refuse, the loop below can ignore what Unfitting returns.
  if (unfit_ == Unfit::Refuse) {
    failedChar_ = 0;
    failedOffset_ = base;
    failedPlace_ = PlaceAt(cut, 0);
    return false;
  }
  // Each byte of a sequence the text ended in is one ill-formed unit.
  for (std::size_t i = 0; i < cut.size(); ++i) Unfitting(kReplacementCharacter, cut, i, base, out);
  Advance(cut);
  return true;
}

EncodedText EncodeText(std::string_view text, Encoding from, Encoding to, Unfit unfit) {
  EncodedText r;
  EncodingConverter converter(from, to, unfit);
  converter.CollectReplaced(&r.replaced);
  // After a refusal in Feed, Finish is not called.
  r.ok = converter.Feed(text, r.bytes) && converter.Finish(r.bytes);
  if (!r.ok) {
    r.failedChar = converter.failedChar();
    r.failedPlace = converter.failedPlace();
  }
  return r;
}
