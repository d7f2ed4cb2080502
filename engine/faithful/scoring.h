// Probe words, sample, word lists and the score of a candidate.
#pragma once

#include <string>

constexpr int kMaxProbeWords = 5;
constexpr int kSampleSize = 500;

// Upper-case Windows-1251 word lists ("СО,ЖЕ,..."), filled by InitDetectionTables.
extern std::string g_dictWords2, g_dictWords3, g_dictWords4;
extern bool g_isSeparator[256];
extern float g_thresholds[10];

// Probe words: raw source bytes plus a zero, in order of occurrence.
extern unsigned char g_probe2[kMaxProbeWords][3], g_probe3[kMaxProbeWords][4], g_probe4[kMaxProbeWords][5];
extern int g_nProbe2, g_nProbe3, g_nProbe4;
extern unsigned char g_sample[kSampleSize];

// Takes probe words and the sample from a source of `length` bytes (text[length] is zero).
void PrepareSample(const unsigned char* text, int length);
// In place up to the terminating zero: 0xE0..0xFF become 0x20 lower.
void UpperCaseCyrillic(unsigned char* text);
// Score of three hit percentages with the current probe counts.
double ScoreOf(int p4, int p3, int p2);
// The precision test with g_nPrecision (clamped to 0..9).
bool PassesThreshold(int p4, int p3, int p2);
// The same with an explicit "Precision" (clamped to 0..9).
bool PassesThresholdAt(int precision, int p4, int p3, int p2);
// Precision as the threshold table uses it: below 0 reads as 0, above 9 as 9.
int ClampPrecision(int precision);
