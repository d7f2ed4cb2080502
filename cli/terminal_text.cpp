#include "cli/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

#include "engine/pages/unicode_pages.h"
#include "platform/codepage.h"

namespace {

enum class Kind { Utf8, Cp1251, Other };
Kind g_kind = Kind::Utf8;
std::string g_codeset = "UTF-8";

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// What a character the terminal's set lacks is shown as: typographic quotes and dashes as their
// plain forms (KOI8-R has no « »), nullptr where there is none.
const char* PlainFormOf(char32_t c) {
  switch (c) {
    case 0x00AB: case 0x00BB: case 0x201C: case 0x201D: case 0x201E: return "\"";
    case 0x2039: case 0x203A: case 0x2018: case 0x2019: case 0x201A: return "'";
    case 0x2013: case 0x2014: case 0x2212: return "-";
    case 0x2026: return "...";
    case 0x2116: return "N";
    case 0x00A0: return " ";
    case 0x2022: return "*";
    default: return nullptr;
  }
}

// The character that did not convert at `p` (of `left` bytes) in the set `from` ("UTF-8" or
// "CP1251"), and its length in bytes; 0 and 1 for bytes that are no character.
char32_t FailedChar(const char* from, const char* p, size_t left, size_t& length) {
  length = 1;
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  if (std::strcmp(from, "CP1251") == 0) return CharOfByte(CodePage::Win1251, u[0]);
  if (std::strcmp(from, "UTF-8") != 0) return 0;
  char32_t c = 0;
  const int n = DecodeUtf8(u, left, c);
  if (n <= 0) return 0;
  length = static_cast<size_t>(n);
  return c;
}

// iconv with a plain form, or one '?', for every character that does not convert.
std::string Convert(const char* to, const char* from, std::string_view in, bool* lossless) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (lossless) *lossless = false;
    return std::string(in);
  }
  std::string out;
  char buf[4096];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (rc == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An unconvertible or broken character: its plain form or one '?', then go on after it.
      size_t length = 1;
      const char* plain = PlainFormOf(FailedChar(from, src, left, length));
      out += plain ? plain : "?";
      if (lossless) *lossless = false;
      src += length;
      left -= length;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

void InitTerminalText() {
  const char* cs = nl_langinfo(CODESET);
  std::string set = Upper(cs ? cs : "");
  if (set.empty() || set == "ANSI_X3.4-1968" || set == "ASCII" || set == "US-ASCII" || set == "UTF-8" ||
      set == "UTF8") {
    g_kind = Kind::Utf8;
  } else if (set == "CP1251" || set == "WINDOWS-1251") {
    g_kind = Kind::Cp1251;
  } else {
    g_kind = Kind::Other;
    // Copied, since a later nl_langinfo or setlocale call may overwrite what `cs` points to.
    g_codeset = cs;
  }
}

std::string TerminalCodeset() {
  switch (g_kind) {
    case Kind::Utf8: return "UTF-8";
    case Kind::Cp1251: return "CP1251";
    case Kind::Other: return g_codeset;
  }
  return g_codeset;
}

std::string ToTerminal(std::string_view cp1251) {
  switch (g_kind) {
    case Kind::Utf8: return Cp1251ToUtf8(cp1251);
    case Kind::Cp1251: return std::string(cp1251);
    case Kind::Other: return Convert(g_codeset.c_str(), "CP1251", cp1251, nullptr);
  }
  return std::string(cp1251);
}

std::string Utf8ToTerminal(std::string_view utf8) {
  switch (g_kind) {
    case Kind::Utf8: return std::string(utf8);
    case Kind::Cp1251: return Utf8ToCp1251(utf8);
    case Kind::Other: return Convert(g_codeset.c_str(), "UTF-8", utf8, nullptr);
  }
  return std::string(utf8);
}

std::string TerminalToUtf8(std::string_view text) {
  switch (g_kind) {
    case Kind::Utf8: return std::string(text);
    case Kind::Cp1251: return Cp1251ToUtf8(text);
    case Kind::Other: return Convert("UTF-8", g_codeset.c_str(), text, nullptr);
  }
  return std::string(text);
}

std::string FromTerminal(std::string_view text, bool* lossless) {
  if (lossless) *lossless = true;
  switch (g_kind) {
    case Kind::Utf8: {
      std::string out = Utf8ToCp1251(text);
      // Converting back shows the loss: a replaced character no longer matches the original.
      if (lossless) *lossless = Cp1251ToUtf8(out) == text;
      return out;
    }
    case Kind::Cp1251: return std::string(text);
    case Kind::Other: return Convert("CP1251", g_codeset.c_str(), text, lossless);
  }
  return std::string(text);
}
