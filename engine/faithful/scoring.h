// Probe words, sample, word lists and the score of a candidate.
#pragma once

#include <string>

constexpr int kMaxProbeWords = 5;
constexpr int kSampleSize = 500;
// A list line shows this many bytes of the recoded sample; recoded into a window of one more (the zero).
constexpr int kLineSampleBytes = 199;
constexpr int kWindowBytes = kLineSampleBytes + 1;

// Upper-case Windows-1251 word lists ("СО,ЖЕ,..."), filled by InitDetectionTables and only read after.
extern std::string g_dictWords2, g_dictWords3, g_dictWords4;
extern bool g_isSeparator[256];
extern float g_thresholds[10];

// Fills the filter algebra, the thresholds, the separator set and the word lists, once (thread-safe);
// later calls return at once.
void InitDetectionTables();

// What the dictionary scoring takes from a source: up to five probe words of each length (raw source
// bytes plus a zero, in order of occurrence) and the sample the lines are recoded from.
struct ProbeSample {
  unsigned char probe2[kMaxProbeWords][3] = {}, probe3[kMaxProbeWords][4] = {}, probe4[kMaxProbeWords][5] = {};
  int n2 = 0, n3 = 0, n4 = 0;
  unsigned char sample[kSampleSize] = {};

  bool HasProbeWords() const { return n2 + n3 + n4 > 0; }
};

// Takes probe words and the sample from a source of `length` bytes (text[length] is zero).
void PrepareProbeSample(const unsigned char* text, int length, ProbeSample& out);
// In place up to the terminating zero: 0xE0..0xFF become 0x20 lower.
void UpperCaseCyrillic(unsigned char* text);
// Score of three hit percentages with the probe counts of `probe`.
double ScoreOf(const ProbeSample& probe, int p4, int p3, int p2);
// The precision test at a "Precision" (clamped to 0..9).
bool PassesThreshold(const ProbeSample& probe, int precision, int p4, int p3, int p2);
// Precision as the threshold table uses it: below 0 reads as 0, above 9 as 9.
int ClampPrecision(int precision);
// The faithful score of a chain (any filters ApplyChain knows) over every probe word; 0 for an empty
// chain (a line of a misreading undone by characters).
double ChainScore(const ProbeSample& probe, const int* slots, int count);
