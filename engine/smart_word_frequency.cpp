#include "engine/smart_word_frequency.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

namespace {

struct WordCount {
  const char* word;
  long count;
};

#include "engine/model/word_frequency.inc"

// A word not in the list stands as if seen this many times.
constexpr double kUnlistedCount = 1.0;

// The listed words in an open-addressing table over the compiled-in strings: made once without a node
// or a string per word, and looked up without building a key string.
constexpr std::size_t kSlots = 16384;  // a power of two, well above twice the words
static_assert(std::size(kWordFrequencies) * 2 <= kSlots, "the frequency table needs more slots");

constexpr std::uint32_t Hash(std::string_view key) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

struct FrequencyTable {
  std::uint16_t entry[kSlots] = {};  // 1 + index into kWordFrequencies, 0 for an empty slot
  std::unique_ptr<float[]> logFrequency = std::make_unique<float[]>(std::size(kWordFrequencies));
  std::unique_ptr<std::uint16_t[]> length = std::make_unique<std::uint16_t[]>(std::size(kWordFrequencies));

  FrequencyTable() {
    for (std::size_t i = 0; i < std::size(kWordFrequencies); ++i) {
      const WordCount& w = kWordFrequencies[i];
      const std::string_view word(w.word);
      std::size_t slot = Find(word);
      if (entry[slot]) continue;  // a word listed twice keeps its first count
      entry[slot] = static_cast<std::uint16_t>(i + 1);
      length[i] = static_cast<std::uint16_t>(word.size());
      logFrequency[i] = static_cast<float>(std::log(static_cast<double>(w.count) / kWordFrequencyTotal));
    }
  }
  // The slot holding `key`, or the empty slot where it would go.
  std::size_t Find(std::string_view key) const {
    for (std::size_t slot = Hash(key) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
      const int e = entry[slot];
      if (e == 0) return slot;
      const std::size_t i = static_cast<std::size_t>(e - 1);
      if (length[i] == key.size() && std::memcmp(kWordFrequencies[i].word, key.data(), key.size()) == 0) return slot;
    }
  }
};

static_assert(std::size(kWordFrequencies) < 65535, "entries are 16-bit");

const FrequencyTable& Frequencies() {
  static const std::unique_ptr<FrequencyTable> table = std::make_unique<FrequencyTable>();
  return *table;
}

// Longer words are folded into a string of their own.
constexpr int kFoldBuffer = 64;

}  // namespace

double RareWordLogFrequency() { return std::log(kUnlistedCount / kWordFrequencyTotal); }

double WordLogFrequency(const unsigned char* word, int length) {
  static const double unlisted = RareWordLogFrequency();
  if (length <= 0) length = 0;
  char buffer[kFoldBuffer];
  std::unique_ptr<char[]> heap;
  char* key = buffer;
  if (length > kFoldBuffer) {
    heap = std::make_unique<char[]>(static_cast<std::size_t>(length));
    key = heap.get();
  }
  for (int i = 0; i < length; ++i) {
    unsigned char c = word[i];
    if (c >= 0xC0 && c <= 0xDF) c += 0x20;
    if (c == 0xA8 || c == 0xB8) c = 0xE5;
    key[i] = static_cast<char>(c);
  }
  const FrequencyTable& table = Frequencies();
  const int e = table.entry[table.Find(std::string_view(key, static_cast<std::size_t>(length)))];
  return e == 0 ? unlisted : table.logFrequency[e - 1];
}
