/*
 * Converts between UTF-8 and Windows-1251 in both directions. Reading UTF-8 works block by block
 * and reports how much it consumed; writing it appends ready-made forms from a table built on
 * first use.
 */
#include "engine/pages/utf8_filters.h"

#include <array>
#include <cstring>

#include "engine/pages/unicode_pages.h"

namespace {

// UTF-8 of each Windows-1251 byte: length and up to three bytes.
struct Utf8Form {
  unsigned char size;
  char bytes[3];
};

const std::array<Utf8Form, 256>& WinForms() {
  static const std::array<Utf8Form, 256> forms = [] {
    std::array<Utf8Form, 256> f{};
    for (int b = 0; b < 256; ++b) {
      std::string s;
      AppendUtf8(s, CharOfByte(CodePage::Win1251, static_cast<unsigned char>(b)));
      f[b].size = static_cast<unsigned char>(s.size());
      // Three bytes suffice because every character of this page lies below U+10000.
      std::memcpy(f[b].bytes, s.data(), s.size());
    }
    return f;
  }();
  return forms;
}

}  // namespace

std::size_t Utf8ToWin(const unsigned char* in, std::size_t n, bool final, bool blankControls, unsigned char* out,
                      std::size_t& written, std::size_t& kept) {
  std::size_t i = 0, w = 0;
  while (i < n) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      // Tab, line feed and carriage return are below 15 too, so blanking also removes line breaks.
      out[w++] = (blankControls && b < 15) ? ' ' : b;
      ++i;
      continue;
    }
    char32_t c;
    const int len = DecodeUtf8(in + i, n - i, c);
    if (len == 0) {
      // Tested before the pass-through below, or a character split between blocks would come out
      // as raw bytes. With `final` set nothing more can follow, so its bytes pass one by one.
      if (!final && IsUtf8Prefix(in + i, n - i)) break;  // the rest of the sequence comes with the next call
      out[w++] = b;  // not UTF-8: passes unchanged
      ++i;
      continue;
    }
    // D0 90 decodes to U+0410 and becomes the single byte 0xC0.
    const int target = Win1251ByteOf(c);
    if (target >= 0) {
      out[w++] = static_cast<unsigned char>(target);
    } else {
      // The ranges may overlap when converting in place, as earlier shrinking leaves `w` behind
      // `i`; memcpy would not do.
      std::memmove(out + w, in + i, static_cast<std::size_t>(len));  // kept as it is, never dropped
      w += static_cast<std::size_t>(len);
      ++kept;
    }
    i += static_cast<std::size_t>(len);
  }
  written = w;
  return i;
}

void AppendWinAsUtf8(std::string& out, const unsigned char* in, std::size_t n, bool blankControls) {
  const std::array<Utf8Form, 256>& forms = WinForms();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      out += static_cast<char>((blankControls && b < 15) ? ' ' : b);
    } else {
      out.append(forms[b].bytes, forms[b].size);
    }
  }
}
