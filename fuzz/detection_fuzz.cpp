// A whole detection run on any text, in both modes, with two stored schemes: the run ends, lists no
// more lines than "Total Show" allows (and finds at least as many), and every line carries the
// marker, a sample of at most 199 bytes and a chain that parses, whose filters it names.
#include <cstring>
#include <string>
#include <vector>

#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "engine/threads/thread_pool.h"
#include "fuzz/fuzz_support.h"

namespace {

const StoredScheme kTwoSchemes[] = {{"Koi->Win", "kw"}, {"Twice", "kw wk"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One thread: a fuzzing process is one core, and a fault is then replayed exactly.
  static const bool ready = (SetPoolThreadCount(1), true);
  (void)ready;
  fuzz::Input input(data, size);
  const uint8_t options = input.Byte();
  DetectOptions o;
  o.accurate = (options & 1) != 0;
  o.precision = (options >> 1) % 10;
  o.totalShow = 1 + (options >> 5) * 3;  // 1..22
  const std::string text(input.Rest());
  if (text.size() > 1 << 16) return 0;

  const Detector detector(text, SourceKind::Bytes);
  if (!detector.CanSearch(o.accurate)) return 0;
  const DetectResult result = detector.Run(o, kTwoSchemes);

  const std::string what = "options " + std::to_string(options) + " text " + text;
  FUZZ_CHECK(!result.stopped, what);
  FUZZ_CHECK(result.candidates.size() <= static_cast<size_t>(o.totalShow), what);
  FUZZ_CHECK(result.found >= static_cast<int>(result.candidates.size()), what);
  for (const Candidate& c : result.candidates) {
    const std::string& line = c.line;
    const size_t marker = line.find(kLineMarker);
    FUZZ_CHECK(marker != std::string::npos && marker <= static_cast<size_t>(kLineSampleBytes), what + " line " + line);
    FUZZ_CHECK(c.sample.size() <= static_cast<size_t>(kLineSampleBytes), what + " line " + line);
    std::string variant = c.variant;
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    const int count = ParseVariant(slots, variant, nullptr, false);
    FUZZ_CHECK(count >= 1, what + " line " + line);
    FUZZ_CHECK(c.names.size() == static_cast<size_t>(count), what + " line " + line);
  }
  return 0;
}
