/*
 * Makes a file name fit to show by cutting it into runs of printable and unprintable bytes and
 * quoting each run in its own way. What counts as printable depends on the LC_CTYPE locale in
 * force, so setlocale has to come first.
 */
#include "cli/quoted_name.h"

#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// One piece of a name: printable bytes, or bytes to escape.
struct Piece {
  bool printable;
  std::string bytes;
};

std::vector<Piece> Split(const std::string& name) {
  std::vector<Piece> pieces;
  auto add = [&](bool printable, const char* p, size_t n) {
    if (pieces.empty() || pieces.back().printable != printable) pieces.push_back({printable, {}});
    pieces.back().bytes.append(p, n);
  };
  std::mbstate_t state{};
  for (size_t i = 0; i < name.size();) {
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, name.data() + i, name.size() - i, &state);
    // An invalid sequence, one cut short by the end of the name, or a NUL costs one byte, and
    // decoding resumes at the next. The state is cleared because it is unspecified after an error.
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
      state = std::mbstate_t{};
      add(false, name.data() + i, 1);
      ++i;
      continue;
    }
    add(std::iswprint(static_cast<wint_t>(wc)) != 0, name.data() + i, n);
    i += n;
  }
  return pieces;
}

std::string Escaped(const std::string& bytes) {
  std::string out = "$'";
  for (unsigned char c : bytes) {
    switch (c) {
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\v': out += "\\v"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        // Three octal digits each time, so a digit that follows cannot be read as part of the
        // escape: ESC is 27, giving 0, 3, 3, hence \033.
        const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                              static_cast<char>('0' + (c & 7)), 0};
        out += octal;
      }
    }
  }
  return out + "'";
}

}  // namespace

std::string QuotedName(const std::string& name) {
  const std::vector<Piece> pieces = Split(name);
  bool plain = true;
  for (const Piece& p : pieces) plain = plain && p.printable;
  if (plain) return name;
  std::string out;
  for (const Piece& p : pieces) {
    if (!p.printable) {
      out += Escaped(p.bytes);
      continue;
    }
    out += '\'';
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped one and
    // reopens them: it's becomes 'it'\''s'.
    for (char c : p.bytes) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    out += '\'';
  }
  return out;
}
