// The variant search: chains generated, order of listing, stored schemes, stopping.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>

#include "engine/faithful/candidate_list.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/faithful/listed_samples.h"
#include "engine/faithful/literal_search.h"
#include "engine/faithful/scoring.h"
#include "engine/run_state.h"
#include "engine/threads/thread_pool.h"
#include "tests/engine/search_fixtures.h"
#include "tests/engine/test_support.h"
#include "tests/engine/test_texts.h"

ProbeSample ProbeOf(const std::string& text) {
  EnsureDetectionTables();
  ProbeSample probe;
  PrepareProbeSample(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()), probe);
  return probe;
}

DetectOptions Faithful(int precision, int totalShow) {
  DetectOptions o;
  o.accurate = false;
  o.precision = precision;
  o.totalShow = totalShow;
  return o;
}

RunResult RunSearch(bool fast, const ProbeSample& probe, const DetectOptions& options, SchemeSource* schemes,
                    RunControl* control) {
  RunControl own;
  RunControl& c = control ? *control : own;
  RunState run(options, c);
  if (fast) {
    FaithfulDetection(probe, run, schemes);
  } else {
    LiteralDetection(probe, run, schemes);
  }
  RunResult r{{}, run.found, run.listedText};
  for (const ListedLine& l : run.lines) r.lines.push_back(l.line);
  EXPECT_EQ(c.found.load(), run.found);
  return r;
}

namespace {

std::vector<std::string> Variants(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(VariantOfLine(line));
  return out;
}

}  // namespace

TEST(VariantSearch, ChainsGeneratedPerDepth) {
  const ProbeSample probe = ProbeOf(RealTexts()[0]);
  const long expected[] = {22, 462, 9642, 201282};
  for (int d = 1; d <= 4; ++d) {
    RunControl control;
    RunState run(Faithful(9, 20), control);
    SearchDepth(probe, run, d);
    EXPECT_EQ(std::lround(control.progress.load() * 10), expected[d - 1]) << "depth " << d;
  }
  // The whole run: every depth, 0.1 per chain.
  RunControl control;
  RunSearch(true, probe, Faithful(9, 20), nullptr, &control);
  EXPECT_EQ(std::lround(control.progress.load() * 10), 211408);
}

TEST(VariantSearch, GeneratesWkWkButNoFilterUndoneAtOnce) {
  // All 128 high bytes in the sample: two chains give the same sample only if they are the same table.
  std::string text = W1251("он ");
  for (int b = 0x80; b < 0x100; ++b) text += static_cast<char>(b);
  const ProbeSample probe = ProbeOf(text);
  const RunResult r = RunSearch(true, probe, Faithful(0, 1 << 30), nullptr);
  const auto variants = Variants(r.lines);
  EXPECT_EQ(static_cast<int>(r.lines.size()), r.found);
  auto has = [&](const char* v) { return std::find(variants.begin(), variants.end(), v) != variants.end(); };
  EXPECT_TRUE(has("wk wk "));
  EXPECT_TRUE(has("ai "));
  for (const char* never : {"wk kw ", "ai ia ", "kw wk ", "41 14 "}) EXPECT_FALSE(has(never)) << never;
  for (const auto& v : variants) {
    EXPECT_EQ(v.find("wk kw "), std::string::npos) << v;
    EXPECT_EQ(v.find("ai ia "), std::string::npos) << v;
  }
  // Every chain that gives a new sample is counted, each sample once.
  std::vector<std::string> samples;
  for (const auto& line : r.lines) samples.push_back(line.substr(0, 199));
  std::sort(samples.begin(), samples.end());
  EXPECT_EQ(std::unique(samples.begin(), samples.end()), samples.end());
  EXPECT_EQ(r.listed.size(), 200u * r.lines.size());
  // With a short list the same chains are counted; the list keeps five lines.
  const RunResult shortList = RunSearch(true, probe, Faithful(0, 5), nullptr);
  EXPECT_EQ(shortList.found, r.found);
  EXPECT_EQ(shortList.lines.size(), 5u);
}

TEST(VariantSearch, StoredSchemeComesFirstAndTheSearchDuplicateIsNotCounted) {
  // Russian text read twice through "kw": "wk wk" repairs it.
  const int kw = FilterIdOfCode("kw");
  const ProbeSample probe = ProbeOf(ThroughTables(RealTexts()[0], {kw, kw}));
  const DetectOptions o = Faithful(7, 20);
  MemorySchemes schemes;
  schemes.schemes = {{"twice", "wk wk"}, {"single", "wk"}, {"lengthy", "wk wl"}, {"bad", "zz wk"}};
  schemes.items = {"single", "missing", "twice", "lengthy", "bad"};
  const RunResult r = RunSearch(true, probe, o, &schemes);
  const auto variants = Variants(r.lines);
  ASSERT_FALSE(variants.empty());
  EXPECT_EQ(variants[0], "wk wk");
  EXPECT_EQ(std::count(variants.begin(), variants.end(), "wk wk "), 0);
  EXPECT_EQ(std::count(variants.begin(), variants.end(), "wk wl"), 0);
  // The literal run agrees, and without the schemes the search's own chain takes the place.
  const RunResult literal = RunSearch(false, probe, o, &schemes);
  EXPECT_EQ(literal.lines, r.lines);
  const RunResult plain = RunSearch(true, probe, o, nullptr);
  EXPECT_EQ(Variants(plain.lines)[0], "wk wk ");
  EXPECT_EQ(plain.found, r.found);
  schemes.countFails = true;
  EXPECT_EQ(RunSearch(true, probe, o, &schemes).lines, plain.lines);
}

TEST(VariantSearch, LineLayout) {
  const ProbeSample probe = ProbeOf(ThroughTables(RealTexts()[1], {FilterIdOfCode("wk")}));
  const RunResult r = RunSearch(true, probe, Faithful(7, 20), nullptr);
  ASSERT_FALSE(r.lines.empty());
  const std::string& line = r.lines[0];
  EXPECT_EQ(VariantOfLine(line), "kw ");
  EXPECT_EQ(line.size(), 199u + 60u + 3u);
  EXPECT_EQ(line.substr(199, 60), std::string(57, ' ') + "~^~");
  EXPECT_EQ(line.substr(0, 10), RealTexts()[1].substr(0, 10));
  for (int j = 0; j < 199; ++j) EXPECT_GE(static_cast<unsigned char>(line[j]), 15) << j;
  EXPECT_EQ(VariantOfLine("no marker"), "");
}

// The listing rules on hand-made candidates: equal scores, a full list, the best five.
TEST(ListCandidate, RankingAndTotalShow) {
  struct Step {
    char sample;
    double score;
  };
  struct Case {
    const char* what;
    int totalShow;
    std::vector<Step> steps;
    std::string expected;  // first byte of each line, in list order
    int found;
  };
  const Case cases[] = {
      {"equal scores keep their order", 20, {{'a', 1}, {'b', 1}, {'c', 1}}, "abc", 3},
      {"better first", 20, {{'a', 1}, {'b', 2}, {'c', 3}}, "cba", 3},
      {"duplicate not counted", 20, {{'a', 1}, {'a', 2}, {'b', 1}}, "ab", 2},
      {"below the five go to the end", 20,
       {{'a', 5}, {'b', 4}, {'c', 3}, {'d', 2}, {'e', 1}, {'f', 0.5}, {'g', 6}, {'h', 0.1}}, "gabcdefh", 8},
      {"total show 1: only a better one replaces", 1, {{'a', 1}, {'b', 1}, {'c', 0.5}, {'d', 2}}, "d", 4},
      {"full list: last line replaced", 3, {{'a', 3}, {'b', 2}, {'c', 1}, {'d', 0.5}, {'e', 2.5}}, "aeb", 5},
      {"total show 0 lists nothing", 0, {{'a', 1}, {'b', 2}}, "", 2},
  };
  for (const Case& c : cases) {
    MemoryList list;
    RunControl control;
    control.live = &list;
    RunState run(Faithful(7, c.totalShow), control);
    for (const Step& step : c.steps) {
      unsigned char window[kWindowBytes];
      std::fill(window, window + kWindowBytes - 1, static_cast<unsigned char>(step.sample));
      window[kWindowBytes - 1] = 0;
      ListCandidate(run, window, step.score, std::string(1, step.sample));
    }
    std::string order;
    for (const auto& line : list.lines) order += line[0];
    EXPECT_EQ(order, c.expected) << c.what;
    EXPECT_EQ(run.found, c.found) << c.what;
    EXPECT_EQ(control.found.load(), c.found) << c.what;
    // The run's own list is the live one, each line with the score it was listed with.
    ASSERT_EQ(run.lines.size(), list.lines.size()) << c.what;
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
      EXPECT_EQ(run.lines[i].line, list.lines[i]) << c.what;
      bool scored = false;
      for (const Step& step : c.steps) scored = scored || (step.sample == list.lines[i][0] && step.score == run.lines[i].score);
      EXPECT_TRUE(scored) << c.what << " line " << i;
    }
  }
}

TEST(VariantSearch, StopKeepsWhatWasListed) {
  std::mt19937 rng(99);
  const ProbeSample probe = ProbeOf(RandomBytes(rng, 3000));
  for (bool fast : {true, false}) {
    int inserted = 0;
    MemoryList list;
    RunControl control;
    control.live = &list;
    list.onInsert = [&] {
      if (++inserted == 37) control.stop = true;  // the user presses Stop
    };
    const RunResult r = RunSearch(fast, probe, Faithful(0, 1000), nullptr, &control);
    EXPECT_EQ(list.lines, r.lines) << fast;
    EXPECT_EQ(r.lines.size(), 37u) << fast;
    EXPECT_EQ(r.found, 37) << fast;
  }
}

// A stop from another thread while the pool scores ends the run early, with what was listed kept;
// the list is the start of the full run's.
TEST(VariantSearch, StopFromAnotherThreadWhileThePoolScores) {
  std::mt19937 rng(7);
  const ProbeSample probe = ProbeOf(RandomBytes(rng, 3000));
  const DetectOptions o = Faithful(0, 1000000);  // more than there are chains: the full run deletes no line
  SetPoolThreadCount(0);
  const RunResult full = RunSearch(true, probe, o, nullptr);
  ASSERT_GT(full.found, 1000);
  MemoryList list;
  RunControl control;
  control.live = &list;
  std::thread stopper([&control] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (control.found.load() < 100 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    control.stop = true;  // the user presses Stop
  });
  const RunResult stopped = RunSearch(true, probe, o, nullptr, &control);
  stopper.join();
  EXPECT_GE(stopped.found, 100);
  EXPECT_LT(stopped.found, full.found);
  EXPECT_EQ(stopped.lines, list.lines);
  ASSERT_LE(list.lines.size(), full.lines.size());
  // Every kept line is a line of the full run.
  const std::set<std::string> all(full.lines.begin(), full.lines.end());
  for (const std::string& line : list.lines) EXPECT_TRUE(all.count(line)) << VariantOfLine(line);
}

// Without probe words the best possible score is 0, so every chain passes; a sample without high
// bytes is the same for every chain, so the first chain is the only line.
TEST(VariantSearch, NoProbeWordsEveryChainPasses) {
  const ProbeSample probe = ProbeOf("plain ascii text, nothing to do");
  const RunResult r = RunSearch(true, probe, Faithful(7, 20), nullptr);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(VariantOfLine(r.lines[0]), "ai ");
  EXPECT_EQ(r.found, 1);
}
