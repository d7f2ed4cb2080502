// The cheap stage of the accurate detection: the stored schemes and every chain of the search, each
// scored by the letter-pair model over the sample's pair histogram; the best distinct ones go on.
//
// Two families of chains are searched: the chains of this system's own 22 tables, as the faithful
// search generates them, and chains of one to four of the published-table filters, which move every
// byte as the code pages themselves do (what a text really meets when it is read wrongly).
#pragma once

#include <pthread.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/pages/filters.h"
#include "engine/accurate/sample.h"
#include "engine/run_control.h"

constexpr int kSearchChainCount = 211408;

struct AccurateCandidate {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int count = 0;
  int order = 0;        // stored schemes first, then the chains in the order the search meets them
  std::string variant;  // a scheme's stored variant string; empty for a chain until it is listed
  double pairScore = 0;
  // Set by the exact stage: the share of known letters, the mean log frequency of the words, and the
  // pair score with all non-letters as one symbol.
  double known = 0;
  double frequency = 0;
  double letterPairs = 0;
};

// A chain of byte-table filters (filter ids, the first applied first).
struct SearchChain {
  int ids[4];
  int depth;
};
// The chains of the faithful search in the order it meets them.
const std::vector<SearchChain>& SearchChains();
// Every chain the accurate detection scores, in its order: those of SearchChains() of one to three
// filters (the first ones of that list), then the chains of the published-table filters.
const std::vector<SearchChain>& AccurateChains();
// Position (0..211407) of a chain of `depth` filters among the chains of the faithful search.
int SearchOrderIndex(const int* ids, int depth);
// Does `test` hold for some chain of filter ids that the search may score and that writes
// `wanted[i].second` for byte `wanted[i].first`, for some i? Every chain of one family up to the
// family's depth is tried, also those its rules leave out (a superset of AccurateChains()), so that a
// false answer speaks for every chain the search meets. Stops at the first that holds.
bool AnySearchChainWriting(const std::vector<std::pair<unsigned char, unsigned char>>& wanted,
                           const std::function<bool(const int* ids, int depth)>& test);
// The 128-entry table (bytes 0x80..0xFF) of a byte-table filter of either family.
const unsigned char* HighTableOf(int id);
// The table of a chain of byte tables for the bytes 0x80..0xFF (entry k replaces 0x80 + k).
void ComposeHigh(unsigned char out[128], const int* ids, int count);
// What ComposeHigh's table writes for the byte `b` (0x80..0xFF), without making the whole table.
unsigned char ComposedByte(const int* ids, int count, unsigned char b);
// The chain's variant string as the search writes it: each code followed by a blank.
std::string SearchVariantOf(const int* ids, int count);

// The best `keep` candidates by pair score, one per recoded text (a stored scheme, else the shortest
// chain, then the first the search meets, which also settles ties of score), best first. `schemes` come first in search order. The chains are split over the
// thread pool, with the same result for any number of threads. With a `control`, takes its progress
// from where it stands by 0.1 x kSearchChainCount over the whole search and stops when its stop is
// set, keeping what it scored. `chainScores`, when given, receives the pair score of every chain by its place in
// AccurateChains().
// Work a caller has beside a search that needs nothing of it: its tasks run over the pool in the
// search's own job, before the search's, so that the threads are not handed two jobs one after the
// other.
struct AsideWork {
  std::function<void(int)> task;
  int count = 0;
};

std::vector<AccurateCandidate> BestByPairs(const AccurateSample& sample, const std::vector<AccurateCandidate>& schemes,
                                        int keep, std::vector<float>* chainScores = nullptr,
                                        const AsideWork* aside = nullptr, RunControl* control = nullptr);

// The same selection done literally: every chain in search order, its table made by ApplyChain,
// scored by PairScore. The oracle of the fast form.
std::vector<AccurateCandidate> BestByPairsLiteral(const AccurateSample& sample,
                                               const std::vector<AccurateCandidate>& schemes, int keep);

// Makes what the search needs on its first run (the detection tables, the places of the chains) on a
// thread of its own while the caller reads its input; waits for that work when
// destroyed. Optional: a search without it makes the same on first use. Once per process: a later
// one does nothing. `untilTold`: the places of the chains, the dearest part and one that a run
// settled without a search never needs, wait for MakeChains (no, if it is never called).
class SearchWarmUp {
 public:
  explicit SearchWarmUp(bool untilTold = false);
  ~SearchWarmUp();
  SearchWarmUp(const SearchWarmUp&) = delete;
  SearchWarmUp& operator=(const SearchWarmUp&) = delete;

  // Tells the process's warm-up whether to make the places of the chains ahead (the first answer
  // counts; a warm-up that waits for none makes them anyway).
  static void MakeChains(bool wanted);

 private:
  pthread_t thread_{};
  bool started_ = false;
  bool waits_ = false;
};
