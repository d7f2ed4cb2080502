// UTF-8, the one codec of the system: validation, decoding, encoding. Standard library only; the
// functions a hot loop or a compile-time conversion needs are constexpr here.
//
// Well-formed means RFC 3629: no overlong forms, no surrogates (U+D800..U+DFFF), nothing past
// U+10FFFF, no sequence cut short. Where the bytes are not well-formed, every byte that is not part
// of a well-formed sequence is one ill-formed unit (a cut sequence of three bytes is three units):
// the rule Qt's QString::fromUtf8 follows, so the desktop program and the command line count and
// replace alike. Each caller says what stands for a unit: "?" in an 8-bit page, U+FFFD in Unicode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// What a lead byte asks of the bytes after it: the sequence's length (0: the byte leads none) and
// the allowed range of the second byte (the others are always 0x80..0xBF).
struct Utf8Lead {
  int length = 0;
  unsigned char lo = 0x80, hi = 0xBF;
};
constexpr Utf8Lead Utf8LeadOf(unsigned char b) {
  if (b < 0x80) return {1, 0x80, 0xBF};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};  // no overlong forms
  if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  return {};
}

constexpr bool IsUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One well-formed sequence at `p` (at most `n` bytes): its length (1..4) and character, or 0 when
// the bytes there are not one (then `c` is left alone).
template <class Byte>
constexpr int DecodeUtf8(const Byte* p, std::size_t n, char32_t& c) {
  if (n == 0) return 0;
  const auto b0 = static_cast<unsigned char>(p[0]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  // The commonest forms first: two bytes, and three whose second byte may be any continuation byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (n < 2 || !IsUtf8Continuation(static_cast<unsigned char>(p[1]))) return 0;
    c = static_cast<char32_t>((b0 & 0x1F) << 6 | (static_cast<unsigned char>(p[1]) & 0x3F));
    return 2;
  }
  if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED) {
    if (n < 3 || !IsUtf8Continuation(static_cast<unsigned char>(p[1])) ||
        !IsUtf8Continuation(static_cast<unsigned char>(p[2])))
      return 0;
    c = static_cast<char32_t>((b0 & 0x0F) << 12 | (static_cast<unsigned char>(p[1]) & 0x3F) << 6 |
                              (static_cast<unsigned char>(p[2]) & 0x3F));
    return 3;
  }
  const Utf8Lead lead = Utf8LeadOf(b0);
  if (lead.length == 0 || n < static_cast<std::size_t>(lead.length)) return 0;
  char32_t value = b0 & (0x7F >> lead.length);
  for (int i = 1; i < lead.length; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (b < (i == 1 ? lead.lo : 0x80) || b > (i == 1 ? lead.hi : 0xBF)) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  c = value;
  return lead.length;
}

// The character at `p` and the bytes it takes: a well-formed sequence, or one ill-formed byte
// (`ok` false, `c` U+FFFD, `length` 1).
struct Utf8Step {
  char32_t c = kReplacementCharacter;
  int length = 1;
  bool ok = false;
};
template <class Byte>
constexpr Utf8Step NextUtf8(const Byte* p, std::size_t n) {
  Utf8Step step;
  if (const int len = DecodeUtf8(p, n, step.c)) {
    step.length = len;
    step.ok = true;
  }
  return step;
}

// True when the bytes at `p` could still become a well-formed sequence if more bytes followed
// (a lead byte and fewer continuation bytes than it needs, each of them allowed).
template <class Byte>
constexpr bool IsUtf8Prefix(const Byte* p, std::size_t n) {
  if (n == 0) return false;
  const Utf8Lead lead = Utf8LeadOf(static_cast<unsigned char>(p[0]));
  if (lead.length < 2 || n >= static_cast<std::size_t>(lead.length)) return false;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (b < (i == 1 ? lead.lo : 0x80) || b > (i == 1 ? lead.hi : 0xBF)) return false;
  }
  return true;
}

// Writes the UTF-8 form of `c` (a scalar value) at `o`, which has room for four bytes; returns its
// length.
constexpr std::size_t EncodeUtf8(char32_t c, unsigned char* o) {
  if (c < 0x80) {
    o[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    o[0] = static_cast<unsigned char>(0xC0 | c >> 6);
    o[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    o[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    o[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    o[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  o[0] = static_cast<unsigned char>(0xF0 | c >> 18);
  o[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
  o[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
  o[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

// Appends the UTF-8 form of `c` (a scalar value).
inline void AppendUtf8(std::string& out, char32_t c) {
  unsigned char bytes[4] = {};
  out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(c, bytes));
}

bool IsValidUtf8(std::string_view text);

// The characters of a text, each ill-formed byte as U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view utf8);

// How many characters a text holds, each ill-formed byte counted as one.
std::size_t Utf8CharacterCount(std::string_view text);

// The bytes at the end of `text` that begin a well-formed sequence without finishing it (0..3): what
// a piece cut in the middle of a character leaves for the next piece.
std::size_t Utf8CutTail(std::string_view text);

// The start of the character that byte `pos` belongs to: `pos` itself unless it is a continuation
// byte, else up to three bytes back to its lead (never before 0).
std::size_t Utf8CharacterStart(std::string_view text, std::size_t pos);
