#include "engine/faithful/candidate_list.h"

#include "engine/faithful/detection.h"
#include "engine/faithful/listed_samples.h"

namespace {

constexpr double kRankEpsilon = 0.000001;  // an equal later score ranks below the earlier one

}  // namespace

void ListCandidate(const unsigned char* window, double score, const std::string& variant) {
  if (g_listedSamples.Contains(window)) return;
  int rank = -1;
  for (int r = 0; r < kTopScores; ++r) {
    if (g_topScores[r] < score) {
      rank = r;
      break;
    }
  }
  if (rank >= 0) {
    for (int r = kTopScores - 1; r > rank; --r) g_topScores[r] = g_topScores[r - 1];
    g_topScores[rank] = static_cast<float>(score + kRankEpsilon);
  }
  g_listedSamples.Append(window);
  const int totalShow = g_nTotalShow.load();
  const bool append = g_nFound.load() < totalShow;
  const bool replace = !append && rank != -1 && rank < totalShow;
  if (g_hVariantList && (append || replace)) {
    std::string line(reinterpret_cast<const char*>(window), kLineSampleBytes);
    line += kLineMarker;
    line += variant;
    if (replace) g_hVariantList->DeleteAt(totalShow - 1);
    g_hVariantList->InsertAt(rank, line);
  }
  g_nFound.fetch_add(1);
}
