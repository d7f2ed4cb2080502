#include "engine/accurate/exact.h"

#include <vector>

#include "engine/accurate/symbols.h"
#include "engine/accurate/word_forms.h"
#include "engine/accurate/word_frequency.h"

namespace {

constexpr bool IsLetter(unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; }
constexpr bool IsUpper(unsigned char b) { return (b >= 0xC0 && b <= 0xDF) || b == 0xA8; }
bool IsJunk(unsigned char b) { return b >= 0x80 && g_highSymbol[b - 0x80] == kSymJunk; }
// ‚ ‘ ’ ‹ ›: Russian text quotes with « » and „ “; a single quote glued to a word is more often a
// letter read wrongly.
bool IsSingleQuote(unsigned char b) { return b == 0x82 || b == 0x8B || b == 0x91 || b == 0x92 || b == 0x9B; }

// Does the letter run that ends before `at` (or starts after it, `step` -1 or +1) lean on a byte that
// Russian text never has there: a byte that is no letter nor mark, a single quote, or a mark with a
// letter on its far side (marks stand between words, not inside them)?
bool LeansOnJunk(const unsigned char* run, int length, int at, int step) {
  if (at < 0 || at >= length) return false;
  if (IsJunk(run[at]) || IsSingleQuote(run[at])) return true;
  const int far = at + step;
  return far >= 0 && far < length && IsLetter(run[far]);
}

// The kind of typographic mark a byte of the candidate is (kSymQuote, kSymDash, kSymMark), or 0 (also
// for a byte the candidate writes for two bytes of the sample).
int MarkKind(unsigned char b, const int* preimages) {
  if (b < 0x80 || preimages[b] > 1) return 0;
  const int kind = g_highSymbol[b - 0x80];
  return IsTypographicSymbol(kind) ? kind : 0;
}

// Capitals may outnumber small letters this much before capitals stop looking like shouting.
constexpr int kSmallLettersPerCapital = 2;

// `upper`: how many of the n letters are capitals.
double WordWeight(const unsigned char* w, int n, int upper, bool sentenceStart, bool mostlySmall, bool midSentence) {
  const bool small = upper == 0;
  const bool capitalFirst = upper == 1 && IsUpper(w[0]);
  const bool capitals = upper == n && n >= 2;
  if (!small && !capitalFirst && !capitals) return 0;  // a capital inside the word
  const int classes = WordFormClasses(w, n);
  if (classes & kFormCommon) {
    // A small letter where a sentence starts, or a capital in the middle of one (unless the word is a
    // name too): a slip texts make now and then, and what a broken capital looks like.
    if (small && sentenceStart) return kCaseSlipWeight;
    if (capitalFirst && midSentence && !(classes & kFormName) && (n >= 2 || mostlySmall)) return kCaseSlipWeight;
    if (capitals && mostlySmall) return kWrongCaseWeight;
    return kRightCaseWeight;
  }
  if (classes & kFormName) return small ? kWrongCaseWeight : kRightCaseWeight;
  if (classes & kFormAbbreviation) return capitals ? kRightCaseWeight : kWrongCaseWeight;
  return 0;
}

}  // namespace

double KnownShare(const AccurateSample& sample, const unsigned char table[128]) {
  return ScoreWords(sample, table).known;
}

namespace {

// A question ScoreWordsOf may answer before it has looked up every word: is the share of known
// letters at most `bound`? Each word adds from nothing to its own bytes to the known letters, so
// the words looked up so far may settle it; `margin` (in letters) keeps the rounding of the sums
// out of it, the words all being looked up where the answer is that close.
struct AtMost {
  double bound = 0;
  int answer = -1;  // -1 not settled early, 0 no, 1 yes
};
constexpr double kAtMostMargin = 1e-6;

WordScores ScoreWordsOf(const AccurateSample& sample, const unsigned char table[128], std::vector<double>* perWord,
                        AtMost* atMost);

}  // namespace

WordScores ScoreWords(const AccurateSample& sample, const unsigned char table[128], std::vector<double>* perWord) {
  return ScoreWordsOf(sample, table, perWord, nullptr);
}

bool KnownShareAtMost(const AccurateSample& sample, const unsigned char table[128], double bound) {
  AtMost question{bound};
  const WordScores scores = ScoreWordsOf(sample, table, nullptr, &question);
  return question.answer >= 0 ? question.answer == 1 : scores.known <= bound;
}

namespace {

WordScores ScoreWordsOf(const AccurateSample& sample, const unsigned char table[128], std::vector<double>* perWord,
                        AtMost* atMost) {
  WordScores scores;
  if (perWord) perWord->assign(sample.words.size(), 0.0);
  if (sample.wordBytes == 0) return scores;
  // Distinct bytes of a real text are distinct characters, so a repair never writes one letter for
  // two different bytes of the sample: a word with such a letter is not known.
  int preimages[256] = {};
  for (uint8_t b : sample.highBytes) ++preimages[table[b - 0x80]];
  // What each byte of the sample becomes, by the byte it is: letter, capital, merged with another.
  constexpr uint8_t kLetter = 1, kUpper = 2, kMerged = 4;
  uint8_t kind[128] = {};
  int small = 0, capitals = 0;  // the candidate's letters in the words, small and capital
  for (uint8_t b : sample.highBytes) {
    const unsigned char out = table[b - 0x80];
    if (!IsLetter(out)) continue;
    kind[b - 0x80] = kLetter | (IsUpper(out) ? kUpper : 0) | (preimages[out] > 1 ? kMerged : 0);
    (IsUpper(out) ? capitals : small) += sample.wordByteCounts[b - 0x80];
  }
  const bool mostlySmall = small >= kSmallLettersPerCapital * capitals;
  // The recoded words, and for each its letters, capitals and whether it has a merged letter.
  const int words = static_cast<int>(sample.words.size());
  unsigned char out[kAccurateTextMaxBytes];
  int letterCount[kMaxCheckedWords], upperCount[kMaxCheckedWords];
  bool anyMerged[kMaxCheckedWords];
  for (int k = 0; k < words; ++k) {
    const SourceWord& w = sample.words[k];
    const unsigned char* from = sample.text.data() + w.begin;
    unsigned char* to = out + w.begin;
    int letters = 0, upper = 0, merged = 0;
    for (int i = 0; i < w.length; ++i) {
      const int at = from[i] - 0x80;
      to[i] = table[at];
      const uint8_t f = kind[at];
      letters += f & kLetter;
      upper += (f >> 1) & 1;
      merged |= f & kMerged;
    }
    letterCount[k] = letters;
    upperCount[k] = upper;
    anyMerged[k] = merged != 0;
  }
  // Words of capitals next to each other are a heading or a name in capitals, not shouting.
  auto inCapitals = [&](int k) { return letterCount[k] > 0 && upperCount[k] == letterCount[k]; };
  double known = 0, frequency = 0;
  int segments = 0;
  int bytesLeft = sample.wordBytes;  // of the words not yet looked up
  const double rare = RareWordLogFrequency();
  for (int k = 0; k < words; ++k) {
    const SourceWord& w = sample.words[k];
    const bool headingHere = inCapitals(k) && ((k > 0 && inCapitals(k - 1)) || (k + 1 < words && inCapitals(k + 1)));
    const bool mostlySmallHere = mostlySmall && !headingHere;
    const unsigned char* run = out + w.begin;
    double runKnown = 0, runFrequency = 0;
    int runSegments = 0;
    // A byte alone glued to ASCII letters or digits is no word, whatever a table makes of it
    // ("Зreport.pdfИ": quotes read as letters).
    const auto asciiWordByte = [](unsigned char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const bool gluedLetter = w.length == 1 &&
                             ((w.begin > 0 && asciiWordByte(sample.text[w.begin - 1])) ||
                              (w.begin + 1 < static_cast<int>(sample.text.size()) && asciiWordByte(sample.text[w.begin + 1])));
    if (gluedLetter) {
      runFrequency += rare;
      runSegments = 1;
    } else if (letterCount[k] == w.length) {
      // All letters, most words: one run, leaning on nothing.
      const double weight = anyMerged[k] ? 0
                                         : WordWeight(run, w.length, upperCount[k], w.sentenceStart, mostlySmallHere,
                                                      w.midSentence);
      runKnown += w.length * weight;
      runFrequency += weight > 0 ? WordLogFrequency(run, w.length) : rare;
      runSegments = 1;
    } else {
      bool firstInRun = true;
      // A dash alone between words (" — ") reads as well as a known word: a reading that shows a
      // letter there instead ("Hurd С это") is no better. (Marks on the edges of words get no such
      // credit: noise has too many of them.)
      const bool dashAlone = w.length == 1 && MarkKind(run[0], preimages) == kSymDash;
      if (dashAlone) runKnown += 1;
      for (int i = 0; i < w.length && !dashAlone;) {
        if (!IsLetter(run[i])) {
          ++i;
          continue;
        }
        int j = i;
        while (j < w.length && IsLetter(run[j])) ++j;
        const bool touchesJunk = LeansOnJunk(run, w.length, i - 1, -1) || LeansOnJunk(run, w.length, j, +1);
        bool merged = false;
        int upper = 0;
        for (int m = i; m < j; ++m) {
          merged = merged || preimages[run[m]] > 1;
          upper += IsUpper(run[m]);
        }
        const double weight =
            touchesJunk || merged ? 0
                                  : WordWeight(run + i, j - i, upper, w.sentenceStart && firstInRun, mostlySmallHere,
                                               w.midSentence && firstInRun);
        runKnown += (j - i) * weight;
        runFrequency += weight > 0 ? WordLogFrequency(run + i, j - i) : rare;
        ++runSegments;
        firstInRun = false;
        i = j;
      }
    }
    if (perWord) (*perWord)[k] = runKnown;
    known += runKnown;
    frequency += runFrequency;
    segments += runSegments;
    if (atMost) {
      bytesLeft -= w.length;
      const double most = atMost->bound * sample.wordBytes;
      if (known > most + kAtMostMargin || known + bytesLeft < most - kAtMostMargin) {
        atMost->answer = known > most ? 0 : 1;
        return scores;
      }
    }
  }
  scores.known = known / sample.wordBytes;
  scores.frequency = segments ? frequency / segments : rare;
  return scores;
}

}  // namespace
