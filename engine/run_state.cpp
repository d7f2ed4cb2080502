#include "engine/run_state.h"

#include "engine/accurate/accurate_detection.h"
#include "engine/faithful/detection.h"
#include "engine/prepared_source.h"
#include "engine/threads/thread_pool.h"

namespace {

// The threads a run is worth. The accurate run on a source with one reading scores a sample of at
// most kAccurateTextMaxBytes: a few milliseconds of work, of which sharing saves less than it costs in
// processor time (measured on 100 B and 1 KB, whole process: the same wall time alone, a third more
// processor time on eight threads), so it runs on the caller's thread and starts no thread. A text
// source with several ways in is searched once per way, and the faithful search scores 211,408 chains
// whatever the text: their jobs are shared as they prove long enough.
int RunWidth(const PreparedSource& source, bool accurate) {
  if (accurate && source.others.empty()) return 1;
  return PoolThreadCount();
}

}  // namespace

void RunState::Insert(int index, ListedLine line) {
  if (control.live) control.live->InsertAt(index, line.line);
  const int count = static_cast<int>(lines.size());
  if (index < 0 || index > count) index = count;
  lines.insert(lines.begin() + index, std::move(line));
}

void RunState::Delete(int index) {
  if (control.live) control.live->DeleteAt(index);
  if (index < 0 || index >= static_cast<int>(lines.size())) return;
  lines.erase(lines.begin() + index);
}

void RunDetection(const PreparedSource& source, RunState& run, SchemeSource* schemes) {
  const bool accurate = run.options.accurate;
  if (!DetectionPossible(source, accurate)) {
    run.verdict = accurate ? VerdictAsItStands(source) : FaithfulVerdict(source, 0);
    return;
  }
  const PoolWidth width(RunWidth(source, accurate));
  if (accurate) {
    AccurateDetection(source, run, schemes);
  } else {
    FaithfulDetection(source.probe, run, schemes);
    run.verdict = FaithfulVerdict(source, run.found);
  }
}
