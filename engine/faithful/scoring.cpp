// Probe words and sample of a source, the score of a candidate and the precision test.
#include "engine/faithful/scoring.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/faithful/word_lists.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/filters.h"

std::string g_dictWords2, g_dictWords3, g_dictWords4;
bool g_isSeparator[256];
float g_thresholds[10];

namespace {

constexpr int kSampleTextBytes = kSampleSize - 1;  // 499 bytes of text and a zero
constexpr int kSampleMinBytes = 200;               // padded with blanks up to this length
constexpr int kLongRun = 5;                        // a run this long is no probe word

// Score weights per probe word and squared percentage, single precision as the original constants.
constexpr float kWeight4 = 0.0001f;
constexpr float kWeight3 = 0.00004f;
constexpr float kWeight2 = 0.00002f;

// Cuts the text at 499 bytes, so the zero lands at index 499 at the latest, the last byte of the
// sample. `available` must not be negative, since it becomes an unsigned copy size.
void CopySample(unsigned char* sample, const unsigned char* from, int available) {
  const int n = available < kSampleTextBytes ? available : kSampleTextBytes;
  std::memcpy(sample, from, static_cast<std::size_t>(n));
  sample[n] = 0;
}

// All separators are below 0x80, so a high byte counts as part of a word whatever the source
// encoding.
void FillSeparators() {
  for (bool& s : g_isSeparator) s = false;
  for (int c : {10, 13, 32, 58, 59, 61, 63, 64, 96}) g_isSeparator[c] = true;
  for (int c = 33; c <= 47; ++c) g_isSeparator[c] = true;
  for (int c = 91; c <= 94; ++c) g_isSeparator[c] = true;
  for (int c = 123; c <= 126; ++c) g_isSeparator[c] = true;
}

// Each entry is the fraction of the best reachable score that a candidate needs. Entry 0 is zero,
// so at precision 0 every chain passes.
void FillThresholds() {
  constexpr float kThresholds[10] = {0.0f, 0.015f, 0.025f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f};
  for (int i = 0; i < 10; ++i) g_thresholds[i] = kThresholds[i];
}

// Integer division cuts the fraction off: 1 hit of 3 words gives 33. No words gives 0 and avoids a
// division by zero.
int Percent(int hits, int words) { return words > 0 ? 100 * hits / words : 0; }

}  // namespace

void InitDetectionTables() {
  // Every process calls this before its first detection, some more than once and from several
  // threads at once: the work is done once, and the others wait for it.
  static const bool ready = [] {
    InitFilterAlgebra();
    FillThresholds();
    FillSeparators();
    LoadWordLists();
    return true;
  }();
  (void)ready;
}

// Bytes 0xC0..0xDF are already upper case and stay. So does 0xB8, which lies outside the folded
// range.
void UpperCaseCyrillic(unsigned char* text) {
  for (; *text; ++text) {
    if (*text >= 0xE0) *text = static_cast<unsigned char>(*text - 0x20);
  }
}

// Walks the text once. A candidate is a run of high bytes that starts at the beginning or after a
// separator, and it is kept when it is 2 to 4 bytes long and ends at a separator or the end of the
// text.
void PrepareProbeSample(const unsigned char* text, int length, ProbeSample& out) {
  out = ProbeSample{};
  unsigned char* const sample = out.sample;
  std::vector<std::string> taken[5];  // folded words already taken, per length
  int* counts[5] = {nullptr, nullptr, &out.n2, &out.n3, &out.n4};
  unsigned char* slots[5] = {nullptr, nullptr, &out.probe2[0][0], &out.probe3[0][0], &out.probe4[0][0]};

  int pos = 0;
  bool wordMayStart = true, sampleTaken = false;
  while (pos < length) {
    const unsigned char c = text[pos];
    int step = 1;
    if (c >= 0x80 && !g_isSeparator[c] && wordMayStart) {
      if (!sampleTaken) {
        // The sample starts at the first candidate run, even if that run turns out to be no probe
        // word.
        CopySample(sample, text + pos, length - pos);
        sampleTaken = true;
      }
      int n = 0;
      bool endsAtSeparator = false;
      for (;;) {
        if (pos + n >= length || g_isSeparator[text[pos + n]]) {
          endsAtSeparator = true;
          break;
        }
        if (text[pos + n] < 0x80) break;
        if (++n == kLongRun) break;
      }
      // Skips the run and the byte that ended it, which the loop has already looked at.
      step = n + 1;
      if (n >= 2 && n <= 4 && endsAtSeparator) {
        unsigned char folded[5] = {};
        std::memcpy(folded, text + pos, static_cast<std::size_t>(n));
        UpperCaseCyrillic(folded);
        const std::string key(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(n));
        std::vector<std::string>& keys = taken[n];
        bool known = false;
        // Words that differ only by 0x20 in bytes from 0xE0 up count as one, so a repeated word
        // can't fill the slots.
        for (const std::string& k : keys) known = known || k == key;
        if (!known && *counts[n] < kMaxProbeWords) {
          // Slots are n + 1 bytes apart: the second three-byte word starts at offset 4.
          unsigned char* word = slots[n] + *counts[n] * (n + 1);
          // The raw bytes are stored, not the folded ones, because the chains must be applied to
          // the source as it was.
          std::memcpy(word, text + pos, static_cast<std::size_t>(n));
          word[n] = 0;
          ++*counts[n];
          keys.push_back(key);
        }
      } else if (n == kLongRun) {
        // A run cut off at five bytes has no end byte to skip. The rest of it can't start a word,
        // as wordMayStart stays false until a separator comes.
        step = kLongRun;
      }
      wordMayStart = endsAtSeparator;
    } else {
      wordMayStart = g_isSeparator[c];
    }
    pos += step;
    if (out.n2 == kMaxProbeWords && out.n3 == kMaxProbeWords && out.n4 == kMaxProbeWords) break;
  }
  // Without probe words the sample is taken again from the start of the text, over any sample
  // taken in the loop.
  if (!out.HasProbeWords()) CopySample(sample, text, length > 0 ? length : 0);
  std::size_t n = std::strlen(reinterpret_cast<const char*>(sample));
  if (n < kSampleMinBytes) {
    std::memset(sample + n, ' ', kSampleMinBytes - n);
    sample[kSampleMinBytes] = 0;
  }
}

// At 100 percent a four-letter word adds 1, a three-letter word 0.4 and a two-letter word 0.2.
// Squaring makes partial hits count for less: 60 percent earns 0.36 of the full weight.
double ScoreOf(const ProbeSample& probe, int p4, int p3, int p2) {
  return static_cast<double>(kWeight4) * probe.n4 * p4 * p4 + static_cast<double>(kWeight3) * probe.n3 * p3 * p3 +
         static_cast<double>(kWeight2) * probe.n2 * p2 * p2;
}

int ClampPrecision(int precision) { return precision < 0 ? 0 : precision > 9 ? 9 : precision; }

// `best` is the score with every word hit. With five four-letter words and 3 hits the score is
// 0.0001 * 5 * 60 * 60 = 1.8: enough at precision 8 (0.3 * 5 = 1.5), too little at 9 (0.4 * 5 =
// 2). Without probe words both sides are 0 and the test passes.
bool PassesThreshold(const ProbeSample& probe, int precision, int p4, int p3, int p2) {
  const double best = probe.n4 + 0.4 * probe.n3 + 0.2 * probe.n2;
  return ScoreOf(probe, p4, p3, p2) >= static_cast<double>(g_thresholds[ClampPrecision(precision)]) * best;
}

double ChainScore(const ProbeSample& probe, const int* slots, int count) {
  if (count <= 0) return 0;  // no chain: nothing of the search scored it
  auto hit = [&](const unsigned char* word, int m) {
    unsigned char window[5];
    // The length m + 1 takes in the word's zero, which UpperCaseCyrillic needs to stop.
    ApplyChain(window, word, count, slots, m + 1, false, 0, 0);
    UpperCaseCyrillic(window);
    return IsListedWord(window, m);
  };
  int h2 = 0, h3 = 0, h4 = 0;
  for (int r = 0; r < probe.n2; ++r) h2 += hit(probe.probe2[r], 2);
  for (int r = 0; r < probe.n3; ++r) h3 += hit(probe.probe3[r], 3);
  for (int r = 0; r < probe.n4; ++r) h4 += hit(probe.probe4[r], 4);
  return ScoreOf(probe, Percent(h4, probe.n4), Percent(h3, probe.n3), Percent(h2, probe.n2));
}
