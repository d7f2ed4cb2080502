// What a detection is asked (its options, a value) and what the caller and the running detection
// share (the stop request, and how far the run has come).
#pragma once

#include <atomic>

#include "engine/accurate/accurate_scores.h"

class VariantList;

struct DetectOptions {
  int precision = 7;       // "Precision", 0..9 (clamped)
  int totalShow = 20;      // "Total Show": at most this many lines are listed
  bool accurate = true;    // the accurate detection; false: the faithful dictionary search alone
  int noSj = 0;            // "No Sj" and "W as Ve": the transliteration switches of "lw"
  int wAsVe = 0;
  RankWeights weights;     // the accurate list's order (other weights are for measuring them)
  // Every reading searched, also where the text as it stands already rules out every repair (the
  // accurate run then leaves its searches out): what that shortcut is checked against.
  bool searchEveryReading = false;
};

// One per run; the caller may read it, and set `stop` and `totalShow`, from another thread while the
// run works.
struct RunControl {
  std::atomic<bool> stop{false};       // set by the caller: the run ends soon, keeping what it listed
  std::atomic<double> progress{0.0};   // 0 .. kProgressRange
  std::atomic<int> found{0};           // lines found so far (listed or not)
  std::atomic<int> totalShow{-1};      // when >= 0, the limit of listed lines from now on (the window's field)
  VariantList* live = nullptr;         // optional: each line as it is listed and dropped, during the run

  bool Stopped() const { return stop.load(std::memory_order_relaxed); }
};
