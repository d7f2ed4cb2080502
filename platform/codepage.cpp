// Over the engine's one Windows-1251 table and its one UTF-8 codec.
#include "platform/codepage.h"

#include "engine/pages/unicode_pages.h"

namespace {

char ByteOrQuestionMark(char32_t c) {
  const int b = ByteOfChar(CodePage::Win1251, c);
  return b < 0 ? '?' : static_cast<char>(b);
}

}  // namespace

std::u16string Cp1251ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char b : text) out += static_cast<char16_t>(CharOfByte(CodePage::Win1251, b));
  return out;
}

std::string Utf16ToCp1251(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // A surrogate pair is one character, and none of them has a byte.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
    out += ByteOrQuestionMark(u >= 0xD800 && u <= 0xDFFF ? kReplacementCharacter : u);
  }
  return out;
}

std::string Cp1251ToUtf8(std::string_view text) { return PageToUtf8(CodePage::Win1251, text); }

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // An ill-formed byte is one U+FFFD, which has no byte: one '?' each, and the rest still decodes.
    const Utf8Step step = NextUtf8(text.data() + i, text.size() - i);
    out += ByteOrQuestionMark(step.c);
    i += static_cast<size_t>(step.length);
  }
  return out;
}
