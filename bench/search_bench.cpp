// A full detection run on a 1 KB garbled text with five probe words of each length: the real search on
// one thread and on every thread of the machine, next to the literal one (per chain, ApplyChain on
// each probe word, then the list lookup), all in the same run and all giving the same list. Then the
// accurate run on the same text with the pool at one, two, four, eight and every thread.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/engine_bench_common.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/faithful/literal_search.h"
#include "engine/detector.h"
#include "engine/faithful/scoring.h"
#include "engine/run_state.h"
#include "engine/threads/thread_pool.h"

namespace {


// The 1 KB text of every run, as a detection reads it.
std::unique_ptr<Detector> g_detector;
// Its probe words and sample, which the literal search reads.
ProbeSample g_probe;

std::vector<std::string> LinesOf(const DetectResult& run) {
  std::vector<std::string> lines;
  for (const Candidate& c : run.candidates) lines.push_back(c.line);
  return lines;
}

// The faithful search: the detection's own, or its literal form (the oracle) on the same prepared
// sample.
std::vector<std::string> Run(bool fast) {
  if (fast) {
    DetectOptions options;
    options.accurate = false;
    return LinesOf(g_detector->Run(options));
  }
  DetectOptions options;
  options.accurate = false;
  RunControl control;
  RunState run(options, control);
  LiteralDetection(g_probe, run, nullptr);
  std::vector<std::string> lines;
  for (const ListedLine& l : run.lines) lines.push_back(l.line);
  return lines;
}

std::vector<std::string> RunSmart() { return LinesOf(g_detector->Run(DetectOptions())); }

// The real search with the pool at `state.range(0)` threads.
void BM_SearchFast(benchmark::State& state) {
  SetPoolThreadCount(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Run(true));
  SetPoolThreadCount(0);
}
void BM_AccurateRun(benchmark::State& state) {
  SetPoolThreadCount(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RunSmart());
  SetPoolThreadCount(0);
}
void BM_SearchLiteral(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Run(false));
}

// hardware_concurrency() may return 0 when the number is unknown; the maximum turns that into one
// thread.
int MachineThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

std::vector<std::string> RunWithThreads(int threads, bool smart = false) {
  SetPoolThreadCount(threads);
  std::vector<std::string> lines = smart ? RunSmart() : Run(true);
  SetPoolThreadCount(0);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  InitDetectionTables();
  // Written in KOI8-R and read as Windows-1251: "kw" repairs it. About 1 KB.
  std::string text;
  while (text.size() < 1024) text += BenchRussianText();
  text.resize(1024);
  for (char& c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) c = static_cast<char>(g_codePageTables[FilterIdOfCode("wk")][b - 0x80]);
  }
  g_detector = std::make_unique<Detector>(text, SourceKind::Bytes);
  PrepareProbeSample(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()), g_probe);
  const DetectOptions defaults;
  std::printf("probe words: %d of two, %d of three, %d of four letters; Precision %d, Total Show %d\n", g_probe.n2,
              g_probe.n3, g_probe.n4, defaults.precision, defaults.totalShow);
  const int all = MachineThreads();
  const std::vector<std::string> one = RunWithThreads(1), many = RunWithThreads(all), literal = Run(false);
  const bool sameFaithful = one == literal && many == literal;
  std::printf("same list (literal, 1 thread, %d threads): %s (%zu lines, first chain \"%s\")\n", all,
              sameFaithful ? "yes" : "NO", one.size(), one.empty() ? "" : VariantOfLine(one[0]).c_str());
  const std::vector<std::string> smartOne = RunWithThreads(1, true), smartMany = RunWithThreads(all, true);
  const bool sameSmart = smartOne == smartMany && !smartOne.empty();
  std::printf("accurate run, same list (1 thread, %d threads): %s (%zu lines, first chain \"%s\")\n", all,
              sameSmart ? "yes" : "NO", smartOne.size(),
              smartOne.empty() ? "" : VariantOfLine(smartOne[0]).c_str());
  const bool same = sameFaithful && sameSmart;

  benchmark::RegisterBenchmark("BM_SearchFast", BM_SearchFast)
      ->Arg(1)
      ->Arg(all)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
  auto* smart = benchmark::RegisterBenchmark("BM_AccurateRun", BM_AccurateRun);
  for (int t = 1; t < all; t *= 2) smart->Arg(t);
  // The processor time of every thread, beside the wall time: what the threads cost.
  smart->Arg(all)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_SearchLiteral", BM_SearchLiteral)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double f1 = reporter.medianNs["BM_SearchFast/1"];
  const double fn = reporter.medianNs["BM_SearchFast/" + std::to_string(all)];
  const double l = reporter.medianNs["BM_SearchLiteral"];
  if (f1 > 0 && fn > 0 && l > 0) {
    std::printf("\ndetection run on 1 KB, median: literal %.1f ms, real on 1 thread %.2f ms, on %d threads %.2f ms\n",
                l / 1e6, f1 / 1e6, all, fn / 1e6);
    std::printf("literal / real (1 thread) = %.1fx; 1 thread / %d threads = %.2fx\n", l / f1, all, f1 / fn);
  }
  const double s1 = reporter.medianNs["BM_AccurateRun/1"];
  const double sn = reporter.medianNs["BM_AccurateRun/" + std::to_string(all)];
  if (s1 > 0 && sn > 0)
    std::printf("accurate run on 1 KB, median: 1 thread %.2f ms, %d threads %.2f ms; 1 thread / %d threads = %.2fx\n",
                s1 / 1e6, all, sn / 1e6, all, s1 / sn);
  benchmark::Shutdown();
  return same ? 0 : 1;
}
