// Probe words and sample of a source, the score of a candidate and the precision test.
#include "engine/faithful/scoring.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/accurate/accurate_detection.h"

std::string g_dictWords2, g_dictWords3, g_dictWords4;
bool g_isSeparator[256];
float g_thresholds[10];

unsigned char g_probe2[kMaxProbeWords][3], g_probe3[kMaxProbeWords][4], g_probe4[kMaxProbeWords][5];
int g_nProbe2 = 0, g_nProbe3 = 0, g_nProbe4 = 0;
unsigned char g_sample[kSampleSize];

namespace {

constexpr int kSampleTextBytes = kSampleSize - 1;  // 499 bytes of text and a zero
constexpr int kSampleMinBytes = 200;               // padded with blanks up to this length
constexpr int kLongRun = 5;                        // a run this long is no probe word

// Score weights per probe word and squared percentage, single precision as the original constants.
constexpr float kWeight4 = 0.0001f;
constexpr float kWeight3 = 0.00004f;
constexpr float kWeight2 = 0.00002f;

void CopySample(const unsigned char* from, int available) {
  const int n = available < kSampleTextBytes ? available : kSampleTextBytes;
  std::memcpy(g_sample, from, static_cast<std::size_t>(n));
  g_sample[n] = 0;
}

}  // namespace

void UpperCaseCyrillic(unsigned char* text) {
  for (; *text; ++text) {
    if (*text >= 0xE0) *text = static_cast<unsigned char>(*text - 0x20);
  }
}

void PrepareSample(const unsigned char* text, int length) {
  g_nProbe2 = g_nProbe3 = g_nProbe4 = 0;
  std::memset(g_sample, 0, sizeof g_sample);
  std::vector<std::string> taken[5];  // folded words already taken, per length
  int* counts[5] = {nullptr, nullptr, &g_nProbe2, &g_nProbe3, &g_nProbe4};
  unsigned char* slots[5] = {nullptr, nullptr, &g_probe2[0][0], &g_probe3[0][0], &g_probe4[0][0]};

  int pos = 0;
  bool wordMayStart = true, sampleTaken = false;
  while (pos < length) {
    const unsigned char c = text[pos];
    int step = 1;
    if (c >= 0x80 && !g_isSeparator[c] && wordMayStart) {
      if (!sampleTaken) {
        CopySample(text + pos, length - pos);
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
      step = n + 1;
      if (n >= 2 && n <= 4 && endsAtSeparator) {
        unsigned char folded[5] = {};
        std::memcpy(folded, text + pos, static_cast<std::size_t>(n));
        UpperCaseCyrillic(folded);
        const std::string key(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(n));
        std::vector<std::string>& keys = taken[n];
        bool known = false;
        for (const std::string& k : keys) known = known || k == key;
        if (!known && *counts[n] < kMaxProbeWords) {
          unsigned char* word = slots[n] + *counts[n] * (n + 1);
          std::memcpy(word, text + pos, static_cast<std::size_t>(n));
          word[n] = 0;
          ++*counts[n];
          keys.push_back(key);
        }
      } else if (n == kLongRun) {
        step = kLongRun;
      }
      wordMayStart = endsAtSeparator;
    } else {
      wordMayStart = g_isSeparator[c];
    }
    pos += step;
    if (g_nProbe2 == kMaxProbeWords && g_nProbe3 == kMaxProbeWords && g_nProbe4 == kMaxProbeWords) break;
  }
  if (g_nProbe2 == 0 && g_nProbe3 == 0 && g_nProbe4 == 0) CopySample(text, length > 0 ? length : 0);
  std::size_t n = std::strlen(reinterpret_cast<const char*>(g_sample));
  if (n < kSampleMinBytes) {
    std::memset(g_sample + n, ' ', kSampleMinBytes - n);
    g_sample[kSampleMinBytes] = 0;
  }
  PrepareAccurateSample(text, length);
}

double ScoreOf(int p4, int p3, int p2) {
  return static_cast<double>(kWeight4) * g_nProbe4 * p4 * p4 +
         static_cast<double>(kWeight3) * g_nProbe3 * p3 * p3 +
         static_cast<double>(kWeight2) * g_nProbe2 * p2 * p2;
}

int ClampPrecision(int precision) { return precision < 0 ? 0 : precision > 9 ? 9 : precision; }

bool PassesThresholdAt(int precision, int p4, int p3, int p2) {
  const double best = g_nProbe4 + 0.4 * g_nProbe3 + 0.2 * g_nProbe2;
  return ScoreOf(p4, p3, p2) >= static_cast<double>(g_thresholds[ClampPrecision(precision)]) * best;
}

bool PassesThreshold(int p4, int p3, int p2) { return PassesThresholdAt(g_nPrecision.load(), p4, p3, p2); }
