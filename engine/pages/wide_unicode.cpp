#include "engine/pages/wide_unicode.h"

#include <algorithm>
#include <cstddef>

namespace {

// UTF-32: two zero bytes in every group of four (Cyrillic and Latin stay below U+10000).
bool LooksUtf32(const unsigned char* p, std::size_t n, bool& bigEndian) {
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) return !(bigEndian = false);
  if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF) return (bigEndian = true);
  const std::size_t groups = std::min<std::size_t>(n, 1024) / 4;
  if (groups < 4) return false;
  std::size_t little = 0, big = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    const unsigned char* q = p + g * 4;
    little += q[2] == 0 && q[3] == 0 && q[0] != 0;
    big += q[0] == 0 && q[1] == 0 && q[3] != 0;
  }
  bigEndian = big > little;
  return std::max(little, big) * 10 >= groups * 9;
}

// After a UTF-16 byte order mark: whether what follows reads as UTF-16. "яю" and "юя" begin many
// Windows-1251 texts too; read in pairs, 8-bit Cyrillic letters fall into the private use area and the
// surrogates, which real UTF-16 text hardly holds.
bool FollowsAsUtf16(const unsigned char* p, std::size_t n, bool bigEndian) {
  const std::size_t units = std::min<std::size_t>(n, 512) / 2;
  std::size_t bad = 0;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned u = bigEndian ? (p[2 * i] << 8 | p[2 * i + 1]) : (p[2 * i + 1] << 8 | p[2 * i]);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const unsigned next = bigEndian ? (p[2 * i + 2] << 8 | p[2 * i + 3]) : (p[2 * i + 3] << 8 | p[2 * i + 2]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        ++i;  // a pair: one character of the planes above
        continue;
      }
    }
    const bool lone = u >= 0xD800 && u <= 0xDFFF && !(u <= 0xDBFF && i + 1 == units);
    bad += lone || (u >= 0xE000 && u <= 0xF8FF) || u == 0xFFFE || u == 0xFFFF;
  }
  return bad * 10 <= units;
}

}  // namespace

const char* WideUnicodeForm(std::string_view head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t n = head.size();
  bool bigEndian = false;
  if (LooksUtf32(p, n, bigEndian)) return bigEndian ? "UTF-32BE" : "UTF-32LE";
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE && FollowsAsUtf16(p + 2, n - 2, false)) return "UTF-16LE";
  if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF && FollowsAsUtf16(p + 2, n - 2, true)) return "UTF-16BE";
  // Without a mark: Cyrillic or Latin text in UTF-16 has a zero or a page number (0x04) in every
  // other byte; 8-bit text and UTF-8 hardly ever hold a zero.
  const std::size_t pairs = std::min<std::size_t>(n, 512) / 2;
  if (pairs < 4) return nullptr;
  std::size_t high[2] = {0, 0};
  for (std::size_t i = 0; i < pairs * 2; ++i)
    if (p[i] == 0 || p[i] == 0x04) ++high[i % 2];
  const std::size_t most = std::max(high[0], high[1]), least = std::min(high[0], high[1]);
  if (most * 10 >= pairs * 9 && least * 8 < pairs) return high[1] >= high[0] ? "UTF-16LE" : "UTF-16BE";
  return nullptr;
}
