// The detection object over the engine's run. Each Run() prepares the source, resets the run state,
// runs the worker and takes its list; the run state still lives in process globals here, so one
// mutex lets one run at a time in the process (runs of other threads wait for it).
#include "engine/detector.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/accurate/accurate_detection.h"
#include "engine/faithful/detection.h"
#include "engine/faithful/scoring.h"
#include "engine/faithful/word_lists.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"
#include "engine/recode/ways_in.h"
#include "engine/accurate/ways_in_run.h"

namespace {

std::mutex g_runMutex;  // the run state below is the process's

constexpr std::size_t kByteSourceBytes = kTextSampleBytes;  // a byte source is read this far

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The scheme list as the window's combo box holds it: "Auto", then the schemes by name; a name
// stands for the first scheme of that name.
class SpanSchemes : public SchemeSource {
 public:
  explicit SpanSchemes(std::span<const StoredScheme> schemes) : schemes_(schemes) {}
  int ItemCount() override { return static_cast<int>(schemes_.size()) + 1; }
  bool ItemText(int index, std::string& name) override {
    if (index < 1 || index > static_cast<int>(schemes_.size())) return false;
    name = schemes_[static_cast<std::size_t>(index - 1)].name;
    return true;
  }
  bool FindVariantByName(const std::string& name, std::string& variant) override {
    for (const StoredScheme& s : schemes_) {
      if (s.name == name) {
        variant = s.variant;
        return true;
      }
    }
    return false;
  }

 private:
  std::span<const StoredScheme> schemes_;
};

// The run's list, passed on to the caller's live list as it changes.
class RunList : public MemoryVariantList {
 public:
  explicit RunList(VariantList* live) : live_(live) {}
  void InsertAt(int index, const std::string& line) override {
    MemoryVariantList::InsertAt(index, line);
    if (live_) live_->InsertAt(index, line);
  }
  void DeleteAt(int index) override {
    MemoryVariantList::DeleteAt(index);
    if (live_) live_->DeleteAt(index);
  }

 private:
  VariantList* live_;
};

// Carries the caller's stop request and "Total Show" to the run, and the run's progress back, while
// the worker runs on this thread.
class ControlBridge {
 public:
  explicit ControlBridge(RunControl& control) : control_(control), thread_([this] { Loop(); }) {}
  ~ControlBridge() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
    Pass();
  }

 private:
  void Pass() {
    if (control_.stop.load()) g_bRunOver = 1;
    const int limit = control_.totalShow.load();
    if (limit >= 0) g_nTotalShow = limit;
    control_.progress.store(g_dProgress.load());
    control_.found.store(g_nFound.load());
  }
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      Pass();
      wake_.wait_for(lock, std::chrono::milliseconds(10));
    }
  }

  RunControl& control_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// The faithful score of a listed chain over the probe words.
double FaithfulScoreOf(const std::string& variant) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = variant;
  int lengthChanging = 0;
  const int count = ParseVariant(slots, parsed, &lengthChanging, false);
  if (count <= 0) return 0;
  auto hits = [&](const unsigned char* word, int m) {
    unsigned char window[5];
    ApplyChain(window, word, count, slots, m + 1, false);
    UpperCaseCyrillic(window);
    return IsListedWord(window, m);
  };
  int h2 = 0, h3 = 0, h4 = 0;
  for (int r = 0; r < g_nProbe2; ++r) h2 += hits(g_probe2[r], 2);
  for (int r = 0; r < g_nProbe3; ++r) h3 += hits(g_probe3[r], 3);
  for (int r = 0; r < g_nProbe4; ++r) h4 += hits(g_probe4[r], 4);
  auto percent = [](int h, int n) { return n > 0 ? 100 * h / n : 0; };
  return ScoreOf(percent(h4, g_nProbe4), percent(h3, g_nProbe3), percent(h2, g_nProbe2));
}

Candidate CandidateOf(const std::string& line, bool accurate) {
  Candidate c;
  c.line = line;
  c.way = WayOfLine(line);
  c.lost = LostLettersOfLine(line);
  c.variant = TrimRight(VariantOfListedLine(line));
  c.sample = TrimRight(line.substr(0, std::min<std::size_t>(line.size(), kLineSampleBytes)));
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = c.variant;
  const int count = ParseVariant(slots, parsed, nullptr, false);
  for (int i = 0; i < count; ++i) c.names.emplace_back(FilterName(slots[i]));
  c.score = FaithfulScoreOf(c.variant);
  if (accurate) c.hasAccurate = AccurateScoresOf(VariantOfLine(line), c.accurate);
  return c;
}

}  // namespace

struct Detector::Prepared {
  std::string source;  // bytes (a zero follows them) or UTF-8
  SourceKind kind = SourceKind::Bytes;
  bool hasWayIn = true;
  TextWays ways;
  // What the accessors give, taken from the process's prepared source once.
  mutable std::once_flag taken;
  mutable bool possible[2] = {false, false};  // faithful, accurate
  mutable unsigned char sample[kSampleSize] = {};
  mutable std::vector<std::pair<CodePage, std::vector<unsigned char>>> waySamples;

  void Take() const {
    std::call_once(taken, [this] {
      std::lock_guard<std::mutex> lock(g_runMutex);
      for (int accurate = 0; accurate < 2; ++accurate) {
        g_bAccurateDetection = accurate;  // a text source is prepared as the mode reads it
        Prepare();
        possible[accurate] = DetectionPossible();
      }
      std::copy(g_sample, g_sample + kSampleSize, sample);
      for (const WayReading& reading : PreparedOtherWays())
        waySamples.emplace_back(reading.page, std::vector<unsigned char>(reading.lineSample, reading.lineSample + kSampleSize));
    });
  }

  // Makes this source the prepared one of the process (under g_runMutex). False: no way in.
  bool Prepare() const {
    if (kind == SourceKind::Text) return PrepareTextSource(source);
    PrepareByteSource(reinterpret_cast<const unsigned char*>(source.c_str()), static_cast<int>(source.size()));
    return true;
  }
};

Detector::Detector(std::string_view source, SourceKind kind) : prepared_(std::make_unique<Prepared>()) {
  InitDetectionTables();
  Prepared& p = *prepared_;
  p.kind = kind;
  if (kind == SourceKind::Text) {
    std::size_t n = std::min(source.size(), kTextSampleBytes);
    while (n > 0 && n < source.size() && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80) --n;
    p.source.assign(source.substr(0, n));
    p.ways = FindWaysIn(p.source);
    std::lock_guard<std::mutex> lock(g_runMutex);
    p.hasWayIn = p.Prepare();
  } else {
    p.source.assign(source.substr(0, std::min(source.size(), kByteSourceBytes)));
  }
}

Detector::~Detector() = default;
Detector::Detector(Detector&&) noexcept = default;
Detector& Detector::operator=(Detector&&) noexcept = default;

bool Detector::HasWayIn() const { return prepared_->hasWayIn; }

const TextWays* Detector::Ways() const { return prepared_->kind == SourceKind::Text ? &prepared_->ways : nullptr; }

bool Detector::CanSearch(bool accurate) const {
  prepared_->Take();
  return prepared_->possible[accurate ? 1 : 0];
}

const unsigned char* Detector::LineSample(const WayIn& way) const {
  prepared_->Take();
  if (way.throughPage && way.page != CodePage::Win1251)
    for (const auto& [page, bytes] : prepared_->waySamples)
      if (page == way.page) return bytes.data();
  return prepared_->sample;
}

DetectResult Detector::Run(const DetectOptions& options, std::span<const StoredScheme> schemes) const {
  RunControl control;
  return Run(options, schemes, control);
}

DetectResult Detector::Run(const DetectOptions& options, std::span<const StoredScheme> schemes,
                           RunControl& control) const {
  DetectResult result;
  // A text with no way in is still searched through Windows-1251, the characters it lacks kept
  // aside: a misreading of UTF-8 ("uw") may repair it.
  std::lock_guard<std::mutex> lock(g_runMutex);
  g_bAccurateDetection = options.accurate ? 1 : 0;
  prepared_->Prepare();
  g_nPrecision = ClampPrecision(options.precision);
  g_nTotalShow = control.totalShow.load() >= 0 ? control.totalShow.load() : options.totalShow;
  g_bNoSj = options.noSj;
  g_bWAsVe = options.wAsVe;
  RunList list(control.live);
  if (DetectionPossible() && !control.stop.load()) {
    ResetRunState(&list);
    {
      ControlBridge bridge(control);
      SpanSchemes stored(schemes);
      DetectionWorker(&stored);
    }
    g_hVariantList = nullptr;
  } else {
    ResetRunState(nullptr);
    g_bRunOver = 1;
    g_bWorkerDone = 1;
  }
  result.stopped = control.stop.load();
  result.found = g_nFound.load();
  control.found.store(result.found);
  control.progress.store(0.0);
  for (const std::string& line : list.lines) result.candidates.push_back(CandidateOf(line, options.accurate));
  result.verdict = LastRunVerdict();
  result.readsAsRussian = SourceReadsAsRussian();
  return result;
}
