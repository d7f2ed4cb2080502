// What the accurate detection takes from a source: a stretch of the text, its letter pairs and its
// words, read once when the source is prepared and only read during a run.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/accurate/ngram.h"

// The stretch scored: from the line of the first byte of 0x80 or above, this many bytes (the run of
// such bytes under way at the end is finished). Longer sources cost no more than this.
constexpr int kAccurateTextBytes = 1536;
constexpr int kAccurateTextMaxBytes = kAccurateTextBytes + 64;  // with the unfinished run
// The letter-pair model reads the first this many bytes of the stretch, a run of ASCII bytes (one
// unit of the model) counted as a few: enough to rank the repair among the few dozen the dictionary
// then checks.
constexpr int kPairTextBytes = 512;
// At most this many words (runs of bytes of 0x80 or above) are checked against the dictionary.
constexpr int kMaxCheckedWords = 256;

struct SourceWord {
  int begin = 0;             // offset in AccurateSample::text
  int length = 0;
  bool sentenceStart = false;  // at the text's start or after "." "!" "?" and a blank
  bool midSentence = false;    // right after another word or a comma on the same line (and blanks)
};

struct AccurateSample {
  bool hasHighBytes = false;     // any byte of 0x80 or above in the whole source
  std::vector<unsigned char> text;
  std::vector<UnitPair> pairs;   // the unit pairs of the first kPairTextBytes of `text` (see there)
  int pairCount = 1;             // how many pairs `pairs` counts (at least 1: it divides)
  std::vector<uint8_t> highBytes;  // the distinct bytes of 0x80 or above in `text`, ascending
  // The distinct bytes of 0x80 or above of the whole source that `text` lacks, ascending: readings
  // that differ only there are told apart, so that the one that moves them as the pages do can win.
  std::vector<uint8_t> otherHighBytes;
  std::vector<SourceWord> words;
  int wordBytes = 0;             // bytes in `words`: every one could be a letter
  int wordByteCounts[128] = {};  // how often each byte of 0x80 or above occurs in `words`
};

// Fills `sample` from a source of `length` bytes.
void BuildAccurateSample(const unsigned char* text, int length, AccurateSample& sample);
// The table that leaves every byte as it is: the text as it stands.
const unsigned char* IdentityTable();
