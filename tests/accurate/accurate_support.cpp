/*
 * Carries the tests from readable UTF-8 sentences to detection results and back to bytes they can
 * compare. Input becomes Windows-1251, a detector is built for each run, and its candidates are
 * flattened to lines in the order listed, so that the first line supplies the variant for
 * recoding. Apart from the runs, a walk over the search's chains tells whether a garbled text can
 * be repaired at all.
 */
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
  // Reading each byte as unsigned keeps 0xE0 from being sign-extended and printed as ffffffe0.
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
    // One table entry serves each garbled byte: if 0xC1 stands for two letters that FoldYo keeps
    // apart, no table can give both back. Bytes below 0x80 fail at once because the composed table
    // covers the upper half only.
    if (g < 0x80 || (required[g] >= 0 && required[g] != FoldYo(o))) return false;
    required[g] = FoldYo(o);
  }
  for (const SearchChain& c : SearchChains()) {
    unsigned char table[128];
    ComposeHigh(table, c.ids, c.depth);
    bool all = true;
    // A negative entry is a byte no checked letter needs, so the chain may map it to anything.
    for (int b = 0x80; b < 256 && all; ++b) all = required[b] < 0 || FoldYo(table[b - 0x80]) == required[b];
    if (all) return true;
  }
  return false;
}

// With two schemes ItemCount is 3: indexes 1 and 2 read schemes[0] and schemes[1], while 0 and 3
// return false and leave name untouched.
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

DetectOptions RunOptions(int smart, int precision, int totalShow) {
  DetectOptions o;
  o.accurate = smart != 0;
  o.precision = precision;
  o.totalShow = totalShow;
  return o;
}

namespace {

std::vector<std::string> LinesOf(const std::string& text, const DetectOptions& options,
                                 const std::vector<StoredScheme>& schemes) {
  std::vector<std::string> lines;
  for (const Candidate& c : Detector(text, SourceKind::Bytes).Run(options, schemes).candidates) lines.push_back(c.line);
  return lines;
}

}  // namespace

DetectResult DetectBytes(const std::string& text, const DetectOptions& options) {
  return Detector(text, SourceKind::Bytes).Run(options);
}

std::vector<std::string> RunDetection(const std::string& text, const DetectOptions& options) {
  return LinesOf(text, options, {});
}

std::vector<std::string> RunDetection(const std::string& text, int smart, const std::vector<StoredScheme>& schemes) {
  return LinesOf(text, RunOptions(smart), schemes);
}

SourceRun RunSource(const std::string& input, bool asText, int smart) {
  const Detector detector(input, asText ? SourceKind::Text : SourceKind::Bytes);
  SourceRun run;
  run.result = detector.Run(RunOptions(smart));
  for (const Candidate& c : run.result.candidates) run.lines.push_back(c.line);
  run.verdict = run.result.verdict;
  // Copied, since the detector goes away on return; without ways the member keeps its default
  // value.
  if (detector.Ways()) run.ways = *detector.Ways();
  return run;
}

std::string BestVariant(const std::vector<std::string>& lines) {
  return lines.empty() ? "" : VariantOfLine(lines[0]);
}

std::string Recode(const std::string& text, const std::string& variant) {
  return RecodeVariant(text, variant, 0, 0).text;
}
