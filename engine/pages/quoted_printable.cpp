// "qw": only "=" followed by two upper-case hexadecimal digits is decoded.
#include "engine/pages/quoted_printable.h"

#include <cstring>

namespace {

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes while the read position `k` is below `stop`; an escape needs k + 2 < count.
std::size_t Decode(const unsigned char* in, std::size_t count, std::size_t stop, bool blankControls, unsigned char* out,
                   std::size_t& w) {
  std::size_t k = 0;
  while (k < stop) {
    if (!blankControls && in[k] != '=') {
      // Up to the next "=" nothing changes: copied as one run.
      const void* eq = std::memchr(in + k, '=', stop - k);
      const std::size_t run = (eq ? static_cast<const unsigned char*>(eq) - in : stop) - k;
      if (out + w != in + k) std::memmove(out + w, in + k, run);
      w += run;
      k += run;
      continue;
    }
    const unsigned char b = in[k];
    if (b == '=' && k + 2 < count && in[k + 2] != 0) {
      const int high = HexValue(in[k + 1]), low = HexValue(in[k + 2]);
      if (high >= 0 && low >= 0) {
        out[w++] = static_cast<unsigned char>(high * 16 + low);  // never blanked
        k += 3;
        continue;
      }
    }
    out[w++] = (blankControls && b < 15) ? ' ' : b;
    ++k;
  }
  return k;
}

}  // namespace

int DecodeQuotedPrintable(const unsigned char* in, unsigned char* out, int count, bool blankControls) {
  std::size_t w = 0;
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  Decode(in, n, n, blankControls, out, w);
  out[w] = 0;
  return static_cast<int>(w);
}

std::size_t DecodeQuotedPrintableBlock(const unsigned char* in, std::size_t n, bool final, unsigned char* out,
                                       std::size_t& written) {
  std::size_t w = 0;
  // Unless this is the end, the last two bytes wait: their escape may end in the next block.
  const std::size_t stop = final ? n : (n > 2 ? n - 2 : 0);
  const std::size_t consumed = Decode(in, n, stop, false, out, w);
  written = w;
  return consumed;
}
