// What the engine benchmarks share: a Russian text and a reporter that keeps each benchmark's median.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "engine/pages/win1251_literal.h"

// Ordinary Russian with more than five words of two, three and four letters (Windows-1251).
inline std::string BenchRussianText() {
  return Win1251(
             "Он был дома, когда мы пришли. Где же ты был весь день? Так или иначе, но это надо сделать "
             "сейчас: если не мы, то кто? Она сказала, что его нет, а он был тут еще утром, до обеда. "
             "Зима в этом году пришла рано, уже лег снег, и дети целый день катались с горы. Вот и все, "
             "что я могу вам рассказать о нашем доме у реки, где мы жили год или два.\r\n")
      .str();
}

// Prints the console table as usual and remembers the median real time (ns) of every benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medianNs;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        medianNs[name] = run.GetAdjustedRealTime() * TimeUnitToNs(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  static double TimeUnitToNs(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1;
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kMillisecond: return 1e6;
      default: return 1e9;
    }
  }
};
