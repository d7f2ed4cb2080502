// Whole-document recoding of a 100 MB buffer along one and four byte tables: RecodeText (one composed
// table) next to a per-byte loop that applies each filter in turn.
#include <cstdio>
#include <string>

#include "bench/engine_bench_common.h"
#include "engine/filters.h"
#include "engine/recode_text.h"

namespace {

constexpr std::size_t kMegabyte = 1000 * 1000;
constexpr std::size_t kSize = 100 * kMegabyte;

const std::string& Document() {
  static const std::string doc = [] {
    const std::string unit = BenchRussianText();
    std::string d;
    d.reserve(kSize);
    while (d.size() + unit.size() <= kSize) d += unit;
    d.append(unit, 0, kSize - d.size());
    return d;
  }();
  return doc;
}

struct Chain {
  const char* variant;
  int slots[kChainSlots];
};
const Chain kChains[] = {
    {"wk", {11, -1, -1, -1, -1}},
    {"wk ka ai iw", {11, 6, 0, 5, -1}},
};

std::string PerByte(const std::string& source, const int* slots) {
  std::string out = source;
  for (char& c : out) {
    unsigned char b = static_cast<unsigned char>(c);
    for (int s = 0; s < kChainSlots && slots[s] >= 0; ++s) {
      if (b >= 0x80) b = g_codePageTables[slots[s]][b - 0x80];
    }
    c = static_cast<char>(b);
  }
  return out;
}

void BM_RecodeText(benchmark::State& state) {
  const Chain& chain = kChains[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(RecodeText(Document(), chain.slots, 0, 0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.SetLabel(chain.variant);
}
void BM_PerByteLoop(benchmark::State& state) {
  const Chain& chain = kChains[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(PerByte(Document(), chain.slots));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.SetLabel(chain.variant);
}
BENCHMARK(BM_RecodeText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PerByteLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  for (const Chain& c : kChains) {
    if (RecodeText(Document(), c.slots, 0, 0).text != PerByte(Document(), c.slots)) {
      std::printf("RecodeText and the per-byte loop differ for \"%s\"\n", c.variant);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n100 MB, median MB/s:\n");
  for (int i = 0; i < 2; ++i) {
    const double recode = reporter.medianNs["BM_RecodeText/" + std::to_string(i)];
    const double loop = reporter.medianNs["BM_PerByteLoop/" + std::to_string(i)];
    if (recode <= 0 || loop <= 0) continue;
    const double recodeMBs = kSize / kMegabyte / (recode / 1e9), loopMBs = kSize / kMegabyte / (loop / 1e9);
    std::printf("  %-12s RecodeText %7.0f MB/s, per-byte loop %6.0f MB/s, ratio %.1fx\n", kChains[i].variant,
                recodeMBs, loopMBs, recodeMBs / loopMBs);
  }
  benchmark::Shutdown();
  return 0;
}
