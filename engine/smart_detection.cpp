// The run of the accurate detection: every candidate scored by the letter-pair model, the best few
// dozen re-scored on their words, listed best first.
#include "engine/smart_detection.h"

#include <ctime>
#include <mutex>
#include <vector>

#include "engine/detection.h"
#include "engine/listed_samples.h"
#include "engine/scoring.h"
#include "engine/smart_rank.h"
#include "engine/smart_sample.h"

std::atomic<int> g_bSmartDetection{1};

namespace {

// "Precision" 0..9 as the least share of known letters; 7, the default, still lets through the
// repair of a short text of slang, names and foreign words, and keeps out most readings of gibberish.
constexpr double kMinKnownShare[10] = {0.0, 0.05, 0.1, 0.15, 0.2, 0.22, 0.25, 0.3, 0.5, 0.7};

constexpr int kWindowBytes = kLineSampleBytes + 1;

struct ListedScores {
  std::string variant;
  SmartScores scores;
};
std::vector<ListedScores> g_listedScores;  // the lines of the last smart run
std::mutex g_listedScoresMutex;

bool RunOver() { return g_bRunOver.load(std::memory_order_relaxed) != 0; }

std::vector<SmartCandidate> StoredSchemes(SchemeSource* schemes) {
  std::vector<SmartCandidate> out;
  if (!schemes) return out;
  const int items = schemes->ItemCount();
  for (int i = 1; i < items && !RunOver(); ++i) {
    std::string name, variant;
    if (!schemes->ItemText(i, name) || !schemes->FindVariantByName(name, variant)) continue;
    SmartCandidate c;
    std::string parsed = variant;
    int lengthChanging = 0;
    c.count = ParseVariant(c.slots, parsed, &lengthChanging, false);
    if (c.count < 2 || lengthChanging) continue;  // single filters are in the search anyway
    c.variant = variant;
    out.push_back(std::move(c));
  }
  return out;
}

// `lettersVouch`: the first candidate is listed whatever its share of known letters (ClearBestByLetters).
void ListCandidates(std::vector<SmartCandidate>& ranked, int pairs, double minShare, bool lettersVouch) {
  std::vector<ListedScores> listed;
  int shown = 0;
  for (SmartCandidate& c : ranked) {
    if (c.known < minShare && !(lettersVouch && &c == &ranked.front())) continue;
    unsigned char window[kWindowBytes];
    ApplyChain(window, g_sample, c.count, c.slots, kWindowBytes, true);
    if (g_listedSamples.Contains(window)) continue;
    g_listedSamples.Append(window);
    if (c.variant.empty()) c.variant = SearchVariantOf(c.slots, c.count);
    if (g_hVariantList && shown < g_nTotalShow.load()) {
      std::string line(reinterpret_cast<const char*>(window), kLineSampleBytes);
      line += kLineMarker;
      line += c.variant;
      g_hVariantList->InsertAt(-1, line);
      ++shown;
    }
    listed.push_back({c.variant, {c.known, c.pairScore / pairs}});
    g_nFound.fetch_add(1);
  }
  std::lock_guard<std::mutex> lock(g_listedScoresMutex);
  g_listedScores.swap(listed);
}

}  // namespace

double MinKnownShare(int precision) { return kMinKnownShare[ClampPrecision(precision)]; }

int SmartDetectionWorker(SchemeSource* schemes) {
  for (float& s : g_topScores) s = 0.0f;
  g_tRunStart = std::time(nullptr);
  {
    std::lock_guard<std::mutex> lock(g_listedScoresMutex);
    g_listedScores.clear();
  }
  const SmartSample& sample = g_smartSample;
  if (sample.hasHighBytes) {
    // A stopped run still ranks and lists what it scored.
    const std::vector<SmartCandidate> stored = StoredSchemes(schemes);
    std::vector<SmartCandidate> ranked =
        RankCandidates(sample, stored, ExactCandidateCount(sample, g_nTotalShow.load()));
    const int precision = g_nPrecision.load();
    // Only a search that ran to its end knows the runner-up.
    const bool lettersVouch =
        !RunOver() && ClearBestByLetters(sample, ranked, static_cast<int>(stored.size()), precision);
    ListCandidates(ranked, SamplePairCount(sample), MinKnownShare(precision), lettersVouch);
  }
  g_dProgress = 0.0;
  g_bRunOver = 1;
  g_bWorkerDone = 1;  // the very last act: the window may go on once it sees this
  return 0;
}

bool SmartScoresOf(const std::string& variant, SmartScores& out) {
  std::lock_guard<std::mutex> lock(g_listedScoresMutex);
  for (const ListedScores& l : g_listedScores) {
    if (l.variant == variant) {
      out = l.scores;
      return true;
    }
  }
  return false;
}
