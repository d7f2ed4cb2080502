// The real search against the literal one on many texts, settings and stored schemes: the same list,
// line for line, the same count and the same listed text, whatever the number of threads.
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "engine/threads/thread_pool.h"
#include "tests/engine/search_fixtures.h"
#include "tests/engine/test_support.h"
#include "tests/engine/test_texts.h"

namespace {

constexpr int kTrials = VELTRIX_TEST_TRIALS;
constexpr int kShards = 8;  // the trials are spread over this many tests, so ctest can run them side by side

std::vector<int> ThreadCounts() {
  const int machine = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return {1, 2, machine};
}

struct Trial {
  std::string text, how;
  int precision = 7, totalShow = 20;
  MemorySchemes schemes;
  bool withSchemes = false;
};

// A text whose sample has few distinct high bytes: at "Precision" 0 the literal search stays quick.
std::string FewLetterText(std::mt19937& rng, std::string* how) {
  const char a = static_cast<char>(0x80 + rng() % 128), b = static_cast<char>(0x80 + rng() % 128);
  std::string text;
  text += a;
  text += ' ';
  const std::string filler = "plain words, digits 123 and (brackets) ";
  while (text.size() < 260) text += filler;
  std::string probes = RandomRussianText(rng, 40);
  *how = "two letters " + HexBytes(std::string{a, b}) + " then random Russian";
  if (rng() % 2) text += b;
  return text + probes;
}

Trial MakeTrial(int trial) {
  EnsureDetectionTables();
  std::mt19937 rng(static_cast<unsigned>(1234 + trial));
  Trial t;
  const int kind = static_cast<int>(rng() % 10);
  if (kind < 3) {
    const auto& texts = RealTexts();
    t.text = Garble(texts[rng() % texts.size()], rng, &t.how);
    t.how = "real text " + t.how;
  } else if (kind < 7) {
    t.text = Garble(RandomRussianText(rng, 20 + static_cast<int>(rng() % 120)), rng, &t.how);
    t.how = "random Russian " + t.how;
  } else if (kind < 9) {
    // Without probe words every chain passes, which only the few-letter texts keep quick for the
    // literal search: random bytes that happen to hold none get one in front.
    t.text = RandomBytes(rng, 50 + rng() % 2000);
    t.how = "random bytes";
    if (!ProbeOf(t.text).HasProbeWords()) {
      t.text = std::string{static_cast<char>(0x80 + rng() % 128), static_cast<char>(0x80 + rng() % 128), ' '} + t.text;
      t.how += " after a probe word";
    }
  } else {
    t.text = FewLetterText(rng, &t.how);
  }
  // "Precision" 0 lists nearly every chain, which only the few-letter texts keep quick for the
  // literal search; values outside 0..9 read as the nearest end.
  static const int precisions[] = {1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 15};
  t.precision = precisions[rng() % std::size(precisions)];
  if (kind == 9) t.precision = rng() % 2 ? 0 : -3;
  static const int totals[] = {1, 2, 5, 6, 20, 20, 50, 1000};
  t.totalShow = totals[rng() % std::size(totals)];
  t.withSchemes = rng() % 2;
  if (t.withSchemes) {
    static const char* const variants[] = {"wk wk", "kw", "ka ak wk", "iw wi kw", "mw wk", "aw wk kw",
                                           "kw wl", "qw kw", "wk  kw", "xx", "ai ik kw wm", "wk kw wk kw wk",
                                           "14 41 kw", "kw ", "am ma aw"};
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
      const std::string name = "scheme" + std::to_string(i);
      t.schemes.schemes.emplace_back(name, variants[rng() % std::size(variants)]);
      t.schemes.items.push_back(rng() % 5 ? name : "missing" + name);
    }
  }
  return t;
}

void RunTrial(int trial) {
  Trial t = MakeTrial(trial);
  const ProbeSample probe = ProbeOf(t.text);
  const DetectOptions options = Faithful(t.precision, t.totalShow);
  SchemeSource* schemes = t.withSchemes ? &t.schemes : nullptr;
  const RunResult literal = RunSearch(false, probe, options, schemes);
  // The real search with the pool at one thread, two, and every thread of the machine.
  std::vector<RunResult> fast;
  for (int threads : ThreadCounts()) {
    SetPoolThreadCount(threads);
    fast.push_back(RunSearch(true, probe, options, schemes));
  }
  SetPoolThreadCount(0);

  std::ostringstream what;
  what << "seed " << 1234 + trial << " (" << t.how << "), Precision " << t.precision << ", Total Show "
       << t.totalShow << ", schemes";
  for (const auto& [name, variant] : t.schemes.schemes) what << " [" << name << ": " << variant << "]";
  what << "\n  input \"" << HexBytes(t.text) << "\"";
  for (std::size_t k = 0; k < fast.size(); ++k) {
    const RunResult& f = fast[k];
    SCOPED_TRACE(std::to_string(ThreadCounts()[k]) + " threads");
    ASSERT_EQ(f.found, literal.found) << what.str();
    ASSERT_EQ(f.lines.size(), literal.lines.size()) << what.str();
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
      ASSERT_TRUE(SameBytes(f.lines[i], literal.lines[i]))
          << "line " << i << ", chain " << VariantOfLine(literal.lines[i]) << "\n" << what.str();
    }
    ASSERT_TRUE(f.listed == literal.listed) << what.str();
  }
}

class SearchDifferential : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(SearchDifferential, FastListEqualsLiteralList) {
  for (int trial = GetParam(); trial < kTrials; trial += kShards) {
    RunTrial(trial);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SearchDifferential, testing::Range(0, kShards));
