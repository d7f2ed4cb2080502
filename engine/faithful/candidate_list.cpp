/*
 * Takes a candidate that has already passed the precision test, refuses it if its sample is in the
 * listed text, ranks its score among the run's best and turns it into a list line.
 */
#include "engine/faithful/candidate_list.h"

#include "engine/faithful/detection.h"

namespace {

constexpr double kRankEpsilon = 0.000001;  // an equal later score ranks below the earlier one

}  // namespace

void ListCandidate(RunState& run, const unsigned char* window, double score, const std::string& variant) {
  if (run.listed.Contains(window)) return;
  int rank = -1;
  for (int r = 0; r < kTopScores; ++r) {
    if (run.topScores[r] < score) {
      rank = r;
      break;
    }
  }
  if (rank >= 0) {
    for (int r = kTopScores - 1; r > rank; --r) run.topScores[r] = run.topScores[r - 1];
    run.topScores[rank] = static_cast<float>(score + kRankEpsilon);
  }
  run.listed.Append(window);
  const int totalShow = run.TotalShow();
  const bool append = run.found < totalShow;
  // A full list gives up its last line only to a candidate ranked inside it. A candidate left out
  // still enters the duplicate text and the count.
  const bool replace = !append && rank != -1 && rank < totalShow;
  if (append || replace) {
    ListedLine listed;
    listed.line.assign(reinterpret_cast<const char*>(window), kLineSampleBytes);
    listed.line += kLineMarker;
    listed.line += variant;
    listed.score = score;
    if (replace) run.Delete(totalShow - 1);
    run.Insert(rank, std::move(listed));
  }
  run.CountFound();
}
