#include "output/batch_file.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "engine/faithful/detection.h"
#include "engine/recode/recode_text.h"
#include "engine/recode/ways_in.h"
#include "platform/file_io.h"

namespace {

// What the detection reads of a source: its start (the probe words and the scored stretch come from
// there), so that a large file costs no more than its first MiB.
constexpr size_t kDetectionBytes = size_t{1} << 20;
// How much of the start the binary test looks at, and the share of odd control bytes it allows.
constexpr size_t kBinaryProbeBytes = 8192;
constexpr size_t kMostControlPerTen = 1;


// The length of `text` without a UTF-8 sequence cut off at its end.
size_t WholeSequences(std::string_view text) {
  size_t n = text.size();
  size_t back = 0;
  while (back < 4 && back < n && (static_cast<unsigned char>(text[n - 1 - back]) & 0xC0) == 0x80) ++back;
  if (back < n) {
    const auto lead = static_cast<unsigned char>(text[n - 1 - back]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > back + 1) return n - 1 - back;
  }
  return n;
}

struct Judged {
  RunVerdict verdict = RunVerdict::Hopeless;
  bool readsAsRussian = false;
  int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string chainNames;
  WayIn way{true, CodePage::Win1251};
};

// The detection over the file's start, as the window's Auto does it.
Judged Judge(std::string_view source, bool asText, const BatchJob& job, BatchStop& stop) {
  Judged judged;
  const std::string_view head =
      asText ? source.substr(0, WholeSequences(source.substr(0, kDetectionBytes))) : source.substr(0, kDetectionBytes);
  const Detector detector(head, asText ? SourceKind::Text : SourceKind::Bytes);
  if (!detector.HasWayIn()) {
    judged.verdict = RunVerdict::NothingToRepair;
    return judged;
  }
  RunControl control;
  DetectResult result;
  {
    const BatchStop::Watch watch(stop, control);
    result = detector.Run(job.detection, job.schemes, control);
  }
  judged.verdict = result.verdict;
  judged.readsAsRussian = result.readsAsRussian;
  if (judged.verdict == RunVerdict::Repaired && !job.detection.accurate && judged.readsAsRussian)
    judged.verdict = RunVerdict::CorrectAsItStands;  // the faithful list never weighs the text as it stands
  if (judged.verdict != RunVerdict::Repaired) return judged;
  // The first line that stands for a variant, read as the window reads a selected line.
  for (const Candidate& line : result.candidates) {
    std::string names = line.variant;
    int parsed[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    int lengthChanging = 0;
    const int count = ParseVariant(parsed, names, &lengthChanging, false);
    if (count == 0 && WayTagOf(line.way).empty()) continue;
    std::copy(std::begin(parsed), std::end(parsed), judged.chain);
    judged.chainNames = names;
    if (asText && line.way.throughPage) judged.way = line.way;
    return judged;
  }
  judged.verdict = RunVerdict::Hopeless;  // a run that listed no repair
  return judged;
}

BatchFileResult Outcome(BatchFate fate, BatchReason reason) {
  BatchFileResult r;
  r.fate = fate;
  r.reason = reason;
  return r;
}

}  // namespace

void BatchStop::Request() {
  requested_ = true;
  const std::lock_guard<std::mutex> lock(mutex_);
  for (RunControl* control : running_) control->stop = true;
}

BatchStop::Watch::Watch(BatchStop& stop, RunControl& control) : stop_(stop), control_(control) {
  const std::lock_guard<std::mutex> lock(stop_.mutex_);
  stop_.running_.push_back(&control_);
  if (stop_.requested_) control_.stop = true;
}

BatchStop::Watch::~Watch() {
  const std::lock_guard<std::mutex> lock(stop_.mutex_);
  std::erase(stop_.running_, &control_);
}

bool LooksUtf16Text(std::string_view bytes) {
  if (bytes.size() >= 2) {
    const auto a = static_cast<unsigned char>(bytes[0]), b = static_cast<unsigned char>(bytes[1]);
    if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) return true;
  }
  // Mostly Latin or Cyrillic UTF-16: one byte of each pair is zero (or the page's few high bytes).
  const size_t n = std::min(bytes.size(), kBinaryProbeBytes) & ~size_t{1};
  if (n < 8) return false;
  size_t zeroEven = 0, zeroOdd = 0;
  for (size_t i = 0; i < n; i += 2) {
    zeroEven += bytes[i] == 0;
    zeroOdd += bytes[i + 1] == 0;
  }
  const size_t pairs = n / 2;
  const size_t most = std::max(zeroEven, zeroOdd), least = std::min(zeroEven, zeroOdd);
  return most * 10 >= pairs * 6 && least * 20 <= pairs;
}

bool LooksBinary(std::string_view bytes) {
  const std::string_view probe = bytes.substr(0, kBinaryProbeBytes);
  size_t odd = 0;
  for (const char ch : probe) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) return true;
    const bool textControl = c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0x1B || c == 0x1A;
    if ((c < 0x20 && !textControl) || c == 0x7F) ++odd;
  }
  return odd * 10 > probe.size() * kMostControlPerTen;
}

BatchFileResult ConvertBatchFile(const std::string& path, const BatchJob& job, BatchStop& stop) {
  try {
    const MappedFile file(path);
    if (!file.ok()) {
      BatchFileResult r = Outcome(BatchFate::Failed, file.error() == ENOMEM ? BatchReason::NoMemory : BatchReason::CannotOpen);
      r.error = file.error();
      return r;
    }
    const std::string_view source = file.bytes();
    if (source.empty()) return Outcome(BatchFate::Skipped, BatchReason::Empty);
    // A scheme chosen for every file recodes every byte, as asked; Auto judges, and no repair of
    // text fits binary data.
    if (job.automatic && LooksUtf16Text(source)) return Outcome(BatchFate::Skipped, BatchReason::Utf16);
    if (job.automatic && LooksBinary(source)) return Outcome(BatchFate::Skipped, BatchReason::NotText);
    if (stop.Requested()) return Outcome(BatchFate::Skipped, BatchReason::Stopped);

    const bool asText = IsUtf8TextSource(source);
    BatchFileResult r = Outcome(BatchFate::Converted, BatchReason::Recoded);
    int chain[kChainSlots];
    std::copy(std::begin(job.chain), std::end(job.chain), chain);
    WayIn way{true, CodePage::Win1251};
    if (job.automatic) {
      const Judged judged = Judge(source, asText, job, stop);
      if (stop.Requested()) return Outcome(BatchFate::Skipped, BatchReason::Stopped);
      switch (judged.verdict) {
        case RunVerdict::Repaired:
          std::copy(std::begin(judged.chain), std::end(judged.chain), chain);
          way = judged.way;
          r.reason = BatchReason::Repaired;
          r.chainNames = judged.chainNames;
          break;
        case RunVerdict::Hopeless: return Outcome(BatchFate::LeftAlone, BatchReason::Hopeless);
        case RunVerdict::NothingToRepair: return Outcome(BatchFate::LeftAlone, BatchReason::NothingToRepair);
        case RunVerdict::CorrectAsItStands: {
          // Its characters stay; written only where the output encoding asks for another form of
          // them. Bytes are taken as Windows-1251 only when they read as Russian in it.
          if (!asText && !judged.readsAsRussian) return Outcome(BatchFate::LeftAlone, BatchReason::Correct);
          EncodedOutput out = EncodeOutput(source, asText, asText, job.encoding);
          if (!out.unfit.empty() || out.bytes == source) return Outcome(BatchFate::LeftAlone, BatchReason::Correct);
          r.reason = BatchReason::ReEncoded;
          r.bytes = std::move(out.bytes);
          return r;
        }
      }
    }

    std::string result;
    bool resultIsUtf8 = false;
    if (asText) {
      // Characters: through the way in, the ones no page holds given back at their places.
      const TextWays ways = FindWaysIn(source);
      const std::string variant = TextVariantOf(chain);
      WholeText whole = RecodeTextThrough(ways, way, variant, job.wAsVe, job.noSj);
      if (!whole.ok) whole = RecodeTextThrough(ways, WayIn{true, CodePage::Win1251}, variant, job.wAsVe, job.noSj);
      result = std::move(whole.utf8);
      resultIsUtf8 = true;
    } else {
      // A chain cut short by a failed allocation is written as far as it got.
      result = RecodeText(source, chain, job.wAsVe, job.noSj).text;
      resultIsUtf8 = ChainWritesUtf8(chain);
    }
    EncodedOutput out = EncodeOutput(result, resultIsUtf8, asText, job.encoding);
    r.bytes = std::move(out.bytes);
    r.unfit = std::move(out.unfit);
    return r;
  } catch (const std::bad_alloc&) {
    return Outcome(BatchFate::Failed, BatchReason::NoMemory);
  }
}
