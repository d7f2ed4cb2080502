// The samples listed in a run (g_strListed) with an index that answers "does this sample occur in
// g_strListed" exactly as a substring search of the text would, without searching it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kListedSampleBytes = 199;  // each listed sample is followed by a comma

// Every recoded sample listed in this run, each followed by a comma.
extern std::string g_strListed;

class ListedSamples {
 public:
  // Forgets everything and empties g_strListed.
  void Reset();
  // True when the 199 bytes occur anywhere in g_strListed.
  bool Contains(const unsigned char* sample);
  // Appends the sample and a comma to g_strListed.
  void Append(const unsigned char* sample);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t start = 0;  // position of the indexed window in g_strListed, plus 1; 0: empty
  };

  void Synchronise(const unsigned char* sample);
  void FindOffsets(const unsigned char* sample);
  void Insert(std::uint32_t start);
  void Grow();

  // Offsets within a 200-byte block at which a sample with this run's layout could also match.
  std::vector<int> offsets_;
  unsigned char layout_[kListedSampleBytes] = {};
  bool haveLayout_ = false;
  bool literal_ = false;  // g_strListed was changed behind the index: search the text itself
  std::size_t covered_ = 0;  // bytes of g_strListed that the index knows
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

extern ListedSamples g_listedSamples;
