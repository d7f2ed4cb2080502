// The run of the accurate detection: every candidate scored by the letter-pair model, the best few
// dozen re-scored on their words, listed best first.
#include "engine/smart_detection.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "engine/detection.h"
#include "engine/filter_algebra.h"
#include "engine/listed_samples.h"
#include "engine/scoring.h"
#include "engine/smart_exact.h"
#include "engine/smart_sample.h"
#include "engine/smart_search.h"

std::atomic<int> g_bSmartDetection{1};

namespace {

// The exact stage looks at least this many candidates, more when the text has few words, within a
// budget of word look-ups.
constexpr int kExactMin = 48;
constexpr int kExactMax = 1024;
constexpr int kExactWordBudget = 12288;

// "Precision" 0..9 as the least share of known letters; 7, the default, lets through a correct
// repair of a text with a fair number of names and foreign words.
constexpr double kMinKnownShare[10] = {0.0, 0.1, 0.2, 0.3, 0.35, 0.4, 0.45, 0.5, 0.65, 0.8};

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

bool RanksAbove(const SmartCandidate& a, const SmartCandidate& b) {
  if (a.known != b.known) return a.known > b.known;
  if (a.pairScore != b.pairScore) return a.pairScore > b.pairScore;
  if (a.count != b.count) return a.count < b.count;
  return a.order < b.order;
}

int PairCount(const SmartSample& sample) {
  double n = 0;
  for (const UnitPair& p : sample.pairs) n += p.count;
  return std::max(1, static_cast<int>(n));
}

void ListCandidates(std::vector<SmartCandidate>& ranked) {
  const double minShare = MinKnownShare(g_nPrecision.load());
  const int pairs = PairCount(g_smartSample);
  std::vector<ListedScores> listed;
  int shown = 0;
  for (SmartCandidate& c : ranked) {
    if (c.known < minShare) break;  // ranked by share: no later one passes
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
  InitDetectionTables();
  const SmartSample& sample = g_smartSample;
  if (sample.hasHighBytes) {
    const int words = std::max(1, static_cast<int>(sample.words.size()));
    const int keep = std::clamp(std::max(kExactWordBudget / words, g_nTotalShow.load()), kExactMin, kExactMax);
    std::vector<SmartCandidate> ranked = BestByPairs(sample, StoredSchemes(schemes), keep);
    // A stopped run still ranks and lists what it scored.
    for (SmartCandidate& c : ranked) {
      unsigned char table[128];
      ComposeHigh(table, c.slots, c.count);
      c.known = KnownShare(sample, table);
    }
    std::stable_sort(ranked.begin(), ranked.end(), RanksAbove);
    ListCandidates(ranked);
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
