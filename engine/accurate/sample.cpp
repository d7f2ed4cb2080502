#include "engine/accurate/sample.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/pages/filters.h"
#include "engine/threads/thread_pool.h"

namespace {
// How far back the stretch may start before its first high byte, to take in that line's start.
constexpr int kLineStartReach = 64;
// The most bytes of the pair text's budget a run of ASCII bytes takes.
constexpr int kAsciiRunBudget = 8;

}  // namespace

const unsigned char* IdentityTable() {
  static const struct Identity {
    unsigned char t[128];
    Identity() { for (int i = 0; i < 128; ++i) t[i] = static_cast<unsigned char>(0x80 + i); }
  } identity;
  return identity.t;
}

namespace {

// The bytes that occur in [begin, end): a mark per byte with no branch, a long stretch shared out
// over the pool (a detection reads up to a MiB, of which every byte is looked at).
std::array<bool, 256> BytesIn(const unsigned char* begin, const unsigned char* end) {
  constexpr std::ptrdiff_t kChunk = 64 * 1024;
  const std::ptrdiff_t n = end - begin;
  const int chunks = static_cast<int>((n + kChunk - 1) / kChunk);
  std::vector<std::array<bool, 256>> seen(std::max(chunks, 1));
  ParallelFor(chunks, [&](int c) {
    std::array<bool, 256>& mark = seen[c];
    mark.fill(false);
    const unsigned char* from = begin + c * kChunk;
    const unsigned char* to = std::min(end, from + kChunk);
    for (const unsigned char* p = from; p < to; ++p) mark[*p] = true;
  });
  std::array<bool, 256> all{};
  for (int c = 0; c < chunks; ++c)
    for (int b = 0; b < 256; ++b) all[b] = all[b] || seen[c][b];
  return all;
}

}  // namespace

void BuildAccurateSample(const unsigned char* text, int length, AccurateSample& sample) {
  sample = AccurateSample{};
  const unsigned char* firstHigh = std::find_if(text, text + length, [](unsigned char c) { return c >= 0x80; });
  if (firstHigh == text + length) return;
  sample.hasHighBytes = true;

  int begin = static_cast<int>(firstHigh - text);
  for (int reach = 0; begin > 0 && reach < kLineStartReach && text[begin - 1] != '\n'; ++reach) --begin;
  int end = std::min(length, begin + kAccurateTextBytes);
  while (end < length && end < begin + kAccurateTextMaxBytes && text[end] >= 0x80 && text[end - 1] >= 0x80) ++end;
  sample.text.assign(text + begin, text + end);

  // A run of ASCII bytes is one unit of the letter model however long it is: it takes at most
  // kAsciiRunBudget bytes of the pair text's budget, so that a paragraph of English before the
  // Russian leaves room for the Russian.
  const int size = static_cast<int>(sample.text.size());
  int pairBytes = 0;
  for (int budget = 0; pairBytes < size && budget < kPairTextBytes;) {
    if (sample.text[pairBytes] >= 0x80) {
      ++pairBytes, ++budget;
      continue;
    }
    int run = pairBytes;
    while (run < size && sample.text[run] < 0x80) ++run;
    const int cost = std::min(run - pairBytes, kAsciiRunBudget), room = kPairTextBytes - budget;
    if (cost > room) {
      pairBytes += room;
      break;
    }
    budget += cost;
    pairBytes = run;
  }
  while (pairBytes < size && sample.text[pairBytes] >= 0x80 &&
         sample.text[pairBytes - 1] >= 0x80)
    ++pairBytes;  // finish the word under way
  std::vector<uint8_t> units;
  TextUnits(sample.text.data(), pairBytes, units);
  CountUnitPairs(units, sample.pairs);
  double pairs = 0;
  for (const UnitPair& p : sample.pairs) pairs += p.count;
  sample.pairCount = std::max(1, static_cast<int>(pairs));

  bool present[128] = {};
  for (unsigned char c : sample.text)
    if (c >= 0x80) present[c - 0x80] = true;
  for (int i = 0; i < 128; ++i)
    if (present[i]) sample.highBytes.push_back(static_cast<uint8_t>(0x80 + i));
  const std::array<bool, 256> inSource = BytesIn(firstHigh, text + length);
  for (int i = 0; i < 128; ++i)
    if (inSource[0x80 + i] && !present[i]) sample.otherHighBytes.push_back(static_cast<uint8_t>(0x80 + i));

  // Words: runs of high bytes. A run starts a sentence at the text's start, or after a full stop,
  // "!" or "?" and a blank (not after an ellipsis: a small letter often follows one).
  const int n = static_cast<int>(sample.text.size());
  const unsigned char* t = sample.text.data();
  for (int i = 0; i < n && static_cast<int>(sample.words.size()) < kMaxCheckedWords;) {
    if (t[i] < 0x80) { ++i; continue; }
    int j = i;
    while (j < n && t[j] >= 0x80) ++j;
    int k = i;
    while (k > 0 && t[k - 1] < 0x80 && (t[k - 1] == ' ' || t[k - 1] < 15)) --k;
    const bool atStart = k == 0 && begin == 0;
    const bool afterStop = k >= 1 && k < i && (t[k - 1] == '.' || t[k - 1] == '!' || t[k - 1] == '?') &&
                           !(t[k - 1] == '.' && k >= 2 && t[k - 2] == '.');
    int m = i;
    while (m > 0 && t[m - 1] == ' ') --m;
    const bool midSentence = m > 0 && m < i && (t[m - 1] >= 0x80 || t[m - 1] == ',');
    sample.words.push_back({i, j - i, atStart || afterStop, midSentence});
    sample.wordBytes += j - i;
    for (int b = i; b < j; ++b) ++sample.wordByteCounts[t[b] - 0x80];
    i = j;
  }
}
