#include "engine/smart_exact.h"

#include "engine/smart_symbols.h"
#include "engine/smart_word_forms.h"
#include "engine/smart_word_frequency.h"

namespace {

constexpr bool IsLetter(unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }
constexpr bool IsUpper(unsigned char b) { return (b >= 0xC0 && b <= 0xDF) || b == 0xA8; }
bool IsJunk(unsigned char b) { return b >= 0x80 && g_highSymbol[b - 0x80] == kSymJunk; }

// Does the letter run that ends before `at` (or starts after it, `step` -1 or +1) lean on a byte that
// Russian text never has there: a byte that is no letter nor mark, or a mark with a letter on its far
// side (marks stand between words, not inside them)?
bool LeansOnJunk(const unsigned char* run, int length, int at, int step) {
  if (at < 0 || at >= length) return false;
  if (IsJunk(run[at])) return true;
  const int far = at + step;
  return far >= 0 && far < length && IsLetter(run[far]);
}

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

// Known letters of a run whose one or two signs next to letters stand for ё (see ScoreWords); 0 when
// the run reads as no known word so.
double KnownWithLostYo(const unsigned char* run, int length, bool sentenceStart, bool mostlySmall,
                       const int* preimages) {
  constexpr int kMaxLostYo = 2;
  unsigned char word[kSmartTextMaxBytes];
  int signs = 0, letters = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char b = run[i];
    if (IsLetter(b)) {
      if (preimages[b] > 1) return 0;
      word[i] = b;
      ++letters;
      continue;
    }
    const bool nextToLetter = (i > 0 && IsLetter(run[i - 1])) || (i + 1 < length && IsLetter(run[i + 1]));
    if (!nextToLetter || ++signs > kMaxLostYo) return 0;
    const bool capitals = (i > 0 && IsUpper(run[i - 1])) && (i + 1 >= length || IsUpper(run[i + 1]));
    word[i] = capitals ? 0xA8 : 0xB8;
  }
  if (signs == 0 || letters == 0) return 0;
  return length * WordWeight(word, length, sentenceStart, mostlySmall);
}

}  // namespace

double KnownShare(const SmartSample& sample, const unsigned char table[128]) {
  return ScoreWords(sample, table).known;
}

WordScores ScoreWords(const SmartSample& sample, const unsigned char table[128]) {
  WordScores scores;
  if (sample.wordBytes == 0) return scores;
  // Distinct bytes of a real text are distinct characters, so a repair never writes one letter for
  // two different bytes of the sample: a word with such a letter is not known.
  int preimages[256] = {};
  for (uint8_t b : sample.highBytes) ++preimages[table[b - 0x80]];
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
  double known = 0, frequency = 0;
  int segments = 0;
  const double rare = RareWordLogFrequency();
  for (const SourceWord& w : sample.words) {
    const unsigned char* run = out + w.begin;
    bool firstInRun = true;
    double runKnown = 0, runFrequency = 0;
    int runSegments = 0;
    for (int i = 0; i < w.length;) {
      if (!IsLetter(run[i])) { ++i; continue; }
      int j = i;
      while (j < w.length && IsLetter(run[j])) ++j;
      const bool touchesJunk = LeansOnJunk(run, w.length, i - 1, -1) || LeansOnJunk(run, w.length, j, +1);
      bool merged = false;
      for (int k = i; k < j; ++k) merged = merged || preimages[run[k]] > 1;
      const double weight =
          touchesJunk || merged ? 0 : WordWeight(run + i, j - i, w.sentenceStart && firstInRun, mostlySmall);
      runKnown += (j - i) * weight;
      runFrequency += weight > 0 ? WordLogFrequency(run + i, j - i) : rare;
      ++runSegments;
      firstInRun = false;
      i = j;
    }
    // This system's ISO 8859-5 keeps ё at other bytes than the published page, so a repair of text
    // that passed through it shows ё as some other sign: a word that is known with ё in such a place
    // counts as known.
    const double yoKnown = KnownWithLostYo(run, w.length, w.sentenceStart, mostlySmall, preimages);
    if (yoKnown > runKnown) {
      runKnown = yoKnown;
      runFrequency = rare;
      runSegments = 1;
    }
    known += runKnown;
    frequency += runFrequency;
    segments += runSegments;
  }
  scores.known = known / sample.wordBytes;
  scores.frequency = segments ? frequency / segments : rare;
  return scores;
}
