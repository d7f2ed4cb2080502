// "qw" on any bytes: the decoder against a plain reading of its rule (only "=" and two upper-case
// hexadecimal digits, the second not the end of the text, become one byte), in place and into a
// second buffer, with and without blanked controls, in buffers of the exact size.
#include <cstring>
#include <memory>
#include <string>

#include "engine/pages/quoted_printable.h"
#include "fuzz/fuzz_support.h"

namespace {

int Hex(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Reference(const std::string& in, bool blank) {
  std::string out;
  for (size_t k = 0; k < in.size();) {
    const unsigned char b = static_cast<unsigned char>(in[k]);
    if (b == '=' && k + 2 < in.size() && in[k + 2] != 0 && Hex(in[k + 1]) >= 0 && Hex(in[k + 2]) >= 0) {
      out += static_cast<char>(Hex(in[k + 1]) * 16 + Hex(in[k + 2]));
      k += 3;
      continue;
    }
    out += static_cast<char>(blank && b < 15 ? ' ' : b);
    ++k;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const bool blank = input.Byte() & 1;
  const std::string text(input.Rest());
  const int count = static_cast<int>(text.size());
  const std::string expected = Reference(text, blank);

  // Into its own buffer: at most the text and the closing zero.
  std::unique_ptr<unsigned char[]> in(new unsigned char[text.size() + 1]);
  std::memcpy(in.get(), text.data(), text.size());
  in[text.size()] = 0;
  std::unique_ptr<unsigned char[]> out(new unsigned char[text.size() + 1]);
  const int written = DecodeQuotedPrintable(in.get(), out.get(), count, blank);
  FUZZ_CHECK(written >= 0 && written <= count, text);
  FUZZ_CHECK(out[written] == 0, text);
  FUZZ_CHECK(std::string(reinterpret_cast<char*>(out.get()), written) == expected, text);

  // In place, as the window and the document do it.
  const int again = DecodeQuotedPrintable(in.get(), in.get(), count, blank);
  FUZZ_CHECK(again == written, text);
  FUZZ_CHECK(std::memcmp(in.get(), out.get(), static_cast<size_t>(written) + 1) == 0, text);
  return 0;
}
