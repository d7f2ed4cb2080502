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
#include "engine/threads/thread_pool.h"
#include "tests/engine/search_fixtures.h"
#include "tests/engine/test_support.h"
#include "tests/engine/test_texts.h"

RunResult RunDetection(bool fast, SchemeSource* schemes, const std::function<void(MemoryList&)>& setup) {
  MemoryList list;
  if (setup) setup(list);
  ResetRunState(&list);
  if (fast) {
    FaithfulDetectionWorker(schemes);
  } else {
    LiteralDetectionWorker(schemes);
  }
  EXPECT_EQ(g_bRunOver.load(), 1);
  EXPECT_EQ(g_bWorkerDone.load(), 1);
  EXPECT_EQ(g_dProgress.load(), 0.0);
  return RunResult{list.lines, g_nFound.load(), g_strListed};
}

namespace {

void Prepare(const std::string& text) {
  EnsureDetectionTables();
  PrepareSample(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

std::vector<std::string> Variants(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(VariantOfLine(line));
  return out;
}

struct Settings {
  int precision, totalShow;
  Settings(int p, int t) : precision(g_nPrecision), totalShow(g_nTotalShow) {
    g_nPrecision = p;
    g_nTotalShow = t;
  }
  ~Settings() {
    g_nPrecision = precision;
    g_nTotalShow = totalShow;
  }
};

}  // namespace

TEST(VariantSearch, ChainsGeneratedPerDepth) {
  Prepare(RealTexts()[0]);
  Settings s(9, 20);
  const long expected[] = {22, 462, 9642, 201282};
  MemoryList list;
  for (int d = 1; d <= 4; ++d) {
    ResetRunState(&list);
    SearchDepth(d);
    EXPECT_EQ(std::lround(g_dProgress.load() * 10), expected[d - 1]) << "depth " << d;
  }
  g_bRunOver = 1;
}

TEST(VariantSearch, GeneratesWkWkButNoFilterUndoneAtOnce) {
  // All 128 high bytes in the sample: two chains give the same sample only if they are the same table.
  std::string text = W1251("он ");
  for (int b = 0x80; b < 0x100; ++b) text += static_cast<char>(b);
  Prepare(text);
  Settings s(0, 1 << 30);
  const RunResult r = RunDetection(true, nullptr);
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
  g_nTotalShow = 5;
  const RunResult shortList = RunDetection(true, nullptr);
  EXPECT_EQ(shortList.found, r.found);
  EXPECT_EQ(shortList.lines.size(), 5u);
}

TEST(VariantSearch, StoredSchemeComesFirstAndTheSearchDuplicateIsNotCounted) {
  // Russian text read twice through "kw": "wk wk" repairs it.
  const int kw = FilterIdOfCode("kw");
  Prepare(ThroughTables(RealTexts()[0], {kw, kw}));
  Settings s(7, 20);
  MemorySchemes schemes;
  schemes.schemes = {{"twice", "wk wk"}, {"single", "wk"}, {"lengthy", "wk wl"}, {"bad", "zz wk"}};
  schemes.items = {"single", "missing", "twice", "lengthy", "bad"};
  const RunResult r = RunDetection(true, &schemes);
  const auto variants = Variants(r.lines);
  ASSERT_FALSE(variants.empty());
  EXPECT_EQ(variants[0], "wk wk");
  EXPECT_EQ(std::count(variants.begin(), variants.end(), "wk wk "), 0);
  EXPECT_EQ(std::count(variants.begin(), variants.end(), "wk wl"), 0);
  // The literal run agrees, and without the schemes the search's own chain takes the place.
  const RunResult literal = RunDetection(false, &schemes);
  EXPECT_EQ(literal.lines, r.lines);
  const RunResult plain = RunDetection(true, nullptr);
  EXPECT_EQ(Variants(plain.lines)[0], "wk wk ");
  EXPECT_EQ(plain.found, r.found);
  schemes.countFails = true;
  EXPECT_EQ(RunDetection(true, &schemes).lines, plain.lines);
}

TEST(VariantSearch, LineLayout) {
  Prepare(ThroughTables(RealTexts()[1], {FilterIdOfCode("wk")}));
  Settings s(7, 20);
  const RunResult r = RunDetection(true, nullptr);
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
    ResetRunState(&list);
    for (float& t : g_topScores) t = 0;
    Settings s(7, c.totalShow);
    for (const Step& step : c.steps) {
      unsigned char window[kWindowBytes];
      std::fill(window, window + kWindowBytes - 1, static_cast<unsigned char>(step.sample));
      window[kWindowBytes - 1] = 0;
      ListCandidate(window, step.score, std::string(1, step.sample));
    }
    std::string order;
    for (const auto& line : list.lines) order += line[0];
    EXPECT_EQ(order, c.expected) << c.what;
    EXPECT_EQ(g_nFound.load(), c.found) << c.what;
    g_bRunOver = 1;
  }
}

TEST(VariantSearch, StopKeepsWhatWasListed) {
  std::mt19937 rng(99);
  Prepare(RandomBytes(rng, 3000));
  Settings s(0, 1000);
  for (bool fast : {true, false}) {
    int inserted = 0;
    const RunResult r = RunDetection(fast, nullptr, [&](MemoryList& list) {
      list.onInsert = [&] {
        if (++inserted == 37) g_bRunOver = 1;  // the user presses Stop
      };
    });
    EXPECT_EQ(r.lines.size(), 37u) << fast;
    EXPECT_EQ(r.found, 37) << fast;
  }
}

// A stop from another thread while the pool scores ends the run early, with what was listed kept;
// the list is the start of the full run's.
TEST(VariantSearch, StopFromAnotherThreadWhileThePoolScores) {
  std::mt19937 rng(7);
  Prepare(RandomBytes(rng, 3000));
  Settings s(0, 1000000);  // more than there are chains: the full run deletes no line
  SetPoolThreadCount(0);
  const RunResult full = RunDetection(true, nullptr);
  ASSERT_GT(full.found, 1000);
  MemoryList list;
  ResetRunState(&list);
  std::thread stopper([] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_nFound.load() < 100 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    g_bRunOver = 1;  // the user presses Stop
  });
  FaithfulDetectionWorker(nullptr);
  stopper.join();
  EXPECT_EQ(g_bRunOver.load(), 1);
  EXPECT_EQ(g_dProgress.load(), 0.0);
  EXPECT_GE(g_nFound.load(), 100);
  EXPECT_LT(g_nFound.load(), full.found);
  ASSERT_LE(list.lines.size(), full.lines.size());
  // Every kept line is a line of the full run.
  const std::set<std::string> all(full.lines.begin(), full.lines.end());
  for (const std::string& line : list.lines) EXPECT_TRUE(all.count(line)) << VariantOfLine(line);
}

// Without probe words the best possible score is 0, so every chain passes; a sample without high
// bytes is the same for every chain, so the first chain is the only line.
TEST(VariantSearch, NoProbeWordsEveryChainPasses) {
  Prepare("plain ascii text, nothing to do");
  Settings s(7, 20);
  const RunResult r = RunDetection(true, nullptr);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(VariantOfLine(r.lines[0]), "ai ");
  EXPECT_EQ(r.found, 1);
}
