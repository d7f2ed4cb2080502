// "qw".
#include <string>

#include "engine/pages/quoted_printable.h"
#include "tests/engine/test_support.h"

namespace {

// Checks the decoding of =XX escapes, mostly in place with one buffer as input and output. The
// byte count returned must be followed by a zero, and the extra 0x55 byte both makes room for that
// zero and proves it was written.
std::string Decode(const std::string& in, bool blank = false, int count = -1) {
  std::string buf = in + std::string(1, '\x55');
  const int n = count < 0 ? static_cast<int>(in.size()) : count;
  const int written = DecodeQuotedPrintable(reinterpret_cast<const unsigned char*>(buf.data()),
                                            reinterpret_cast<unsigned char*>(buf.data()), n, blank);
  EXPECT_EQ(buf[static_cast<std::size_t>(written)], '\0');
  return buf.substr(0, static_cast<std::size_t>(written));
}

}  // namespace

TEST(DecodeQuotedPrintable, Cases) {
  struct Case {
    std::string in;
    bool blank;
    int count;
    std::string expected;
  };
  // Only upper-case hex digits form an escape. In "==41" the first sign stays and decoding resumes
  // at the second, giving "=A". Blanking spares decoded bytes: "=0A" still yields a newline, while
  // the literal one becomes a space.
  const Case cases[] = {
      {"=C0=E0", false, -1, "\xC0\xE0"},
      {"=c0", false, -1, "=c0"},
      {"a=\r\nb", false, -1, "a=\r\nb"},
      {"=41", false, 3, "A"},
      {"=41", false, 2, "=4"},
      {"==41", false, -1, "=A"},
      {"=0A\n", true, -1, "\n "},
      {"=0A\n", false, -1, "\n\n"},
      {"x=00y", false, -1, std::string("x\0y", 3)},
      {"", false, 0, ""},
      {"=4", false, -1, "=4"},
      {"=4G", false, -1, "=4G"},
      {std::string("a\0b", 3), false, -1, std::string("a\0b", 3)},
      {std::string("a\0b", 3), true, -1, "a b"},
  };
  for (const Case& c : cases) EXPECT_BYTES(Decode(c.in, c.blank, c.count), c.expected) << HexBytes(c.in);
}

TEST(DecodeQuotedPrintable, SeparateOutput) {
  const unsigned char in[] = "=D0=F0x";
  unsigned char out[8];
  // Seven leaves out the literal's own terminating zero.
  EXPECT_EQ(DecodeQuotedPrintable(in, out, 7, false), 3);
  EXPECT_BYTES(Bytes(out, 4), std::string("\xD0\xF0x\0", 4));
}
