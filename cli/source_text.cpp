#include "cli/source_text.h"

#include <algorithm>

#include "cli/cli_common.h"
#include "engine/pages/unicode_pages.h"

size_t WithoutCutSequence(const std::string& bytes, bool whole) {
  size_t n = bytes.size();
  if (whole) return n;
  // At most three continuation bytes and their lead byte can be cut off.
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    const unsigned char c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    if (c >= 0xC0) {
      const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (need > back) return n - back;
    }
    break;
  }
  return n;
}

void TakeSourceText(const Input& input, bool asText, SourceText& out) {
  const std::string& head = input.head();
  const std::string_view start(head.data(), WithoutCutSequence(head, input.whole()));
  out.utf8 = asText && IsUtf8TextSource(start);
  out.bytes = &head;
  if (out.utf8) out.text.assign(start);
}

void SayTextSourceNote(const std::string& path, const SourceText& source) {
  if (source.utf8)
    SayFileText(path, Tr("the text is UTF-8: its characters are what is recoded (--bytes: its bytes)"),
                true);
}

bool MayBeBytesAsText(const SourceText& source) {
  if (!source.utf8) return false;
  // Characters a text of our time holds besides letters below U+0800: punctuation, symbols, arrows,
  // box drawing, CJK signs, variation selectors, full-width forms, emoji.
  auto common = [](char32_t c) {
    return c < 0x800 || (c >= 0x2000 && c < 0x2C00) || (c >= 0x3000 && c < 0x3040) || (c >= 0xFE00 && c < 0xFE10) ||
           (c >= 0xFF00 && c < 0xFFF0) || (c >= 0x1F000 && c < 0x1FB00);
  };
  constexpr int kFewCharacters = 8;
  const auto* p = reinterpret_cast<const unsigned char*>(source.text.data());
  const size_t n = source.text.size();
  int high = 0;
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const int len = DecodeUtf8(p + i, n - i, c);
    if (len <= 0 || common(c) || ++high > kFewCharacters) return false;
    i += static_cast<size_t>(len);
  }
  return high > 0;
}

namespace {

// UTF-32: two zero bytes in every group of four (Cyrillic and Latin stay below U+10000).
bool LooksUtf32(const unsigned char* p, size_t n, bool& bigEndian) {
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) return !(bigEndian = false);
  if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF) return (bigEndian = true);
  const size_t groups = std::min<size_t>(n, 1024) / 4;
  if (groups < 4) return false;
  size_t little = 0, big = 0;
  for (size_t g = 0; g < groups; ++g) {
    const unsigned char* q = p + g * 4;
    little += q[2] == 0 && q[3] == 0 && q[0] != 0;
    big += q[0] == 0 && q[1] == 0 && q[3] != 0;
  }
  bigEndian = big > little;
  return std::max(little, big) * 10 >= groups * 9;
}

}  // namespace

const char* WideUnicodeForm(const std::string& head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const size_t n = head.size();
  bool bigEndian = false;
  if (LooksUtf32(p, n, bigEndian)) return bigEndian ? "UTF-32BE" : "UTF-32LE";
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return "UTF-16LE";
  if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return "UTF-16BE";
  // Without a mark: Cyrillic or Latin text in UTF-16 has a zero or a page number (0x04) in every
  // other byte; 8-bit text and UTF-8 hardly ever hold a zero.
  const size_t pairs = std::min<size_t>(n, 512) / 2;
  if (pairs < 4) return nullptr;
  size_t high[2] = {0, 0};
  for (size_t i = 0; i < pairs * 2; ++i)
    if (p[i] == 0 || p[i] == 0x04) ++high[i % 2];
  const size_t most = std::max(high[0], high[1]), least = std::min(high[0], high[1]);
  if (most * 10 >= pairs * 9 && least * 8 < pairs) return high[1] >= high[0] ? "UTF-16LE" : "UTF-16BE";
  return nullptr;
}

bool LooksUtf16(const std::string& head) { return WideUnicodeForm(head) != nullptr; }

std::string Utf16Refusal(const std::string& head) {
  const char* form = WideUnicodeForm(head);
  if (form && form[4] == '3')
    return Tr("the text is UTF-32, which is neither 8-bit text nor UTF-8; convert it first (iconv -f UTF-32 -t UTF-8)");
  return Tr("the text is UTF-16, which is neither 8-bit text nor UTF-8; convert it first (iconv -f UTF-16 -t UTF-8)");
}

std::string BytesHint(const SourceText& source) {
  if (!MayBeBytesAsText(source)) return "";
  return Tr("; if it is 8-bit text, --bytes reads it as bytes");
}
