// A variant list and a scheme source held in memory, for the search tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/faithful/detection.h"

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

// Runs the real worker (fast = true) or the literal one on the prepared source.
RunResult RunDetection(bool fast, SchemeSource* schemes, const std::function<void(MemoryList&)>& setup = {});
