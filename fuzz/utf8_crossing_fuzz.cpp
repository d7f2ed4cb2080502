// The UTF-8 crossing on any bytes: validation against a plain reading of the UTF-8 rules, every page's
// bytes to UTF-8 and back unchanged, UTF-8 into a page and back unchanged or a fault that is one, and
// a text source through each of its ways in and back out as the same text.
#include <string>
#include <string_view>

#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"
#include "fuzz/fuzz_support.h"

namespace {

// Well-formed UTF-8 as the standard's table of byte sequences has it.
bool LiteralValid(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b < 0x80) len = 1;
    else if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b == 0xE0) len = 3, lo = 0xA0;
    else if (b == 0xED) len = 3, hi = 0x9F;
    else if (b >= 0xE1 && b <= 0xEF) len = 3;
    else if (b == 0xF0) len = 4, lo = 0x90;
    else if (b == 0xF4) len = 4, hi = 0x8F;
    else if (b >= 0xF1 && b <= 0xF3) len = 4;
    else return false;
    if (i + len > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
    }
    i += len;
  }
  return true;
}

constexpr CodePage kPages[] = {CodePage::Win1251, CodePage::Win1252, CodePage::Koi8r,
                               CodePage::Ibm866, CodePage::Iso88595, CodePage::MacCyrillic};

// A way's bytes read back through its page, the kept-aside characters at their places.
std::string ReadBack(const TextWays& text, size_t w) {
  std::string out;
  size_t aside = 0;
  for (const char b : text.bytes[w]) {
    const unsigned char byte = static_cast<unsigned char>(b);
    if (byte == kAsideByte) {
      if (aside >= text.aside[w].size()) return out + "<no character kept aside here>";
      AppendUtf8(out, text.aside[w][aside++]);
    } else {
      AppendUtf8(out, CharOfByte(text.ways[w], byte));
    }
  }
  if (aside != text.aside[w].size()) out += "<characters kept aside left over>";
  return out;
}

// The text as a way reads it back: the Windows-1252 way takes a C1 control for the byte of its
// number (Windows-1251 read as ISO 8859-1 shows its signs so), which reads back as that byte's sign.
std::string AsWayReadsIt(const std::string& input, CodePage way) {
  if (way != CodePage::Win1252) return input;
  std::string out;
  for (const char32_t c : Utf8Characters(input)) {
    const bool control = c >= 0x80 && c <= 0x9F;
    AppendUtf8(out, control ? CharOfByte(way, static_cast<unsigned char>(c)) : c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const bool valid = LiteralValid(input);
  FUZZ_CHECK(IsValidUtf8(input) == valid, input);
  bool nonAscii = false;
  for (const char c : input) nonAscii = nonAscii || static_cast<unsigned char>(c) >= 0x80;
  FUZZ_CHECK(HasNonAscii(input) == nonAscii, input);

  // Sequence by sequence, each written again gives the same bytes.
  if (valid) {
    std::string again;
    const auto* p = reinterpret_cast<const unsigned char*>(input.data());
    for (size_t i = 0; i < input.size();) {
      char32_t c = 0;
      const int n = DecodeUtf8(p + i, input.size() - i, c);
      FUZZ_CHECK(n >= 1 && n <= 4, input);
      AppendUtf8(again, c);
      i += static_cast<size_t>(n);
    }
    FUZZ_CHECK(again == input, input);
  }

  for (const CodePage page : kPages) {
    // Any bytes of a page cross to UTF-8 and back unchanged.
    const std::string utf8 = PageToUtf8(page, input);
    FUZZ_CHECK(IsValidUtf8(utf8), input);
    std::string back;
    FUZZ_CHECK(Utf8ToPage(page, utf8, back).ok() && back == input, input);

    // A UTF-8 text goes into the page whole, or the fault is a real one.
    std::string bytes;
    const Utf8ToPageResult r = Utf8ToPage(page, input, bytes);
    if (r.ok()) {
      FUZZ_CHECK(valid && PageToUtf8(page, bytes) == input, input);
    } else {
      // It stops at the first fault: what came before it is converted, and the fault is real.
      FUZZ_CHECK(r.offset < input.size(), input);
      const std::string_view before = std::string_view(input).substr(0, r.offset);
      FUZZ_CHECK(LiteralValid(before) && PageToUtf8(page, bytes) == before, input);
      if (r.error == Utf8ToPageError::NotUtf8) FUZZ_CHECK(!valid, input);
      else FUZZ_CHECK(ByteOfChar(page, r.missing) == -1, input);
    }
    if (valid) FUZZ_CHECK(PageHoldsText(page, input) == r.ok(), input);
  }

  // "uw" writes the same bytes as the crossing into Windows-1251 where every character fits.
  std::string win;
  if (Utf8ToPage(CodePage::Win1251, input, win).ok()) FUZZ_CHECK(Utf8SequencesToWin1251(input) == win, input);

  // A text source: each way in reads back as the text; through Windows-1251 and no filter it comes out
  // as it went in.
  if (IsUtf8TextSource(input)) {
    FUZZ_CHECK(valid && nonAscii, input);
    const TextWays text = FindWaysIn(input);
    FUZZ_CHECK(text.ways.size() == text.bytes.size() && text.ways.size() == text.aside.size(), input);
    for (size_t w = 0; w < text.ways.size(); ++w) {
      if (w > 0) FUZZ_CHECK(static_cast<int>(text.ways[w - 1]) < static_cast<int>(text.ways[w]), input);
      FUZZ_CHECK(ReadBack(text, w) == AsWayReadsIt(input, text.ways[w]), input);
      if (text.ways[w] != CodePage::Win1251) continue;  // other ways need their filter into Windows-1251
      const WholeText whole = RecodeTextThrough(text, WayIn{true, text.ways[w]}, "", 0, 0);
      FUZZ_CHECK(whole.ok && whole.utf8 == input, input);
    }
  }
  return 0;
}
