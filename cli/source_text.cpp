/*
 * Decides from an input's opening bytes whether its UTF-8 characters or its bytes are recoded, and
 * words the related notes and refusals. TakeSourceText must fill the SourceText before the note
 * and the --bytes hint read it. The UTF-16 and UTF-32 checks need only the raw head.
 */
#include "cli/source_text.h"

#include <algorithm>

#include "cli/cli_common.h"
#include "engine/pages/utf8.h"
#include "engine/pages/wide_unicode.h"

// A head that is only part of the input may stop inside a character, so that tail is left off; a
// whole input keeps every byte.
size_t WithoutCutSequence(const std::string& bytes, bool whole) {
  return whole ? bytes.size() : bytes.size() - Utf8CutTail(bytes);
}

void TakeSourceText(const Input& input, bool asText, SourceText& out) {
  const std::string& head = input.head();
  const std::string_view start(head.data(), WithoutCutSequence(head, input.whole()));
  out.utf8 = asText && IsUtf8TextSource(start);
  // Points at the input's own head, so `input` must outlive `out`.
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
    // Two-byte characters lie below U+0800 and give false at once; E4 B8 80 is U+4E00, which
    // counts, and a ninth such character gives false.
    if (len <= 0 || common(c) || ++high > kFewCharacters) return false;
    i += static_cast<size_t>(len);
  }
  return high > 0;
}

// The explicit view selects the other overload; `head` itself would call this one again.
const char* WideUnicodeForm(const std::string& head) { return WideUnicodeForm(std::string_view(head)); }

bool LooksUtf16(const std::string& head) { return WideUnicodeForm(head) != nullptr; }

std::string Utf16Refusal(const std::string& head) {
  const char* form = WideUnicodeForm(head);
  // "UTF-32" has '3' at index 4; any other form, or null, gets the UTF-16 wording.
  if (form && form[4] == '3')
    return Tr("the text is UTF-32, which is neither 8-bit text nor UTF-8; convert it first (iconv -f UTF-32 -t UTF-8)");
  return Tr("the text is UTF-16, which is neither 8-bit text nor UTF-8; convert it first (iconv -f UTF-16 -t UTF-8)");
}

std::string BytesHint(const SourceText& source) {
  if (!MayBeBytesAsText(source)) return "";
  return Tr("; if it is 8-bit text, --bytes reads it as bytes");
}
