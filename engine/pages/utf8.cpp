/*
 * Applies the sequence decoder across whole strings to validate, convert and count, and finds
 * character boundaries near a cut or a given position. Conversion and counting step by the same
 * rule, so their lengths agree.
 */
#include "engine/pages/utf8.h"

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t c;
    const int len = DecodeUtf8(p + i, text.size() - i, c);
    if (len == 0) return false;
    i += static_cast<std::size_t>(len);
  }
  return true;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Step step = NextUtf8(utf8.data() + i, utf8.size() - i);
    out.push_back(step.c);
    i += static_cast<std::size_t>(step.length);
  }
  return out;
}

// Scans back over at most three bytes to the nearest non-continuation byte. A text ending in E2 82
// gives 2, since a third byte is due; one ending in D0 90 is complete and gives 0.
std::size_t Utf8CutTail(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const unsigned char b = p[n - back];
    if (IsUtf8Continuation(b)) continue;  // look further back for its lead
    return IsUtf8Prefix(p + n - back, back) ? back : 0;
  }
  return 0;
}

std::size_t Utf8CharacterStart(std::string_view text, std::size_t pos) {
  const std::size_t stop = pos >= 3 ? pos - 3 : 0;
  std::size_t i = pos;
  while (i > stop && i < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[i]))) --i;
  // If the walk still ends on a continuation byte, `pos` is returned unchanged. For E2 82 AC,
  // position 2 gives 0.
  return i < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[i])) ? pos : i;
}

std::size_t Utf8CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += static_cast<std::size_t>(NextUtf8(text.data() + i, text.size() - i).length);
  return count;
}
