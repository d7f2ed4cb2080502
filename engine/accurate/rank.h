// Both stages of the accurate detection together: the candidates of a sample, ranked best first.
#pragma once

#include <vector>

#include "engine/accurate/accurate_scores.h"
#include "engine/accurate/sample.h"
#include "engine/accurate/search.h"

// How many of the best candidates by pair score the dictionary re-scores: a few dozen, more for a
// text of few words (within a budget of word look-ups and one of the stage's whole work, so that a
// short text costs no more than a page), and at least `totalShow` within a cap.
int ExactCandidateCount(const AccurateSample& sample, int totalShow);

// Letter pairs the model read in the sample (at least 1): the pair score per pair is pairScore / this.
int SamplePairCount(const AccurateSample& sample);


// The stored schemes and every chain of the search, scored on their letter pairs; the best `keep`
// re-scored on their words (over the thread pool); best first, each reading once: a candidate that
// differs from a better one only where that one has a capital or a sign is left out. Of readings that
// give the same letters in another case, a shorter chain with more known letters goes first, unless
// it gives capitals to a text whose ASCII shows it written in small letters; of an own and a published
// chain that differ only in signs, the published one where it shows fewer lone letters of other
// alphabets. Stops early as BestByPairs does.
// `aside`: work of the caller's that runs beside the search; `control`: the run's stop and progress
// (see BestByPairs). `weights`: the order's weights beside the share of known letters.
std::vector<AccurateCandidate> RankCandidates(const AccurateSample& sample, const std::vector<AccurateCandidate>& schemes,
                                           int keep, const RankWeights& weights = {},
                                           const AsideWork* aside = nullptr, RunControl* control = nullptr);

// Does reading `worse` differ from `better` only where `better` writes a capital letter or a sign, at a
// few of the sample's distinct bytes: a broken capital, a sign shown another way, or another capital
// that makes fewer words known (`worseKnowsFewer`)? Tables as ComposeHigh.
bool NearDuplicateReading(const AccurateSample& sample, const unsigned char better[128], const unsigned char worse[128],
                          bool worseKnowsFewer);

// NearDuplicateReading for many pairs of one sample's readings: each reading's letters at the sample's
// distinct high bytes are laid out side by side once, so that a pair is compared 16 bytes at a time.
// Keep() goes over the readings best first and keeps those that are no near duplicate of one kept
// before, comparing each only with the kept readings that can be one.
class NearDuplicates {
 public:
  // `tables[i]`: reading i's table (as ComposeHigh), `known[i]` its share of known letters; both only
  // read here, and only while this lives.
  NearDuplicates(const AccurateSample& sample, const std::vector<const unsigned char*>& tables,
                 const std::vector<double>& known);
  // NearDuplicateReading(sample, tables[better], tables[worse], worseKnowsFewer).
  bool Near(int better, int worse, bool worseKnowsFewer) const;
  // True, and reading i kept, when it is a near duplicate of no reading kept so far.
  bool Keep(int i);

 private:
  // The kept readings that may be near duplicates of reading i: with at most kNearDuplicateBytes
  // places differing, one of that many and one more blocks of places is the same in both.
  static constexpr int kBlocks = 5;
  unsigned long long BlockKey(int reading, int block) const;

  int places_ = 0;                      // the sample's distinct high bytes
  int stride_ = 0;                      // bytes per reading: those, padded to 16
  std::vector<unsigned char> letters_;  // [reading][stride_]
  std::vector<unsigned long long> small_;  // [reading][stride_ / 64 + 1]: where it writes a small letter
  const std::vector<double>* known_ = nullptr;
  // The kept readings by the key of one of their blocks: an open-addressed table of keys, each with
  // a list of kept readings threaded through `kept_` (newest first). Made once for all the readings
  // there can be, so that keeping one allocates nothing.
  struct KeptEntry {
    int reading;
    int next;  // the entry kept before it under the same key, or -1
  };
  size_t SlotOf(unsigned long long key) const;
  std::vector<unsigned long long> slotKeys_;
  std::vector<int> slotHeads_;  // -1: an empty slot
  std::vector<KeptEntry> kept_;
  std::vector<int> seen_;  // per reading: the last Keep that looked at it
  int keeps_ = 0;
};

// Is the first of `ranked` a reading the letter model alone vouches for, when the dictionary knows too
// few of its words (names, rare words)? Its score per pair must lie where real Russian text lies, and
// its score with the chain's prior must beat every other candidate and the text as it stands by a
// margin that grows with "Precision" (never at 9). `schemes` as in RankCandidates.
bool ClearBestByLetters(const AccurateSample& sample, const std::vector<AccurateCandidate>& ranked, int schemes,
                        int precision);
