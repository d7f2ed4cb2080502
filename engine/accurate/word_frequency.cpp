#include "engine/accurate/word_frequency.h"

#include <cmath>
#include <cstdint>

#include "engine/accurate/word_frequency_table.h"

namespace {

struct WordCount {
  const char* word;
  long count;
};

// The words and counts themselves are in the generated table; kWordFrequencyTotal is used here.
#include "engine/model/word_frequency.inc"

// A word not in the list stands as if seen this many times.
constexpr double kUnlistedCount = 1.0;

// Small letters, ё as е: how the list writes its words; a byte at a time from a table.
struct FoldTable {
  unsigned char byte[256];
  constexpr FoldTable() : byte() {
    for (int c = 0; c < 256; ++c) byte[c] = static_cast<unsigned char>(c);
    for (int c = 0xC0; c <= 0xDF; ++c) byte[c] = static_cast<unsigned char>(c + 0x20);
    byte[0xA8] = byte[0xB8] = 0xE5;
  }
};
constexpr FoldTable kFold;

}  // namespace

double RareWordLogFrequency() { return std::log(kUnlistedCount / kWordFrequencyTotal); }

double WordLogFrequency(const unsigned char* word, int length) {
  static const double unlisted = RareWordLogFrequency();
  if (length <= 0) length = 0;
  std::uint32_t h = kWordHashStart;
  for (int i = 0; i < length; ++i) h = WordHashStep(h, kFold.byte[word[i]]);
  for (std::uint32_t slot = h & (kWordFrequencySlots - 1);; slot = (slot + 1) & (kWordFrequencySlots - 1)) {
    const int e = g_wordFrequencySlot[slot];
    if (e == 0) return unlisted;
    const std::uint32_t at = g_wordFrequencyAt[e - 1];
    if (g_wordFrequencyAt[e] - at != static_cast<std::uint32_t>(length)) continue;
    const char* listed = g_wordFrequencyText + at;
    int i = 0;
    while (i < length && static_cast<unsigned char>(listed[i]) == kFold.byte[word[i]]) ++i;
    if (i == length) return g_wordLogFrequency[e - 1];
  }
}
