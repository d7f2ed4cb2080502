// The detection run: stored schemes, then every chain of one to four byte tables, each scored against
// the probe words and listed when it passes and its sample is new.
#include "engine/faithful/detection.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/faithful/candidate_list.h"
#include "engine/faithful/scoring.h"
#include "engine/faithful/search_tables.h"
#include "engine/faithful/word_lists.h"
#include "engine/pages/composed_table.h"
#include "engine/pages/filter_algebra.h"
#include "engine/run_state.h"
#include "engine/threads/thread_pool.h"

namespace {

constexpr double kProgressPerChain = 0.1;

int Percent(int hits, int words) { return words > 0 ? 100 * hits / words : 0; }

// Hits of a chain over the probe words, pass by pass as long as the run is not stopped, with ApplyChain.
void CountHits(const ProbeSample& probe, const RunState& run, const int slots[kChainSlots], int count, int& h2,
               int& h3, int& h4) {
  h2 = h3 = h4 = 0;
  const int passes = std::max({probe.n2, probe.n3, probe.n4});
  auto hit = [&](const unsigned char* word, int m) {
    unsigned char window[5];
    ApplyChain(window, word, count, slots, m + 1, false, run.options.wAsVe, run.options.noSj);
    UpperCaseCyrillic(window);
    return IsListedWord(window, m);
  };
  for (int r = 0; r < passes; ++r) {
    if (run.Stopped()) break;
    if (r < probe.n2 && hit(probe.probe2[r], 2)) ++h2;
    if (r < probe.n3 && hit(probe.probe3[r], 3)) ++h3;
    if (r < probe.n4 && hit(probe.probe4[r], 4)) ++h4;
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

// A chain of the search that passed the precision test: its score and filters. Its recoded sample is
// made when it is listed, so that a run where nearly every chain passes holds little.
struct Passing {
  double score;
  int ids[4];
};

// What one block of a depth's loops found, in loop order, and how many chains it generated. Each on a
// cache line of its own: the threads that fill neighbouring blocks must not share one.
struct alignas(64) BlockResult {
  std::vector<Passing> passing;
  long generated = 0;
};

// One chain of the search; `after` holds the probe bytes after its first one or two filters. A chain
// that passes goes to `out`.
void ScoreSearchChain(const SearchTables& t, const RunState& run, const LetterTables& letters,
                      const unsigned char* after, const int* ids, BlockResult& out) {
  const int precision = run.Precision();
  HitMasks m;
  // A chain that fails with every probe word counted also fails when a stop cuts the counting short:
  // fewer hits never score more.
  if (!t.Hits(letters, after, precision, m)) return;
  int h2 = 0, h3 = 0, h4 = 0;
  for (int r = 0; r < t.passes; ++r) {
    if (run.Stopped()) break;
    h2 += (m.two >> r) & 1;
    h3 += (m.three >> r) & 1;
    h4 += (m.four >> r) & 1;
  }
  if (!t.passesAt[precision][h4][h3][h2]) return;
  Passing& p = out.passing.emplace_back();
  p.score = ScoreOf(*t.source, Percent(h4, t.n4), Percent(h3, t.n3), Percent(h2, t.n2));
  std::memcpy(p.ids, ids, sizeof p.ids);
}

// The recoded sample of a chain of the search: the sample after its first one or two filters, then the
// composed table of the rest (`outer`, set up for the chain's block).
void SearchWindow(const SearchTables& t, const int* ids, int depth, OuterSample& outer, unsigned char* window) {
  const unsigned char* recoded = depth == 1 ? t.SampleAfter1(ids[0]) : t.SampleAfter2(ids[1], ids[0]);
  if (depth >= 3) {
    const unsigned char* table = outer.Table();
    for (int j = 0; j < kLineSampleBytes; ++j) window[j] = table[recoded[j]];
  } else {
    std::memcpy(window, recoded, kLineSampleBytes);
  }
  window[kWindowBytes - 1] = 0;
}

// The blocks a depth is cut into for the pool: the outermost loop (depths 2 and 3) or the two
// outermost (depth 4). Blocks are scored side by side and listed in their order, so the list is the
// one of a single loop.
int BlockCount(int depth) {
  switch (depth) {
    case 1: return 1;
    case 2:
    case 3: return kTableCount;
    case 4: return kTableCount * kTableCount;
    default: return 0;
  }
}

// The chains of block `block` of `depth`, in the order of the loops: the filter applied last is the
// outermost loop, the first filter changes fastest; a skip at an outer level skips all inside it.
void ScoreBlockChains(const SearchTables& t, const RunState& run, int depth, int block, BlockResult& out,
                      long& generated) {
  const int* inv = g_inverseFilter;
  LetterTables letters;
  int ids[4] = {0, 0, 0, 0};
  switch (depth) {
    case 1:
      SearchTables::Letters(letters, nullptr, 0);
      for (int f1 = 0; f1 < kTableCount; ++f1) {
        if (run.Stopped()) return;
        ids[0] = f1;
        ScoreSearchChain(t, run, letters, t.after1[f1], ids, out);
        ++generated;
      }
      break;
    case 2: {
      const int f2 = block;
      SearchTables::Letters(letters, nullptr, 0);
      for (int f1 = 0; f1 < kTableCount; ++f1) {
        if (run.Stopped()) return;
        if (f1 == inv[f2]) continue;
        ids[0] = f1, ids[1] = f2;
        ScoreSearchChain(t, run, letters, t.after2[f2][f1], ids, out);
        ++generated;
      }
      break;
    }
    case 3:
    case 4: {
      // The outer filters are fixed by the block; f2 and f1 run inside, as in depths 1 and 2.
      const int f3 = depth == 3 ? block : block % kTableCount;
      const int f4 = depth == 3 ? kNoFilter : block / kTableCount;
      if (f4 != kNoFilter && f3 == inv[f4]) return;
      ids[2] = f3, ids[3] = f4 == kNoFilter ? 0 : f4;
      SearchTables::Letters(letters, ids + 2, depth - 2);
      for (int f2 = 0; f2 < kTableCount; ++f2) {
        if (run.Stopped()) return;
        if (f2 == inv[f3] || (f4 != kNoFilter && f2 == g_closingFilter[f4][f3])) continue;
        for (int f1 = 0; f1 < kTableCount; ++f1) {
          if (run.Stopped()) return;
          if (f1 == inv[f2] || f1 == g_closingFilter[f3][f2]) continue;
          ids[0] = f1, ids[1] = f2;
          ScoreSearchChain(t, run, letters, t.after2[f2][f1], ids, out);
          ++generated;
        }
      }
      break;
    }
    default:
      break;
  }
}

void ScoreBlock(const SearchTables& t, const RunState& run, int depth, int block, BlockResult& out) {
  long generated = 0;  // counted here, not in `out`, so that no two threads write one cache line per chain
  ScoreBlockChains(t, run, depth, block, out, generated);
  out.generated = generated;
}

// Scores every block of the depth over the pool, then lists the passing chains in block order:
// listing is order-dependent (duplicates, the best five, the list's length), and this order is the
// one of a single loop.
void SearchDepth(const SearchTables& t, RunState& run, int depth) {
  const int blocks = BlockCount(depth);
  std::vector<BlockResult> results(static_cast<std::size_t>(blocks));
  ParallelFor(blocks, [&](int i) { ScoreBlock(t, run, depth, i, results[static_cast<std::size_t>(i)]); });
  unsigned char window[kWindowBytes];
  OuterSample outer;
  for (const BlockResult& r : results) {
    // The filters after the first two are the same for the whole block.
    if (depth >= 3 && !r.passing.empty()) outer.Reset(r.passing.front().ids + 2, depth - 2);
    for (const Passing& p : r.passing) {
      if (run.Stopped()) return;
      SearchWindow(t, p.ids, depth, outer, window);
      ListCandidate(run, window, p.score, SearchVariant(p.ids, depth));
    }
    run.AddProgress(kProgressPerChain * static_cast<double>(r.generated));
  }
}

// A stored scheme as judged: passed the precision test, with its score and recoded sample.
struct JudgedScheme {
  bool passed = false;
  double score = 0;
  unsigned char window[kWindowBytes];
};

// Judges one candidate: false when it fails the precision test; else its recoded sample and score.
bool JudgeCandidate(const ProbeSample& probe, const RunState& run, const int slots[kChainSlots], int count,
                    unsigned char* window, double& score) {
  int h2, h3, h4;
  CountHits(probe, run, slots, count, h2, h3, h4);
  const int p4 = Percent(h4, probe.n4), p3 = Percent(h3, probe.n3), p2 = Percent(h2, probe.n2);
  if (!PassesThreshold(probe, run.Precision(), p4, p3, p2)) return false;
  ApplyChain(window, probe.sample, count, slots, kWindowBytes, true, run.options.wAsVe, run.options.noSj);
  score = ScoreOf(probe, p4, p3, p2);
  return true;
}

constexpr int kSchemesPerTask = 32;

// The stored schemes in list order: looked up on this thread (the scheme source is the caller's),
// judged over the pool, listed in their order.
void RunStoredSchemes(const ProbeSample& probe, RunState& run, SchemeSource* schemes) {
  const std::vector<StoredChain> tried = CollectStoredSchemes(schemes, run);
  std::vector<JudgedScheme> judged(tried.size());
  const int tasks = static_cast<int>((tried.size() + kSchemesPerTask - 1) / kSchemesPerTask);
  ParallelFor(tasks, [&](int task) {
    const std::size_t end = std::min(tried.size(), static_cast<std::size_t>(task + 1) * kSchemesPerTask);
    for (std::size_t i = static_cast<std::size_t>(task) * kSchemesPerTask; i < end && !run.Stopped(); ++i) {
      const StoredChain& c = tried[i];
      judged[i].passed = JudgeCandidate(probe, run, c.chain, c.count, judged[i].window, judged[i].score);
    }
  });
  for (std::size_t i = 0; i < tried.size(); ++i) {
    if (run.Stopped()) return;
    if (judged[i].passed) ListCandidate(run, judged[i].window, judged[i].score, tried[i].variant);
  }
}

void RunFaithfulSearch(const ProbeSample& probe, RunState& run) {
  const std::unique_ptr<SearchTables> tables = SearchTables::Build(probe);
  for (int depth = 1; depth <= 4 && !run.Stopped(); ++depth) SearchDepth(*tables, run, depth);
}

}  // namespace

std::vector<StoredChain> CollectStoredSchemes(SchemeSource* schemes, const RunState& run) {
  std::vector<StoredChain> out;
  if (!schemes) return out;
  const int items = schemes->ItemCount();
  for (int i = 1; i < items && !run.Stopped(); ++i) {
    StoredChain c;
    std::fill(std::begin(c.chain), std::end(c.chain), kNoFilter);
    std::string name;
    if (!schemes->ItemText(i, name) || !schemes->FindVariantByName(name, c.variant)) continue;
    std::string parsed = c.variant;
    int lengthChanging = 0;
    c.count = ParseVariant(c.chain, parsed, &lengthChanging, false);
    // Schemes of a single filter are left to the search, which tries every single filter anyway.
    if (c.count >= 2 && !lengthChanging) out.push_back(std::move(c));
  }
  return out;
}

void FaithfulDetection(const ProbeSample& probe, RunState& run, SchemeSource* schemes) {
  InitDetectionTables();
  RunStoredSchemes(probe, run, schemes);
  RunFaithfulSearch(probe, run);
}

void SearchDepth(const ProbeSample& probe, RunState& run, int depth) {
  InitDetectionTables();
  SearchDepth(*SearchTables::Build(probe), run, depth);
}

std::string VariantOfLine(const std::string& line) {
  const std::size_t markerSize = std::strlen(kLineMarker);
  std::size_t at = std::string::npos;
  if (line.size() >= kLineSampleBytes + markerSize && line.compare(kLineSampleBytes, markerSize, kLineMarker) == 0) {
    at = kLineSampleBytes;
  } else {
    at = line.find(kLineMarker);
  }
  return at == std::string::npos ? std::string() : line.substr(at + markerSize);
}

int MemoryVariantList::Count() { return static_cast<int>(lines.size()); }

void MemoryVariantList::InsertAt(int index, const std::string& line) {
  if (index < 0 || index > Count()) index = Count();
  lines.insert(lines.begin() + index, line);
}

void MemoryVariantList::DeleteAt(int index) {
  if (index >= 0 && index < Count()) lines.erase(lines.begin() + index);
}
