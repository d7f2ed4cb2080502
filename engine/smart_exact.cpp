#include "engine/smart_exact.h"

#include "engine/smart_symbols.h"
#include "engine/smart_word_forms.h"

namespace {

constexpr bool IsLetter(unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }
constexpr bool IsUpper(unsigned char b) { return (b >= 0xC0 && b <= 0xDF) || b == 0xA8; }
bool IsJunk(unsigned char b) { return b >= 0x80 && g_highSymbol[b - 0x80] == kSymJunk; }

// Capitals may outnumber small letters this much before capitals stop looking like shouting.
constexpr int kSmallLettersPerCapital = 2;

double WordWeight(const unsigned char* w, int n, bool sentenceStart, bool mostlySmall) {
  int upper = 0;
  for (int i = 0; i < n; ++i) upper += IsUpper(w[i]);
  const bool small = upper == 0;
  const bool capitalFirst = upper == 1 && IsUpper(w[0]);
  const bool capitals = upper == n && n >= 2;
  if (!small && !capitalFirst && !capitals) return 0;  // a capital inside the word
  const int classes = WordFormClasses(w, n);
  if (classes & kFormCommon) {
    if (small && sentenceStart) return kWrongCaseWeight;
    if (capitals && mostlySmall) return kWrongCaseWeight;
    return kRightCaseWeight;
  }
  if (classes & kFormName) return small ? kWrongCaseWeight : kRightCaseWeight;
  if (classes & kFormAbbreviation) return capitals ? kRightCaseWeight : kWrongCaseWeight;
  return 0;
}

}  // namespace

double KnownShare(const SmartSample& sample, const unsigned char table[128]) {
  if (sample.wordBytes == 0) return 0;
  // The recoded words, and whether the candidate writes mostly small letters.
  unsigned char out[kSmartTextMaxBytes];
  int small = 0, capitals = 0;
  for (const SourceWord& w : sample.words) {
    for (int i = 0; i < w.length; ++i) {
      const unsigned char b = table[sample.text[w.begin + i] - 0x80];
      out[w.begin + i] = b;
      if (IsLetter(b)) (IsUpper(b) ? capitals : small) += 1;
    }
  }
  const bool mostlySmall = small >= kSmallLettersPerCapital * capitals;
  double known = 0;
  for (const SourceWord& w : sample.words) {
    const unsigned char* run = out + w.begin;
    bool firstInRun = true;
    for (int i = 0; i < w.length;) {
      if (!IsLetter(run[i])) { ++i; continue; }
      int j = i;
      while (j < w.length && IsLetter(run[j])) ++j;
      const bool touchesJunk = (i > 0 && IsJunk(run[i - 1])) || (j < w.length && IsJunk(run[j]));
      if (!touchesJunk)
        known += (j - i) * WordWeight(run + i, j - i, w.sentenceStart && firstInRun, mostlySmall);
      firstInRun = false;
      i = j;
    }
  }
  return known / sample.wordBytes;
}
