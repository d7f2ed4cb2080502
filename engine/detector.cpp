// The detection object: the source prepared once, each Run() with its own run state.
#include "engine/detector.h"

#include <algorithm>
#include <mutex>

#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "engine/prepared_source.h"
#include "engine/run_state.h"

namespace {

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

Candidate CandidateOf(const PreparedSource& source, ListedLine&& listed, const DetectOptions& options) {
  Candidate c;
  c.way = WayOfLine(listed.line, source.text);
  const std::vector<unsigned char>& stretch = source.accurate.text;
  c.lost = LostLettersOfLine(listed.line, TextWaysOf(source),
                             std::string_view(reinterpret_cast<const char*>(stretch.data()), stretch.size()));
  c.variant = TrimRight(VariantOfListedLine(listed.line));
  c.sample = TrimRight(listed.line.substr(0, std::min<std::size_t>(listed.line.size(), kLineSampleBytes)));
  const TextWays* ways = TextWaysOf(source);
  c.text = ways ? LineSampleText(*ways, listed.line, options.wAsVe, options.noSj) : PageToUtf8(CodePage::Win1251, c.sample);
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = c.variant;
  const int count = ParseVariant(slots, parsed, nullptr, false);
  for (int i = 0; i < count; ++i) c.names.emplace_back(FilterName(slots[i]));
  c.score = listed.score;
  c.hasAccurate = listed.hasAccurate;
  c.accurate = listed.accurate;
  c.line = std::move(listed.line);
  return c;
}

}  // namespace

struct Detector::Prepared {
  PreparedSource source;
  bool hasWayIn = true;
  // Whether the source reads as Russian as it stands: judged once, by the first run that asks.
  std::once_flag judged;
  bool readsAsRussian = false;
};

Detector::Detector(std::string_view source, SourceKind kind) : prepared_(std::make_unique<Prepared>()) {
  InitDetectionTables();
  Prepared& p = *prepared_;
  if (kind == SourceKind::Text) {
    p.hasWayIn = PrepareText(source, p.source);
  } else {
    // The engine reads up to a zero after the bytes.
    const std::string bytes(source.substr(0, std::min(source.size(), kByteSourceBytes)));
    PrepareBytes(reinterpret_cast<const unsigned char*>(bytes.c_str()), static_cast<int>(bytes.size()), p.source);
  }
}

Detector::~Detector() = default;
Detector::Detector(Detector&&) noexcept = default;
Detector& Detector::operator=(Detector&&) noexcept = default;

bool Detector::HasWayIn() const { return prepared_->hasWayIn; }

const TextWays* Detector::Ways() const { return TextWaysOf(prepared_->source); }

bool Detector::CanSearch(bool accurate) const { return DetectionPossible(prepared_->source, accurate); }

const unsigned char* Detector::LineSample(const WayIn& way) const {
  const PreparedSource& source = prepared_->source;
  if (way.throughPage && way.page != CodePage::Win1251)
    for (const WayReading& reading : source.others)
      if (reading.page == way.page) return reading.lineSample;
  return source.probe.sample;
}

DetectResult Detector::Run(const DetectOptions& options, std::span<const StoredScheme> schemes) const {
  RunControl control;
  return Run(options, schemes, control);
}

DetectResult Detector::Run(const DetectOptions& options, std::span<const StoredScheme> schemes,
                           RunControl& control) const {
  DetectResult result;
  Prepared& p = *prepared_;
  // A text with no way in is still searched through Windows-1251, the characters it lacks kept
  // aside: a misreading of UTF-8 ("uw") may repair it.
  RunState run(options, control);
  SpanSchemes stored(schemes);
  RunDetection(p.source, run, &stored);
  result.stopped = control.Stopped();
  result.found = run.found;
  result.verdict = run.verdict;
  control.progress.store(0.0);
  std::call_once(p.judged, [&p] { p.readsAsRussian = ReadsAsRussian(p.source); });
  result.readsAsRussian = p.readsAsRussian;
  result.candidates.reserve(run.lines.size());
  for (ListedLine& line : run.lines) result.candidates.push_back(CandidateOf(p.source, std::move(line), options));
  return result;
}
