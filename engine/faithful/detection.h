// The variant search and its worker, with the run state shared with the window.
#pragma once

#include <atomic>
#include <ctime>
#include <string>
#include <vector>

#include "engine/pages/filters.h"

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

constexpr int kLineSampleBytes = 199;
constexpr const char* kLineMarker =
    "                                                         ~^~";  // 57 blanks and "~^~"
constexpr int kProgressRange = 21141;

extern std::atomic<int> g_bRunOver;       // 1 when no run is going on (also at start-up)
extern std::atomic<double> g_dProgress;   // 0.1 per generated chain
extern std::atomic<int> g_nFound;
extern std::atomic<int> g_nTotalShow;     // read afresh at each insertion
extern std::atomic<int> g_nPrecision;
extern std::atomic<int> g_bEnglish;
extern std::atomic<int> g_bNoSj;
extern std::atomic<int> g_bWAsVe;
extern std::atomic<std::time_t> g_tRunStart;
extern VariantList* g_hVariantList;
// Set by the worker as its very last act; the window waits on it instead of a thread handle.
extern std::atomic<int> g_bWorkerDone;

// Every recoded sample listed in this run, each followed by a comma; written by the worker.
extern std::string g_strListed;
// The five best scores of this run, best first, each stored as score + 0.000001.
extern float g_topScores[5];

// Resets the run state as the window does before it starts a worker (list emptied by the caller).
void ResetRunState(VariantList* list);
// The thread routine of a run. Returns 0.
int DetectionWorker(SchemeSource* schemes);
// The run as the dictionary scoring does it: stored schemes, then SearchDepth(1..4). Returns 0.
int FaithfulDetectionWorker(SchemeSource* schemes);
void SearchDepth(int depth);
void ScoreCandidate(const int slots[kChainSlots], int count, const std::string& variant);

// The variant string of a list line: the text after the marker ("" when there is none).
std::string VariantOfLine(const std::string& line);
