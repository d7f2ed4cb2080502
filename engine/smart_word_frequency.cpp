#include "engine/smart_word_frequency.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace {

struct WordCount {
  const char* word;
  long count;
};

#include "engine/model/word_frequency.inc"

// A word not in the list stands as if seen this many times.
constexpr double kUnlistedCount = 1.0;

const std::unordered_map<std::string, float>& Frequencies() {
  static const std::unordered_map<std::string, float> table = [] {
    std::unordered_map<std::string, float> t;
    t.reserve(std::size(kWordFrequencies));
    for (const WordCount& w : kWordFrequencies)
      t.emplace(w.word, static_cast<float>(std::log(static_cast<double>(w.count) / kWordFrequencyTotal)));
    return t;
  }();
  return table;
}

}  // namespace

double RareWordLogFrequency() { return std::log(kUnlistedCount / kWordFrequencyTotal); }

double WordLogFrequency(const unsigned char* word, int length) {
  static const double unlisted = RareWordLogFrequency();
  std::string key(static_cast<std::size_t>(length), '\0');
  for (int i = 0; i < length; ++i) {
    unsigned char c = word[i];
    if (c >= 0xC0 && c <= 0xDF) c += 0x20;
    if (c == 0xA8 || c == 0xB8) c = 0xE5;
    key[static_cast<std::size_t>(i)] = static_cast<char>(c);
  }
  const auto& table = Frequencies();
  const auto it = table.find(key);
  return it == table.end() ? unlisted : it->second;
}
