// The samples listed in a run, a text of each followed by a comma, with an index that answers "does
// this sample occur in the text" exactly as a substring search of the text would, without searching it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/faithful/scoring.h"

class ListedSamples {
 public:
  // Over `text` (the run's, which outlives this): every recoded sample listed in the run, each
  // followed by a comma. Where the text is changed from outside, the index searches the text itself.
  explicit ListedSamples(std::string& text) : text_(text) {}
  ListedSamples(const ListedSamples&) = delete;
  ListedSamples& operator=(const ListedSamples&) = delete;

  // Forgets everything and empties the text.
  void Reset();
  // True when the kLineSampleBytes bytes occur anywhere in the text.
  bool Contains(const unsigned char* sample);
  // Appends the sample and a comma to the text.
  void Append(const unsigned char* sample);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t start = 0;  // position of the indexed window in the text, plus 1; 0: empty
  };

  void Synchronise(const unsigned char* sample);
  void FindOffsets(const unsigned char* sample);
  void Insert(std::uint32_t start);
  void Grow();

  // Offsets within a 200-byte block at which a sample with this run's layout could also match.
  std::vector<int> offsets_;
  std::string& text_;
  unsigned char layout_[kLineSampleBytes] = {};
  bool haveLayout_ = false;
  bool literal_ = false;  // the text was changed behind the index: search the text itself
  std::size_t covered_ = 0;  // bytes of the text that the index knows
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};
