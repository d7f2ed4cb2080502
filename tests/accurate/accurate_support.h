// Helpers of the accurate detection tests: Windows-1251 text from UTF-8, garbling by glibc's iconv, runs
// of the worker into a list in memory.
#pragma once

#include <string>
#include <vector>

#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/recode/ways_in.h"
#include "tests/support/iconv_garble.h"

// Windows-1251 bytes of UTF-8 text (the test's own sentences are all representable).
std::string Cp1251(const std::string& utf8);
// The text's bytes as \x.. escapes, for failure messages.
std::string Hex(const std::string& bytes);

// Some chain of the search gives every letter back.
bool SomeChainRepairs(const std::string& original, const std::string& garbled, bool throughIso);

struct FixedSchemes : SchemeSource {
  std::vector<std::pair<std::string, std::string>> schemes;  // name, variant; item 0 is "Auto"
  int ItemCount() override { return static_cast<int>(schemes.size()) + 1; }
  bool ItemText(int index, std::string& name) override;
  bool FindVariantByName(const std::string& name, std::string& variant) override;
};

// The options of the tests' runs: the mode given, "Precision" 7 and "Total Show" 20 unless said.
DetectOptions RunOptions(int smart, int precision = 7, int totalShow = 20);
// A detection of the bytes in the given mode, the stored schemes first; the lines it listed.
std::vector<std::string> RunDetection(const std::string& text, int smart,
                                      const std::vector<StoredScheme>& schemes = {});
std::vector<std::string> RunDetection(const std::string& text, const DetectOptions& options);
// The whole result of a detection of the bytes.
DetectResult DetectBytes(const std::string& text, const DetectOptions& options);
// A run of the accurate or faithful mode over a text source (UTF-8, through its ways in) or a byte
// source: the lines it listed, its verdict, the whole result and a text source's ways.
struct SourceRun {
  std::vector<std::string> lines;
  RunVerdict verdict;
  DetectResult result;
  TextWays ways;
};
SourceRun RunSource(const std::string& input, bool asText, int smart = 1);
// The variant of the first line, or "" without one.
std::string BestVariant(const std::vector<std::string>& lines);
// The whole text recoded along a variant string.
std::string Recode(const std::string& text, const std::string& variant);
