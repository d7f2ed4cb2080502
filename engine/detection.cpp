// The detection run: stored schemes, then every chain of one to four byte tables, each scored against
// the probe words and listed when it passes and its sample is new.
#include "engine/detection.h"

#include <algorithm>
#include <cstring>

#include "engine/candidate_list.h"
#include "engine/composed_table.h"
#include "engine/filter_algebra.h"
#include "engine/listed_samples.h"
#include "engine/scoring.h"
#include "engine/search_tables.h"
#include "engine/smart_detection.h"
#include "engine/word_lists.h"

// Runs a detection and holds the state it shares with the rest of the program. ResetRunState must
// come first: the run-over flag starts raised, and every search loop ends while it is. The worker
// then takes the smart path or the faithful one, which scores the stored schemes and then searches
// chains of growing length. Both steps of the faithful path count probe-word hits, test them
// against the threshold and hand what passes to ListCandidate. Raising the flag stops a run
// between chains or between probe passes.
std::atomic<int> g_bRunOver{1};
std::atomic<double> g_dProgress{0.0};
std::atomic<int> g_nFound{0};
std::atomic<int> g_nTotalShow{20};
std::atomic<int> g_nPrecision{7};
std::atomic<int> g_bEnglish{1};
std::atomic<int> g_bNoSj{0};
std::atomic<int> g_bWAsVe{0};
std::atomic<std::time_t> g_tRunStart{0};
VariantList* g_hVariantList = nullptr;
std::atomic<int> g_bWorkerDone{1};
float g_topScores[kTopScores];

namespace {

constexpr double kProgressPerChain = 0.1;

bool RunOver() { return g_bRunOver.load(std::memory_order_relaxed) != 0; }

// Whole percents, rounded down: 2 hits of 3 words give 66. A list without words gives 0 instead of
// a division by zero.
int Percent(int hits, int words) { return words > 0 ? 100 * hits / words : 0; }

// Hits of a chain over the probe words, pass by pass as the run-over flag allows, with ApplyChain.
void CountHits(const int slots[kChainSlots], int count, int& h2, int& h3, int& h4) {
  h2 = h3 = h4 = 0;
  const int passes = std::max({g_nProbe2, g_nProbe3, g_nProbe4});
  auto hit = [&](const unsigned char* word, int m) {
    // Room for the longest probe word, four letters, and the one byte after it that is recoded
    // too.
    unsigned char window[5];
    ApplyChain(window, word, count, slots, m + 1, false);
    UpperCaseCyrillic(window);
    return IsListedWord(window, m);
  };
  for (int r = 0; r < passes; ++r) {
    if (RunOver()) break;
    if (r < g_nProbe2 && hit(g_probe2[r], 2)) ++h2;
    if (r < g_nProbe3 && hit(g_probe3[r], 3)) ++h3;
    if (r < g_nProbe4 && hit(g_probe4[r], 4)) ++h4;
  }
}

std::string SearchVariant(const int* ids, int depth) {
  std::string variant;
  for (int i = 0; i < depth; ++i) {
    variant += FilterCode(ids[i]);
    variant += ' ';
  }
  return variant;
}

// The composed sample table of the filters applied after the first two, made when first needed.
struct OuterSample {
  // Points into the caller's array and is not copied, so those ids must stay unchanged until
  // Table() has been called or Reset() gives others.
  const int* ids = nullptr;  // filters applied after f2, in order
  int count = 0;
  bool made = false;
  unsigned char table[256];

  void Reset(const int* outerIds, int outerCount) {
    ids = outerIds, count = outerCount, made = false;
  }
  const unsigned char* Table() {
    if (!made) {
      ComposeTables(table, ids, count, true);
      made = true;
    }
    return table;
  }
};

// One chain of the search. `after` holds the probe bytes after its first one or two filters, `sample`
// gives the sample after them; `outer` the filters that follow.
template <typename SampleAfter>
void ScoreSearchChain(const SearchTables& t, const LetterTables& letters, const unsigned char* after,
                      SampleAfter&& sample, OuterSample* outer, const int* ids, int depth) {
  // Read once per chain, so that the mask test and the final threshold use the same precision even
  // if the setting changes meanwhile.
  const int precision = ClampPrecision(g_nPrecision.load(std::memory_order_relaxed));
  HitMasks m;
  // A chain that fails with every probe word counted also fails when a stop cuts the counting short:
  // fewer hits never score more.
  if (!t.Hits(letters, after, precision, m)) return;
  int h2 = 0, h3 = 0, h4 = 0;
  for (int r = 0; r < t.passes; ++r) {
    if (RunOver()) break;
    // Bit r of each mask is the hit of pass r: m.two = 101 in binary adds 2 to h2 over three
    // passes, but only 1 if a stop comes before the third.
    h2 += (m.two >> r) & 1;
    h3 += (m.three >> r) & 1;
    h4 += (m.four >> r) & 1;
  }
  if (!t.passesAt[precision][h4][h3][h2]) return;
  unsigned char window[kWindowBytes];
  // The sample is asked for only here, so chains that fail the threshold never pay for recoding
  // it.
  const unsigned char* recoded = sample();
  if (outer) {
    const unsigned char* table = outer->Table();
    for (int j = 0; j < kSearchSampleBytes; ++j) window[j] = table[recoded[j]];
  } else {
    std::memcpy(window, recoded, kSearchSampleBytes);
  }
  window[kWindowBytes - 1] = 0;
  ListCandidate(window, ScoreOf(Percent(h4, g_nProbe4), Percent(h3, g_nProbe3), Percent(h2, g_nProbe2)),
                SearchVariant(ids, depth));
}

void RunStoredSchemes(SchemeSource* schemes) {
  if (!schemes) return;
  const int items = schemes->ItemCount();
  if (items < 0) return;
  // Item 0 is the list's "Auto" entry and not a scheme.
  for (int i = 1; i < items && !RunOver(); ++i) {
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    std::string name, variant;
    if (!schemes->ItemText(i, name) || !schemes->FindVariantByName(name, variant)) continue;
    // The parser gets a copy, so the candidate is listed under the variant text as stored.
    std::string parsed = variant;
    int lengthChanging = 0;
    const int count = ParseVariant(slots, parsed, &lengthChanging, false);
    // Single filters are left to the search at depth 1. Chains that change the length cannot be
    // scored, since hits are counted on words of fixed size.
    if (count >= 2 && !lengthChanging) ScoreCandidate(slots, count, variant);
  }
}

void RunFaithfulSearch() {
  // Shorter chains go first, so a sample that several chains give is listed under the shortest of
  // them.
  for (int depth = 1; depth <= 4 && !RunOver(); ++depth) SearchDepth(depth);
}

}  // namespace

void ResetRunState(VariantList* list) {
  g_hVariantList = list;
  g_nFound = 0;
  g_dProgress = 0.0;
  // Samples of the last run must be forgotten, or the same readings would count as already listed
  // in this one.
  g_listedSamples.Reset();
  g_bWorkerDone = 0;
  g_bRunOver = 0;
}

int DetectionWorker(SchemeSource* schemes) {
  // Read once at the start: changing the setting during a run affects the next run only.
  if (g_bSmartDetection.load()) return SmartDetectionWorker(schemes);
  return FaithfulDetectionWorker(schemes);
}

int FaithfulDetectionWorker(SchemeSource* schemes) {
  for (float& s : g_topScores) s = 0.0f;
  g_tRunStart = std::time(nullptr);
  RunStoredSchemes(schemes);
  RunFaithfulSearch();
  g_dProgress = 0.0;
  // Raised also when the search ran to its end, and before the done flag, so whoever sees the
  // worker done sees the run over too.
  g_bRunOver = 1;
  g_bWorkerDone = 1;  // the very last act: the window may go on once it sees this
  return 0;
}

void ScoreCandidate(const int slots[kChainSlots], int count, const std::string& variant) {
  int h2, h3, h4;
  CountHits(slots, count, h2, h3, h4);
  const int p4 = Percent(h4, g_nProbe4), p3 = Percent(h3, g_nProbe3), p2 = Percent(h2, g_nProbe2);
  if (!PassesThreshold(p4, p3, p2)) return;
  unsigned char window[kWindowBytes];
  // Control bytes are blanked in the sample to be shown, but not in the probe words counted above.
  ApplyChain(window, g_sample, count, slots, kWindowBytes, true);
  ListCandidate(window, ScoreOf(p4, p3, p2), variant);
}

void SearchDepth(int depth) {
  const std::unique_ptr<SearchTables> tables = SearchTables::Build();
  SearchTables& t = *tables;
  // Goes on from the stored value, so progress grows across the depths; skipped chains add
  // nothing.
  double progress = g_dProgress.load(std::memory_order_relaxed);
  auto generated = [&]() {
    progress += kProgressPerChain;
    g_dProgress.store(progress, std::memory_order_relaxed);
  };
  const int* inv = g_inverseFilter;
  LetterTables letters;
  OuterSample outer;
  int ids[4];
  switch (depth) {
    case 1:
      SearchTables::Letters(letters, nullptr, 0);
      for (int f1 = 0; f1 < kTableCount; ++f1) {
        if (RunOver()) return;
        ids[0] = f1;
        ScoreSearchChain(t, letters, t.after1[f1], [&] { return t.SampleAfter1(f1); }, nullptr, ids, 1);
        generated();
      }
      break;
    case 2:
      SearchTables::Letters(letters, nullptr, 0);
      for (int f2 = 0; f2 < kTableCount; ++f2) {
        if (RunOver()) return;
        for (int f1 = 0; f1 < kTableCount; ++f1) {
          if (RunOver()) return;
          // A filter followed by its inverse leads back to the start, so the pair is not tried.
          if (f1 == inv[f2]) continue;
          ids[0] = f1, ids[1] = f2;
          ScoreSearchChain(t, letters, t.after2[f2][f1], [&] { return t.SampleAfter2(f2, f1); }, nullptr, ids, 2);
          generated();
        }
      }
      break;
    case 3:
      for (int f3 = 0; f3 < kTableCount; ++f3) {
        if (RunOver()) return;
        ids[2] = f3;
        // The last filter is the outermost loop so that these letter tables, and the outer sample
        // once made, serve every f1 and f2 under it.
        SearchTables::Letters(letters, ids + 2, 1);
        outer.Reset(ids + 2, 1);
        for (int f2 = 0; f2 < kTableCount; ++f2) {
          if (RunOver()) return;
          if (f2 == inv[f3]) continue;
          for (int f1 = 0; f1 < kTableCount; ++f1) {
            if (RunOver()) return;
            if (f1 == inv[f2] || f1 == g_closingFilter[f3][f2]) continue;
            ids[0] = f1, ids[1] = f2;
            ScoreSearchChain(t, letters, t.after2[f2][f1], [&] { return t.SampleAfter2(f2, f1); }, &outer, ids, 3);
            generated();
          }
        }
      }
      break;
    case 4:
      for (int f4 = 0; f4 < kTableCount; ++f4) {
        if (RunOver()) return;
        for (int f3 = 0; f3 < kTableCount; ++f3) {
          if (RunOver()) return;
          if (f3 == inv[f4]) continue;
          ids[2] = f3, ids[3] = f4;
          SearchTables::Letters(letters, ids + 2, 2);
          outer.Reset(ids + 2, 2);
          for (int f2 = 0; f2 < kTableCount; ++f2) {
            if (RunOver()) return;
            // Each neighbouring pair is checked against the inverses and each neighbouring triple
            // against the closing filters: here f2 with f3 and f4, below f1 with f2 and f3.
            if (f2 == inv[f3] || f2 == g_closingFilter[f4][f3]) continue;
            for (int f1 = 0; f1 < kTableCount; ++f1) {
              if (RunOver()) return;
              if (f1 == inv[f2] || f1 == g_closingFilter[f3][f2]) continue;
              ids[0] = f1, ids[1] = f2;
              ScoreSearchChain(t, letters, t.after2[f2][f1], [&] { return t.SampleAfter2(f2, f1); }, &outer, ids,
                               4);
              generated();
            }
          }
        }
      }
      break;
    default:
      break;
  }
}

std::string VariantOfLine(const std::string& line) {
  const std::size_t markerSize = std::strlen(kLineMarker);
  std::size_t at = std::string::npos;
  // The fixed place is tried first because the sample itself may contain the marker's text. The
  // size test must precede compare, which throws when the position lies past the end of the line.
  if (line.size() >= kLineSampleBytes + markerSize && line.compare(kLineSampleBytes, markerSize, kLineMarker) == 0) {
    at = kLineSampleBytes;
  } else {
    // A line with a shorter sample has its marker earlier, so the first one found counts; with
    // none the variant is empty.
    at = line.find(kLineMarker);
  }
  return at == std::string::npos ? std::string() : line.substr(at + markerSize);
}
