// A whole detection run on any text, in both modes, with a list kept in memory and two stored
// schemes: the run ends, lists no more lines than "Total Show" allows, and every line carries the
// marker, a sample of at most 199 bytes and a chain that parses. A run that cannot start leaves the
// list alone.
#include <cstring>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"
#include "engine/faithful/scoring.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/threads/thread_pool.h"
#include "fuzz/fuzz_support.h"

namespace {


class TwoSchemes : public SchemeSource {
 public:
  int ItemCount() override { return 3; }
  bool ItemText(int index, std::string& name) override {
    static const char* const kNames[] = {"Auto", "Koi->Win", "Twice"};
    if (index < 0 || index >= 3) return false;
    name = kNames[index];
    return true;
  }
  bool FindVariantByName(const std::string& name, std::string& variant) override {
    if (name == "Koi->Win") variant = "kw";
    else if (name == "Twice") variant = "kw wk";
    else return false;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One thread: a fuzzing process is one core, and a fault is then replayed exactly.
  static const bool ready = (SetPoolThreadCount(1), InitDetectionTables(), true);
  (void)ready;
  fuzz::Input input(data, size);
  const uint8_t options = input.Byte();
  g_bAccurateDetection = options & 1;
  g_nPrecision = (options >> 1) % 10;
  g_nTotalShow = 1 + (options >> 5) * 3;  // 1..22
  g_bWAsVe = 0;
  g_bNoSj = 0;
  const std::string text(input.Rest());
  if (text.size() > 1 << 16) return 0;

  // The engine reads the source up to a closing zero.
  std::vector<unsigned char> source(text.begin(), text.end());
  source.push_back(0);
  PrepareSample(source.data(), static_cast<int>(text.size()));
  if (!DetectionPossible()) return 0;

  MemoryVariantList list;
  TwoSchemes schemes;
  ResetRunState(&list);
  DetectionWorker(&schemes);
  g_hVariantList = nullptr;

  const std::string what = "options " + std::to_string(options) + " text " + text;
  FUZZ_CHECK(g_bRunOver.load() == 1 && g_bWorkerDone.load() == 1, what);
  FUZZ_CHECK(list.Count() <= g_nTotalShow.load(), what);
  for (const std::string& line : list.lines) {
    const size_t marker = line.find(kLineMarker);
    FUZZ_CHECK(marker != std::string::npos && marker <= static_cast<size_t>(kLineSampleBytes), what + " line " + line);
    std::string variant = VariantOfLine(line);
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    FUZZ_CHECK(ParseVariant(slots, variant, nullptr, false) >= 1, what + " line " + line);
  }
  return 0;
}
