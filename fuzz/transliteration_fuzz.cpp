// "lw" and "wl" on any bytes, in buffers of exactly the documented sizes: output within its bounds,
// no control bytes where they are blanked, and, for a text without a zero byte (which the window
// forms take for its end), the document form of "wl" equal to the window form.
#include <cstring>
#include <memory>
#include <string>

#include "engine/pages/transliteration.h"
#include "fuzz/fuzz_support.h"

namespace {

int g_separateEnglish = 0;
int SeparateEnglish() { return g_separateEnglish; }

bool HasControl(const unsigned char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] > 0 && p[i] < 15) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const uint8_t options = input.Byte();
  const int wAsVe = options & 1, noSj = (options >> 1) & 1;
  const bool blank = (options >> 2) & 1;
  g_separateEnglish = (options >> 3) & 1;
  SetSeparateEnglishReader(&SeparateEnglish);
  const std::string text(input.Rest());
  if (text.size() > 1 << 20) return 0;
  const int count = static_cast<int>(text.size());
  std::unique_ptr<unsigned char[]> in(new unsigned char[text.size() + 1]);
  std::memcpy(in.get(), text.data(), text.size());
  in[text.size()] = 0;

  // "lw": at most one byte out per byte in, never a zero inside.
  {
    std::unique_ptr<unsigned char[]> out(new unsigned char[text.size() + 1]());
    const int written = LatinToCyrillic(wAsVe, noSj, out.get(), in.get(), count + 2, blank);
    FUZZ_CHECK(written >= 0 && written <= count, text);
    FUZZ_CHECK(std::strlen(reinterpret_cast<char*>(out.get())) == static_cast<size_t>(written), text);
    if (blank) FUZZ_CHECK(!HasControl(out.get(), written), text);
  }

  // "wl": at most four bytes out per byte in; the document form writes the same bytes.
  {
    std::unique_ptr<unsigned char[]> out(new unsigned char[4 * text.size() + 1]());
    const int written = CyrillicToLatin(out.get(), in.get(), count, blank);
    FUZZ_CHECK(written >= 0 && written <= 4 * count, text);
    FUZZ_CHECK(out[written] == 0, text);
    if (blank) FUZZ_CHECK(!HasControl(out.get(), written), text);
    std::string document;
    AppendCyrillicToLatin(document, in.get(), text.size(), blank);
    const std::string window(reinterpret_cast<char*>(out.get()), written);
    if (text.find('\0') == std::string::npos) FUZZ_CHECK(document == window, text);
  }
  return 0;
}
