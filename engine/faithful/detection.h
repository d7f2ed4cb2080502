// engine/faithful/: the dictionary search: probe words and their scoring, the variant search over
// every chain of one to four byte tables, the listing of its lines, and its literal oracle.
#pragma once

#include <string>
#include <vector>

#include "engine/faithful/scoring.h"
#include "engine/pages/filters.h"
#include "engine/run_control.h"

class RunState;

// Where a run puts its lines. The window's form hands each call to its own thread and waits.
class VariantList {
 public:
  virtual ~VariantList() = default;
  virtual int Count() = 0;
  // index -1 appends.
  virtual void InsertAt(int index, const std::string& line) = 0;
  // An index beyond the list deletes nothing.
  virtual void DeleteAt(int index) = 0;
};

// The list a run leaves, kept in memory: for programs that format the lines themselves.
class MemoryVariantList : public VariantList {
 public:
  std::vector<std::string> lines;

  int Count() override;
  void InsertAt(int index, const std::string& line) override;
  void DeleteAt(int index) override;
};

// The scheme list of the run: item 0 is "Auto", the others are scheme names.
class SchemeSource {
 public:
  virtual ~SchemeSource() = default;
  // -1 when the count cannot be had.
  virtual int ItemCount() = 0;
  virtual bool ItemText(int index, std::string& name) = 0;
  // The stored variant string of the first scheme with this name.
  virtual bool FindVariantByName(const std::string& name, std::string& variant) = 0;
};

constexpr const char* kLineMarker =
    "                                                         ~^~";  // 57 blanks and "~^~"
constexpr int kProgressRange = 21141;

// A stored scheme as a run tries it: its chain as parsed and its variant string as stored.
struct StoredChain {
  int chain[kChainSlots];  // the chain slots
  int count = 0;
  std::string variant;
};
// The schemes a run tries before the search, in list order: those of two or more filters with no
// length-changing one (a single filter is in the search anyway). Items whose text or scheme cannot
// be had are passed over; a stop ends the collection.
std::vector<StoredChain> CollectStoredSchemes(SchemeSource* schemes, const RunState& run);

// The faithful run: the stored schemes, then every chain of one to four byte tables, each scored
// against the probe words and listed when it passes and its sample is new.
void FaithfulDetection(const ProbeSample& probe, RunState& run, SchemeSource* schemes);
// The chains of one depth (1..4) alone, as the run searches them.
void SearchDepth(const ProbeSample& probe, RunState& run, int depth);

// The variant string of a list line: the text after the marker ("" when there is none).
std::string VariantOfLine(const std::string& line);
