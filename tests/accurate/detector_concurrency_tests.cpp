// Detections at once on many threads, of different texts in both modes, each giving exactly what the
// same detection gives alone: nothing of a run is shared but the start-up tables and the pool.
// VELTRIX_CONCURRENCY_ROUNDS sets the rounds (a soak run takes 1000); the test's own build under
// ThreadSanitizer runs it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iconv.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/detector.h"
#include "engine/faithful/detection.h"

namespace {

std::string Convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = out.data();
  size_t room = out.size();
  iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

// Russian written in `page` and read as Windows-1251: the bytes, or the characters Windows-1251 shows.
std::string Misread(const std::string& utf8, const char* page) { return Convert(page, "UTF-8", utf8); }
std::string AsWin1251Text(const std::string& bytes) { return Convert("UTF-8", "CP1251", bytes); }

struct Source {
  std::string name;
  std::string text;
  SourceKind kind;
};

std::vector<Source> Sources() {
  const std::string a = "Съешь же ещё этих мягких французских булок, да выпей чаю.";
  const std::string b = "Он был там, где его ждали, и все были рады его видеть снова.";
  const std::string c = "Программа читает текст и находит, в какой кодировке его надо читать.";
  const std::string d = "Привет, как дела? Это был хороший день, и мы гуляли в парке.";
  return {
      {"koi_bytes", Misread(a, "KOI8-R"), SourceKind::Bytes},
      {"koi_text", AsWin1251Text(Misread(b, "KOI8-R")), SourceKind::Text},
      {"dos_bytes", Misread(c, "CP866"), SourceKind::Bytes},
      {"mac_text", AsWin1251Text(Misread(d, "MAC-CYRILLIC")), SourceKind::Text},
      {"iso_bytes", Misread(b, "ISO-8859-5"), SourceKind::Bytes},
      {"russian_bytes", Misread(a, "CP1251"), SourceKind::Bytes},
      {"utf8_as_latin", Convert("UTF-8", "CP1252", d), SourceKind::Text},
      {"ascii", "Plain English text, nothing to do here at all.", SourceKind::Bytes},
  };
}

const std::vector<StoredScheme>& Schemes() {
  static const std::vector<StoredScheme> schemes = {{"Twice", "wk wk"}, {"Back", "kw wi iw"}, {"Dos", "aw"}};
  return schemes;
}

DetectOptions Options(bool accurate) {
  DetectOptions o;
  o.accurate = accurate;
  o.precision = accurate ? 7 : 5;
  o.totalShow = 12;
  return o;
}

// Everything a result says, as text: two results are the same when these are.
std::string Describe(const DetectResult& r) {
  std::ostringstream out;
  out.precision(17);
  out << static_cast<int>(r.verdict) << ' ' << r.found << ' ' << r.readsAsRussian << ' ' << r.stopped << '\n';
  for (const Candidate& c : r.candidates) {
    out << c.line << '|' << c.sample << '|' << c.variant << '|' << c.score << '|' << c.hasAccurate << '|'
        << c.accurate.knownShare << '|' << c.accurate.ngram << '|' << c.way.throughPage << ' '
        << static_cast<int>(c.way.page) << ' ' << c.way.steps << '|' << c.lost.guessed << ' ' << c.lost.unknown;
    for (const std::string& n : c.names) out << '|' << n;
    out << '\n';
  }
  return out.str();
}

int Rounds() {
  const char* env = std::getenv("VELTRIX_CONCURRENCY_ROUNDS");
  const int rounds = env ? std::atoi(env) : 0;
  return rounds > 0 ? rounds : 50;
}

struct Job {
  const Detector* detector;
  bool accurate;
  std::string expected;
  std::string name;
};

class ConcurrentDetections : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    for (const Source& s : Sources()) {
      auto detector = std::make_unique<Detector>(s.text, s.kind);
      for (bool accurate : {false, true}) {
        jobs_.push_back({detector.get(), accurate, Describe(detector->Run(Options(accurate), Schemes())),
                         s.name + (accurate ? " accurate" : " faithful")});
      }
      detectors_.push_back(std::move(detector));
    }
  }
  static void TearDownTestSuite() {
    jobs_.clear();
    detectors_.clear();
  }

  static std::vector<std::unique_ptr<Detector>> detectors_;
  static std::vector<Job> jobs_;
};

std::vector<std::unique_ptr<Detector>> ConcurrentDetections::detectors_;
std::vector<Job> ConcurrentDetections::jobs_;

// Each thread takes the jobs in its own order, so that in every round different texts and modes, and
// the same Detector in both modes, run side by side.
TEST_P(ConcurrentDetections, EveryResultIsTheOneAlone) {
  const int threads = GetParam();
  const int rounds = Rounds();
  ASSERT_GE(jobs_.size(), 8u);
  // Some results list lines, and some of them through more than one way.
  int listing = 0;
  for (const Job& j : jobs_) listing += j.expected.find('\n') + 1 < j.expected.size();
  EXPECT_GE(listing, 8);
  std::vector<std::vector<std::string>> wrong(static_cast<std::size_t>(threads));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([t, rounds, &wrong] {
      for (int round = 0; round < rounds; ++round) {
        const std::size_t k = (static_cast<std::size_t>(t) * 7 + static_cast<std::size_t>(round) * 3) % jobs_.size();
        const Job& job = jobs_[k];
        const std::string got = Describe(job.detector->Run(Options(job.accurate), Schemes()));
        if (got != job.expected) wrong[static_cast<std::size_t>(t)].push_back(job.name + " in round " + std::to_string(round));
      }
    });
  }
  for (std::thread& th : pool) th.join();
  for (int t = 0; t < threads; ++t)
    for (const std::string& w : wrong[static_cast<std::size_t>(t)]) ADD_FAILURE() << "thread " << t << ": " << w;
}

INSTANTIATE_TEST_SUITE_P(Threads, ConcurrentDetections, testing::Values(2, 16),
                         [](const testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

// A run stopped from another thread ends early and says so, while the runs beside it are not touched.
// Asks its run to stop when the 50th line is listed: from the run's own thread, so that no thread's
// timing decides whether the stop comes before the run's end.
class StopAtFiftyLines : public VariantList {
 public:
  explicit StopAtFiftyLines(RunControl& control) : control_(control) {}
  int Count() override { return count_; }
  void InsertAt(int, const std::string&) override {
    ++count_;
    if (++inserted_ == 50) control_.stop = true;
  }
  void DeleteAt(int) override { --count_; }

 private:
  RunControl& control_;
  std::atomic<int> count_{0};
  std::atomic<int> inserted_{0};
};

TEST(ConcurrentStop, AStopReachesOnlyItsOwnRun) {
  const Source s = Sources()[0];
  const Detector detector(s.text, s.kind);
  DetectOptions faithful = Options(false);
  faithful.precision = 0;  // nearly every chain lists: a long run
  faithful.totalShow = 5000;
  const std::string alone = Describe(detector.Run(faithful, {}));
  RunControl stopped;
  StopAtFiftyLines stopAt(stopped);
  stopped.live = &stopAt;
  std::string beside;
  std::thread other([&] { beside = Describe(detector.Run(faithful, {})); });
  const DetectResult cut = detector.Run(faithful, {}, stopped);
  other.join();
  EXPECT_TRUE(cut.stopped);
  EXPECT_GE(cut.found, 50);
  EXPECT_EQ(beside, alone);
  EXPECT_LT(cut.candidates.size(), static_cast<std::size_t>(std::count(alone.begin(), alone.end(), '\n') - 1));
}

}  // namespace
