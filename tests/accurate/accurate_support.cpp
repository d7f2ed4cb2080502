#include "tests/accurate/accurate_support.h"

#include <algorithm>
#include <cstdio>

#include "engine/pages/filter_algebra.h"
#include "engine/recode/recode_text.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/search.h"

std::string Cp1251(const std::string& utf8) {
  std::string out;
  IconvConvert("CP1251", "UTF-8", utf8, out);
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

bool SomeChainRepairs(const std::string& original, const std::string& garbled, bool throughIso) {
  InitDetectionTables();
  // The letter each garbled byte must become; a byte that must become two letters defeats every chain.
  int required[256];
  std::fill(required, required + 256, -1);
  for (size_t i = 0; i < original.size(); ++i) {
    const unsigned char o = original[i], g = garbled[i];
    if (!IsLetter(o) || (throughIso && IsYo(o))) continue;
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

bool FixedSchemes::ItemText(int index, std::string& name) {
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
  g_bAccurateDetection = smart;
  PrepareSample(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()));
  MemoryVariantList list;
  ResetRunState(&list);
  DetectionWorker(schemes);
  return list.lines;
}

SourceRun RunSource(const std::string& input, bool asText, int smart) {
  g_bAccurateDetection = smart;
  if (asText) PrepareTextSource(input);
  else PrepareByteSource(reinterpret_cast<const unsigned char*>(input.c_str()), static_cast<int>(input.size()));
  MemoryVariantList list;
  if (DetectionPossible()) {
    ResetRunState(&list);
    DetectionWorker(nullptr);
  }
  return {list.lines, LastRunVerdict()};
}

std::string BestVariant(const std::vector<std::string>& lines) {
  return lines.empty() ? "" : VariantOfLine(lines[0]);
}

std::string Recode(const std::string& text, const std::string& variant) {
  return RecodeVariant(text, variant, 0, 0).text;
}
