// A full detection run on a garbled text with five probe words of each length: the real search next
// to the literal one (per chain, ApplyChain on each probe word, then the list lookup), same run.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/engine_bench_common.h"
#include "engine/detection.h"
#include "engine/filter_algebra.h"
#include "engine/literal_search.h"
#include "engine/scoring.h"

namespace {

class Lines : public VariantList {
 public:
  std::vector<std::string> lines;
  int Count() override { return static_cast<int>(lines.size()); }
  void InsertAt(int index, const std::string& line) override {
    if (index < 0 || index > Count()) index = Count();
    lines.insert(lines.begin() + index, line);
  }
  void DeleteAt(int index) override {
    if (index >= 0 && index < Count()) lines.erase(lines.begin() + index);
  }
};

std::vector<std::string> Run(bool fast) {
  Lines list;
  ResetRunState(&list);
  if (fast) {
    FaithfulDetectionWorker(nullptr);
  } else {
    LiteralDetectionWorker(nullptr);
  }
  return list.lines;
}

void BM_SearchFast(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Run(true));
}
void BM_SearchLiteral(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Run(false));
}
BENCHMARK(BM_SearchFast)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchLiteral)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  InitDetectionTables();
  // Written in KOI8-R and read as Windows-1251: "kw" repairs it.
  std::string text = BenchRussianText();
  for (char& c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) c = static_cast<char>(g_codePageTables[FilterIdOfCode("wk")][b - 0x80]);
  }
  PrepareSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  std::printf("probe words: %d of two, %d of three, %d of four letters; Precision %d, Total Show %d\n", g_nProbe2,
              g_nProbe3, g_nProbe4, g_nPrecision.load(), g_nTotalShow.load());
  const std::vector<std::string> fast = Run(true), literal = Run(false);
  std::printf("same list: %s (%zu lines, first chain \"%s\")\n", fast == literal ? "yes" : "NO", fast.size(),
              fast.empty() ? "" : VariantOfLine(fast[0]).c_str());

  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double f = reporter.medianNs["BM_SearchFast"], l = reporter.medianNs["BM_SearchLiteral"];
  if (f > 0 && l > 0) {
    std::printf("\ndetection run, median: real %.2f ms, literal %.1f ms, literal / real = %.1fx\n", f / 1e6, l / 1e6,
                l / f);
  }
  benchmark::Shutdown();
  return fast == literal ? 0 : 1;
}
