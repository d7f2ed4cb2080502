// The process's one prepared source and its run, for the programs that have not moved to the
// detection object: the old free functions and globals, each a thin form of its counterpart over
// a PreparedSource, a RunState and a RunControl that live here. Nothing of the engine's own reads
// them; only one such run may go on at a time (any number of Detector runs may go on beside it).
#include <ctime>
#include <mutex>

#include "engine/accurate/accurate_detection.h"
#include "engine/accurate/rank.h"
#include "engine/accurate/ways_in_run.h"
#include "engine/faithful/detection.h"
#include "engine/faithful/literal_search.h"
#include "engine/prepared_source.h"
#include "engine/run_state.h"

namespace {

struct ProcessRun {
  PreparedSource source;
  std::atomic<int> readsAsRussian{-1};  // -1 until judged for the source prepared last
  std::mutex mutex;                     // guards what follows: read by other threads after a run
  bool ran = false;                     // a run since the source was prepared
  RunVerdict verdict = RunVerdict::NothingToRepair;
  std::vector<ListedLine> lines;        // the last run's list
  RankWeights weights;
};

ProcessRun g_process;
// No run at start-up: stopped; "Total Show" 20.
RunControl g_control{true, 0.0, 0, 20, nullptr};

void Prepared() {
  g_process.readsAsRussian.store(-1);
  std::lock_guard<std::mutex> lock(g_process.mutex);
  g_process.ran = false;
}

DetectOptions ProcessOptions() {
  DetectOptions o;
  o.precision = g_nPrecision.load();
  o.totalShow = g_nTotalShow.load();
  o.accurate = g_bAccurateDetection.load() != 0;
  o.noSj = g_bNoSj.load();
  o.wAsVe = g_bWAsVe.load();
  std::lock_guard<std::mutex> lock(g_process.mutex);
  o.weights = g_process.weights;
  return o;
}

template <typename Detect>
int RunWorker(Detect&& detect) {
  g_tRunStart = std::time(nullptr);
  {
    RunState run(ProcessOptions(), g_control);
    detect(run);
    std::lock_guard<std::mutex> lock(g_process.mutex);
    g_process.ran = true;
    g_process.verdict = run.verdict;
    g_process.lines = std::move(run.lines);
  }
  g_dProgress = 0.0;
  g_bRunOver = true;
  g_bWorkerDone = 1;  // the very last act: the window may go on once it sees this
  return 0;
}

}  // namespace

std::atomic<bool>& g_bRunOver = g_control.stop;
std::atomic<double>& g_dProgress = g_control.progress;
std::atomic<int>& g_nFound = g_control.found;
std::atomic<int>& g_nTotalShow = g_control.totalShow;
VariantList*& g_hVariantList = g_control.live;
std::atomic<int> g_nPrecision{7};
std::atomic<int> g_bNoSj{0};
std::atomic<int> g_bWAsVe{0};
std::atomic<std::time_t> g_tRunStart{0};
std::atomic<int> g_bWorkerDone{1};
std::atomic<int> g_bAccurateDetection{1};

unsigned char (&g_probe2)[kMaxProbeWords][3] = g_process.source.probe.probe2;
unsigned char (&g_probe3)[kMaxProbeWords][4] = g_process.source.probe.probe3;
unsigned char (&g_probe4)[kMaxProbeWords][5] = g_process.source.probe.probe4;
int& g_nProbe2 = g_process.source.probe.n2;
int& g_nProbe3 = g_process.source.probe.n3;
int& g_nProbe4 = g_process.source.probe.n4;
unsigned char (&g_sample)[kSampleSize] = g_process.source.probe.sample;

void PrepareSample(const unsigned char* text, int length) {
  PrepareBytes(text, length, g_process.source);
  Prepared();
}

bool PrepareTextSource(std::string_view utf8) {
  const bool hasWay = PrepareText(utf8, g_process.source);
  Prepared();
  return hasWay;
}

void PrepareByteSource(const unsigned char* text, int length) { PrepareSample(text, length); }

const TextWays* PreparedTextWays() { return TextWaysOf(g_process.source); }

const std::vector<WayReading>& PreparedOtherWays() { return g_process.source.others; }

bool DetectionPossible() { return DetectionPossible(g_process.source, g_bAccurateDetection.load() != 0); }

bool SourceReadsAsRussian() {
  int known = g_process.readsAsRussian.load();
  if (known < 0) {
    known = ReadsAsRussian(g_process.source) ? 1 : 0;
    g_process.readsAsRussian.store(known);
  }
  return known == 1;
}

double ScoreOf(int p4, int p3, int p2) { return ScoreOf(g_process.source.probe, p4, p3, p2); }

bool PassesThreshold(int p4, int p3, int p2) {
  return PassesThreshold(g_process.source.probe, g_nPrecision.load(), p4, p3, p2);
}

void ApplyChain(unsigned char* window, const unsigned char* source, int n, const int slots[kChainSlots], int len,
                bool blankControls) {
  ApplyChain(window, source, n, slots, len, blankControls, g_bWAsVe.load(), g_bNoSj.load());
}

WayIn WayOfLine(const std::string& line) { return WayOfLine(line, g_process.source.text); }

LostLetters LostLettersOfLine(const std::string& line) {
  const std::vector<unsigned char>& stretch = g_process.source.accurate.text;
  return LostLettersOfLine(line, PreparedTextWays(),
                           std::string_view(reinterpret_cast<const char*>(stretch.data()), stretch.size()));
}

WholeText RecodeTextThrough(const TextWays& text, WayIn way, const std::string& variant) {
  return RecodeTextThrough(text, way, variant, g_bWAsVe.load(), g_bNoSj.load());
}

WholeText RecodeTextThroughLine(const TextWays& text, const std::string& line) {
  return RecodeTextThrough(text, WayOfLine(line), VariantOfListedLine(line));
}

std::string RecodeBytesThrough(std::string_view bytes, const std::string& variant) {
  return RecodeBytesThrough(bytes, variant, g_bWAsVe.load(), g_bNoSj.load());
}

void SetRankWeights(RankWeights weights) {
  std::lock_guard<std::mutex> lock(g_process.mutex);
  g_process.weights = weights;
}

void ResetRunState(VariantList* list) {
  g_hVariantList = list;
  g_nFound = 0;
  g_dProgress = 0.0;
  g_bWorkerDone = 0;
  g_bRunOver = false;
}

int DetectionWorker(SchemeSource* schemes) {
  return RunWorker([schemes](RunState& run) { RunDetection(g_process.source, run, schemes); });
}

int LiteralDetectionWorker(SchemeSource* schemes) {
  return RunWorker([schemes](RunState& run) {
    LiteralDetection(g_process.source.probe, run, schemes);
    run.verdict = FaithfulVerdict(g_process.source, run.found);
  });
}

RunVerdict LastRunVerdict() {
  {
    std::lock_guard<std::mutex> lock(g_process.mutex);
    if (g_process.ran) return g_process.verdict;
  }
  // No run since the source was prepared.
  if (g_bAccurateDetection.load()) return VerdictAsItStands(g_process.source);
  return FaithfulVerdict(g_process.source, g_nFound.load());
}

bool AccurateScoresOf(const std::string& variant, AccurateScores& out) {
  std::lock_guard<std::mutex> lock(g_process.mutex);
  for (const ListedLine& l : g_process.lines) {
    if (l.hasAccurate && VariantOfLine(l.line) == variant) {
      out = l.accurate;
      return true;
    }
  }
  return false;
}
