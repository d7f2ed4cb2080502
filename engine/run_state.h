// One detection run's own state, made by Run() and passed to every part of the run: its options,
// the caller's control, the lines listed so far with their scores, the samples listed, the best
// scores, the count found and the verdict. Nothing of it is shared with another run.
#pragma once

#include <string>
#include <vector>

#include "engine/accurate/accurate_scores.h"
#include "engine/faithful/listed_samples.h"
#include "engine/faithful/scoring.h"
#include "engine/recode/ways_in.h"
#include "engine/run_control.h"

class SchemeSource;
struct PreparedSource;

constexpr int kTopScores = 5;

// A line of the run's list and what the run knew of it.
struct ListedLine {
  std::string line;          // sample, marker, variant string and way tag
  double score = 0;          // the faithful score of its chain over the probe words
  bool hasAccurate = false;  // a line of the accurate detection
  AccurateScores accurate;
};

class RunState {
 public:
  RunState(const DetectOptions& options, RunControl& control) : options(options), control(control) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  const DetectOptions options;
  RunControl& control;

  std::vector<ListedLine> lines;  // the list, best first
  std::string listedText;         // every recoded sample listed, each followed by a comma
  ListedSamples listed{listedText};
  float topScores[kTopScores] = {};  // the five best scores, best first, each stored as score + 0.000001
  int found = 0;                     // lines found (listed or not)
  RunVerdict verdict = RunVerdict::NothingToRepair;

  bool Stopped() const { return control.Stopped(); }
  int Precision() const { return ClampPrecision(options.precision); }
  // "Total Show" as it stands now: the caller's live limit, else the options'.
  int TotalShow() const {
    const int live = control.totalShow.load(std::memory_order_relaxed);
    return live >= 0 ? live : options.totalShow;
  }
  // The list's changes, passed on to the caller's live list. Index -1 (or one beyond) appends; an
  // index beyond the list deletes nothing.
  void Insert(int index, ListedLine line);
  void Delete(int index);
  void CountFound() { control.found.store(++found, std::memory_order_relaxed); }
  void AddProgress(double by) {
    control.progress.store(control.progress.load(std::memory_order_relaxed) + by, std::memory_order_relaxed);
  }
};

// One run on a prepared source, the accurate or the faithful one as the run's options say, the stored
// schemes of `schemes` first; the list, the count and the verdict end up in `run`. Where no run can
// start on the source, only the verdict is set.
void RunDetection(const PreparedSource& source, RunState& run, SchemeSource* schemes);
