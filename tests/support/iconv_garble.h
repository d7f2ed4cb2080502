// Garbling a Windows-1251 text along wrong readings between the five Cyrillic code pages, by glibc's
// iconv (the published code pages, independent of the engine's tables), and the check that a repair
// gave the letters back. Shared by the accurate detection tests and the accuracy benchmark.
#pragma once

#include <iconv.h>

#include <string>
#include <vector>

// Converts `in` from one iconv encoding to another; false when a character has no place in `to`
// (`out` then holds what was converted before it).
inline bool IconvConvert(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = out.data();
  size_t room = out.size();
  const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - room);
  return ok;
}

// Code page letters as in filter codes: 'w' Windows-1251, 'k' KOI8-R, 'a' DOS 866, 'i' ISO 8859-5,
// 'm' Mac Cyrillic.
inline const char* IconvName(char page) {
  switch (page) {
    case 'w': return "CP1251";
    case 'k': return "KOI8-R";
    case 'a': return "CP866";
    case 'i': return "ISO-8859-5";
    default: return "MAC-CYRILLIC";
  }
}

struct Reading {
  char stored;  // the page the text was written in
  char read;    // the page it was read as
};

// Applies the readings in order: each writes the text in `stored` and reads the bytes back as `read`.
// The result is given as Windows-1251 bytes. False when some character has no place on the way.
inline bool Garble(const std::string& cp1251, const std::vector<Reading>& path, std::string& out) {
  std::string unicode, bytes;
  if (!IconvConvert("UTF-8", "CP1251", cp1251, unicode)) return false;
  for (const Reading& r : path) {
    if (!IconvConvert(IconvName(r.stored), "UTF-8", unicode, bytes)) return false;
    if (!IconvConvert("UTF-8", IconvName(r.read), bytes, unicode)) return false;
  }
  return IconvConvert("CP1251", "UTF-8", unicode, out);
}

// "k->w i->w" and the like, for messages.
inline std::string PathText(const std::vector<Reading>& path) {
  std::string s;
  for (const Reading& r : path) s += std::string(s.empty() ? "" : " ") + r.stored + "->" + r.read;
  return s;
}

inline bool ThroughIso(const std::vector<Reading>& path) {
  for (const Reading& r : path)
    if (r.stored == 'i' || r.read == 'i') return true;
  return false;
}

// Windows-1251 letters: А..я, Ё and ё.
inline bool IsLetter(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }
inline unsigned char FoldYo(unsigned char c) { return c == 0xB8 ? 0xE5 : c == 0xA8 ? 0xC5 : c; }
inline bool IsYo(unsigned char c) { return c == 0xA8 || c == 0xB8; }

// Every Cyrillic letter of the original back in its place, Ё and ё included.
inline bool GivesBackEveryLetter(const std::string& original, const std::string& repaired) {
  if (repaired.size() != original.size()) return false;
  for (size_t i = 0; i < original.size(); ++i)
    if (IsLetter(static_cast<unsigned char>(original[i])) && original[i] != repaired[i]) return false;
  return true;
}

// Every Cyrillic letter of the original back in its place (ё = е; ё not compared through ISO 8859-5).
inline bool GivesBack(const std::string& original, const std::string& repaired, bool throughIso) {
  if (repaired.size() != original.size()) return false;
  for (size_t i = 0; i < original.size(); ++i) {
    const unsigned char o = original[i];
    if (!IsLetter(o) || (throughIso && IsYo(o))) continue;
    if (FoldYo(o) != FoldYo(static_cast<unsigned char>(repaired[i]))) return false;
  }
  return true;
}
