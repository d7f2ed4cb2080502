// The engine keeps a detection's state (its sample, probe words, list and verdict) in process-wide
// globals, so two detections must not overlap in one process. Every window that runs one off its own
// thread holds this lock for the whole of it: preparing the sample, the run and reading its result.
#pragma once

#include <mutex>

inline std::mutex& DetectionGate() {
  static std::mutex gate;
  return gate;
}
