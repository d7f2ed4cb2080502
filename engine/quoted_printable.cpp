// "qw": only "=" followed by two upper-case hexadecimal digits is decoded.
#include "engine/quoted_printable.h"

namespace {

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int DecodeQuotedPrintable(const unsigned char* in, unsigned char* out, int count, bool blankControls) {
  int k = 0, w = 0;
  while (k < count) {
    const unsigned char b = in[k];
    if (b == '=' && k + 2 < count && in[k + 2] != 0) {
      const int high = HexValue(in[k + 1]), low = HexValue(in[k + 2]);
      if (high >= 0 && low >= 0) {
        // Three bytes read become one written, so "=3D" gives 3 * 16 + 13 = 61, "=" itself; w
        // never runs ahead of k, which is what lets out be in.
        out[w++] = static_cast<unsigned char>(high * 16 + low);  // never blanked
        k += 3;
        continue;
      }
    }
    out[w++] = (blankControls && b < 15) ? ' ' : b;
    ++k;
  }
  // With nothing decoded this is out[count], so out needs count + 1 bytes.
  out[w] = 0;
  return w;
}
