/*
 * Makes garbled Windows-1251 texts with iconv, runs the engine on them without a window and judges
 * the repaired bytes. A test garbles a text from page to page by way of UTF-8, hands it to
 * RunDetection, takes the variant of the first listed line and recodes with it; GivesBack then
 * compares letter by letter. The engine keeps its switch, sample and run state outside these
 * functions, so RunDetection sets them up in a fixed order on each call, and the smart switch
 * stays as the last call left it.
 */
#include "tests/smart/smart_support.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>

#include "engine/filter_algebra.h"
#include "engine/recode_text.h"
#include "engine/scoring.h"
#include "engine/smart_detection.h"
#include "engine/smart_search.h"

namespace {

const char* IconvName(char page) {
  switch (page) {
    case 'w': return "CP1251";
    case 'k': return "KOI8-R";
    case 'a': return "CP866";
    case 'i': return "ISO-8859-5";
    default: return "MAC-CYRILLIC";
  }
}

bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Four bytes for each input byte, plus a little, covers UTF-8, whose characters take at most
  // four; iconv lowers `room` as it writes, and the unused tail is cut off below.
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

bool IsLetter(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }
// ё (0xB8) counts as е (0xE5) and Ё (0xA8) as Е (0xC5), so a repair that loses only the dots still
// passes.
unsigned char FoldYo(unsigned char c) { return c == 0xB8 ? 0xE5 : c == 0xA8 ? 0xC5 : c; }
bool IsYo(unsigned char c) { return c == 0xA8 || c == 0xB8; }

}  // namespace

std::string Cp1251(const std::string& utf8) {
  std::string out;
  Convert("CP1251", "UTF-8", utf8, out);
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
  }
  return out;
}

bool Garble(const std::string& cp1251, const std::vector<Reading>& path, std::string& out) {
  std::string unicode, bytes;
  if (!Convert("UTF-8", "CP1251", cp1251, unicode)) return false;
  for (const Reading& r : path) {
    if (!Convert(IconvName(r.stored), "UTF-8", unicode, bytes)) return false;
    if (!Convert("UTF-8", IconvName(r.read), bytes, unicode)) return false;
  }
  return Convert("CP1251", "UTF-8", unicode, out);
}

std::string PathText(const std::vector<Reading>& path) {
  std::string s;
  for (const Reading& r : path) s += std::string(s.empty() ? "" : " ") + r.stored + "->" + r.read;
  return s;
}

bool ThroughIso(const std::vector<Reading>& path) {
  return std::any_of(path.begin(), path.end(), [](const Reading& r) { return r.stored == 'i' || r.read == 'i'; });
}

bool GivesBack(const std::string& original, const std::string& repaired, bool throughIso) {
  if (repaired.size() != original.size()) return false;
  for (size_t i = 0; i < original.size(); ++i) {
    const unsigned char o = original[i];
    // Only letters are compared, so a changed dash or quote does not fail a repair.
    if (!IsLetter(o) || (throughIso && IsYo(o))) continue;
    if (FoldYo(o) != FoldYo(static_cast<unsigned char>(repaired[i]))) return false;
  }
  return true;
}

bool SomeChainRepairs(const std::string& original, const std::string& garbled, bool throughIso) {
  InitDetectionTables();
  // The letter each garbled byte must become; a byte that must become two letters defeats every chain.
  int required[256];
  // -1 leaves a byte free: no compared letter of the text was garbled into it.
  std::fill(required, required + 256, -1);
  for (size_t i = 0; i < original.size(); ++i) {
    const unsigned char o = original[i], g = garbled[i];
    if (!IsLetter(o) || (throughIso && IsYo(o))) continue;
    // A letter garbled into a byte below 0x80 is lost, as chains are tried on the high half alone.
    // Two letters under one byte also end it: а and б cannot both come from it, but е and ё can,
    // being folded to one.
    if (g < 0x80 || (required[g] >= 0 && required[g] != FoldYo(o))) return false;
    required[g] = FoldYo(o);
  }
  for (const SearchChain& c : SearchChains()) {
    unsigned char table[128];
    ComposeHigh(table, c.ids, c.depth);
    bool all = true;
    for (int b = 0x80; b < 256 && all; ++b) all = required[b] < 0 || FoldYo(table[b - 0x80]) == required[b];
    if (all) return true;
  }
  return false;
}

void MemoryList::InsertAt(int index, const std::string& line) {
  // An index below zero or past the end appends, so 5 in a list of two lines gives a third line.
  if (index < 0 || index >= static_cast<int>(lines.size())) lines.push_back(line);
  else lines.insert(lines.begin() + index, line);
}

void MemoryList::DeleteAt(int index) {
  if (index >= 0 && index < static_cast<int>(lines.size())) lines.erase(lines.begin() + index);
}

bool FixedSchemes::ItemText(int index, std::string& name) {
  // Items count from 1: index 1 is schemes[0], and 0 is refused.
  if (index <= 0 || index > static_cast<int>(schemes.size())) return false;
  name = schemes[index - 1].first;
  return true;
}

bool FixedSchemes::FindVariantByName(const std::string& name, std::string& variant) {
  for (const auto& s : schemes)
    if (s.first == name) {
      variant = s.second;
      return true;
    }
  return false;
}

std::vector<std::string> RunDetection(const std::string& text, int smart, SchemeSource* schemes) {
  InitDetectionTables();
  // The switch is set before the sample is prepared and the worker runs, so both see the chosen
  // mode.
  g_bSmartDetection = smart;
  PrepareSample(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()));
  MemoryList list;
  ResetRunState(&list);
  DetectionWorker(schemes);
  return list.lines;
}

std::string BestVariant(const std::vector<std::string>& lines) {
  return lines.empty() ? "" : VariantOfLine(lines[0]);
}

std::string Recode(const std::string& text, const std::string& variant) {
  return RecodeVariant(text, variant, 0, 0).text;
}
