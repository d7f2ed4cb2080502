/*
 * Repeats the faithful detection as plain nested loops, without blocks, thread pool or sample
 * index. LiteralDetection hands the stored schemes straight to Score, then generates the chains of
 * depth 1 to 4 through Chain, which builds slots and variant string and calls Score. Score counts
 * hits, applies the threshold and lists the sample; since it reads and updates the listed text,
 * the top scores and the run's list, the result depends on the order of calls.
 */
#include "engine/faithful/literal_search.h"

#include <algorithm>
#include <cstring>

#include "engine/faithful/scoring.h"
#include "engine/pages/filter_algebra.h"
#include "engine/run_state.h"

namespace {

struct LiteralRun {
  const ProbeSample& probe;
  RunState& run;
  std::string& listed = run.listedText;  // every listed sample, each followed by a comma
  float top[5] = {0, 0, 0, 0, 0};

  bool Hit(const unsigned char* word, int m, const int* slots, int count) {
    unsigned char window[5];
    ApplyChain(window, word, count, slots, m + 1, false, run.options.wAsVe, run.options.noSj);
    UpperCaseCyrillic(window);
    // One byte outside 0xC0..0xDF, the Windows-1251 capitals without Ё, makes the word a miss, so
    // the list is searched for letters only.
    for (int i = 0; i < m; ++i) {
      if (window[i] < 0xC0 || window[i] > 0xDF) return false;
    }
    const std::string& list = m == 2 ? g_dictWords2 : m == 3 ? g_dictWords3 : g_dictWords4;
    return list.find(reinterpret_cast<const char*>(window), 0, static_cast<std::size_t>(m)) != std::string::npos;
  }

  void Score(const int* slots, int count, const std::string& variant) {
    int h2 = 0, h3 = 0, h4 = 0;
    for (int r = 0; r < 5; ++r) {
      if (r >= probe.n2 && r >= probe.n3 && r >= probe.n4) break;
      // A stop ends only the counting; the hits so far still go on to the threshold.
      if (run.Stopped()) break;
      if (r < probe.n2 && Hit(probe.probe2[r], 2, slots, count)) ++h2;
      if (r < probe.n3 && Hit(probe.probe3[r], 3, slots, count)) ++h3;
      if (r < probe.n4 && Hit(probe.probe4[r], 4, slots, count)) ++h4;
    }
    // Whole percent, rounded down: 2 hits of 3 give 66, and a length without probe words gives 0.
    const int p2 = probe.n2 ? 100 * h2 / probe.n2 : 0;
    const int p3 = probe.n3 ? 100 * h3 / probe.n3 : 0;
    const int p4 = probe.n4 ? 100 * h4 / probe.n4 : 0;
    if (!PassesThreshold(probe, run.options.precision, p4, p3, p2)) return;
    unsigned char window[200];
    ApplyChain(window, probe.sample, count, slots, 200, true, run.options.wAsVe, run.options.noSj);
    // The whole text is searched, so a match across the comma between two earlier samples also
    // counts. This comes before the ranking, or a duplicate would push a score out of top.
    if (listed.find(reinterpret_cast<const char*>(window)) != std::string::npos) return;
    const double s = ScoreOf(probe, p4, p3, p2);
    int r = -1;
    // With top at 80, 60, 0, 0, 0 a score of 70 gets r = 1 and 60 moves to index 2; a score above
    // none of the five leaves r at -1.
    for (int i = 0; i < 5; ++i) {
      if (top[i] < s) {
        r = i;
        break;
      }
    }
    if (r != -1) {
      for (int i = 4; i > r; --i) top[i] = top[i - 1];
      top[r] = static_cast<float>(s + 0.000001);
    }
    listed += reinterpret_cast<const char*>(window);
    listed += ',';
    const std::string line = std::string(reinterpret_cast<const char*>(window)) + kLineMarker + variant;
    const int totalShow = run.TotalShow();
    ListedLine listedLine;
    listedLine.line = line;
    listedLine.score = s;
    if (run.found < totalShow) {
      run.Insert(r, std::move(listedLine));
    } else if (r != -1 && r < totalShow) {
      run.Delete(totalShow - 1);
      run.Insert(r, std::move(listedLine));
    }
    run.CountFound();
  }

  void Chain(const int* f, int depth) {
    int slots[kChainSlots] = {-1, -1, -1, -1, -1};
    std::string variant;
    for (int i = 0; i < depth; ++i) {
      slots[i] = f[i];
      variant += FilterCode(f[i]);
      variant += ' ';
    }
    Score(slots, depth, variant);
    run.AddProgress(0.1);
  }
};

}  // namespace

void LiteralDetection(const ProbeSample& probe, RunState& state, SchemeSource* schemes) {
  InitDetectionTables();
  LiteralRun run{probe, state};
  auto over = [&state] { return state.Stopped(); };
  const int items = schemes ? schemes->ItemCount() : -1;
  for (int i = 1; i < items && !over(); ++i) {
    int slots[kChainSlots] = {-1, -1, -1, -1, -1};
    std::string name, variant;
    if (!schemes->ItemText(i, name) || !schemes->FindVariantByName(name, variant)) continue;
    std::string copy = variant;
    int lengthChanging = 0;
    const int count = ParseVariant(slots, copy, &lengthChanging, false);
    if (count >= 2 && !lengthChanging) run.Score(slots, count, variant);
  }
  const int* inv = g_inverseFilter;
  auto close = [](int row, int column) { return g_closingFilter[row][column]; };
  int f[4];
  // The filter applied last is the outermost loop and f[0] changes fastest, as in SearchDepth's
  // listing; another order could change which chain is listed for a shared sample.
  for (int d = 1; d <= 4 && !over(); ++d) {
    if (d == 1) {
      for (f[0] = 0; f[0] < 22 && !over(); ++f[0]) run.Chain(f, 1);
    } else if (d == 2) {
      for (f[1] = 0; f[1] < 22 && !over(); ++f[1])
        for (f[0] = 0; f[0] < 22 && !over(); ++f[0])
          if (f[0] != inv[f[1]]) run.Chain(f, 2);
    } else if (d == 3) {
      for (f[2] = 0; f[2] < 22 && !over(); ++f[2])
        for (f[1] = 0; f[1] < 22 && !over(); ++f[1])
          if (f[1] != inv[f[2]])
            for (f[0] = 0; f[0] < 22 && !over(); ++f[0])
              if (f[0] != inv[f[1]] && f[0] != close(f[2], f[1])) run.Chain(f, 3);
    } else {
      // The closing test takes the two filters just outside: f[1] is checked against the entry for
      // f[3] and f[2], f[0] against that for f[2] and f[1].
      for (f[3] = 0; f[3] < 22 && !over(); ++f[3])
        for (f[2] = 0; f[2] < 22 && !over(); ++f[2])
          if (f[2] != inv[f[3]])
            for (f[1] = 0; f[1] < 22 && !over(); ++f[1])
              if (f[1] != inv[f[2]] && f[1] != close(f[3], f[2]))
                for (f[0] = 0; f[0] < 22 && !over(); ++f[0])
                  if (f[0] != inv[f[1]] && f[0] != close(f[2], f[1])) run.Chain(f, 4);
    }
  }
}
