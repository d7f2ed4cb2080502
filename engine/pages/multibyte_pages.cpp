/*
 * Walks a byte string from left to right, measuring each non-ASCII character by looking its code
 * up in the page's table of runs and tallying it by kind. ASCII bytes are skipped uncounted.
 */
#include "engine/pages/multibyte_pages.h"

#include <algorithm>

namespace {

#include "engine/model/multibyte_pages.inc"

// The kind of a code's character, or -1 where the code is no character of the page.
int KindOf(const MultibytePage& page, uint32_t code) {
  // Needs the runs sorted and not overlapping: the last run starting at or before the code is then
  // the only one that can hold it. Codes in a gap fail the upper bound.
  const auto it = std::upper_bound(page.runs.begin(), page.runs.end(), code,
                                   [](uint32_t c, const MultibyteRun& r) { return c < r.from; });
  if (it == page.runs.begin()) return -1;
  const MultibyteRun& r = *(it - 1);
  return code <= r.to ? r.kind : -1;
}

}  // namespace

std::span<const MultibytePage> MultibytePages() { return kMultibytePages; }

MultibyteReading ReadMultibyte(const MultibytePage& page, std::string_view bytes) {
  MultibyteReading out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    int kind = KindOf(page, p[i]);
    size_t length = 1;
    // The shortest reading wins, and a trail byte below 0x80 is consumed here with its lead, never
    // taken for ASCII.
    if (kind < 0 && i + 1 < n) kind = KindOf(page, static_cast<uint32_t>(p[i]) << 8 | p[i + 1]), length = 2;
    if (kind < 0 && p[i] == 0x8F && i + 2 < n)
      kind = KindOf(page, 0x10000u | static_cast<uint32_t>(p[i + 1]) << 8 | p[i + 2]), length = 3;
    if (kind < 0) return out;  // valid stays false
    switch (kind) {
      case kHan: ++out.han; break;
      case kKana: ++out.kana; break;
      case kHangul: ++out.hangul; break;
      case kRare: ++out.rare; break;
      default: ++out.signs; break;
    }
    i += length;
  }
  out.valid = true;
  return out;
}
