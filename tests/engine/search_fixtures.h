// A variant list and a scheme source held in memory, for the search tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "engine/run_control.h"

// The run's list in memory, with a hook after each insertion.
class MemoryList : public MemoryVariantList {
 public:
  std::function<void()> onInsert;  // called after each insertion

  void InsertAt(int index, const std::string& line) override {
    MemoryVariantList::InsertAt(index, line);
    if (onInsert) onInsert();
  }
};

class MemorySchemes : public SchemeSource {
 public:
  std::vector<std::pair<std::string, std::string>> schemes;  // name, variant
  std::vector<std::string> items;                            // combo items after "Auto"
  bool countFails = false;

  int ItemCount() override { return countFails ? -1 : static_cast<int>(items.size()) + 1; }
  bool ItemText(int index, std::string& name) override {
    if (index < 1 || index > static_cast<int>(items.size())) return false;
    name = items[static_cast<std::size_t>(index - 1)];
    return true;
  }
  bool FindVariantByName(const std::string& name, std::string& variant) override {
    for (const auto& [n, v] : schemes) {
      if (n == name) {
        variant = v;
        return true;
      }
    }
    return false;
  }
};

// What a finished run leaves behind.
struct RunResult {
  std::vector<std::string> lines;
  int found = 0;
  std::string listed;
};

// The probe words and sample of a text.
ProbeSample ProbeOf(const std::string& text);
// The faithful mode's options at a "Precision" and "Total Show".
DetectOptions Faithful(int precision, int totalShow);
// Runs the real search (fast = true) or the literal one on `probe`. `control`, when given, is the
// run's (its live list sees every change).
RunResult RunSearch(bool fast, const ProbeSample& probe, const DetectOptions& options, SchemeSource* schemes,
                    RunControl* control = nullptr);
