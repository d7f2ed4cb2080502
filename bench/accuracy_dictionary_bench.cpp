// The two forms of the Russian dictionary side by side: the word forms expanded from hunspell-ru at
// build time (a compiled-in automaton) against libhunspell's own check, on the words of the held-out
// corpus and on the same words garbled (as the search meets them).
#include <hunspell.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/accuracy_corpus.h"
#include "bench/accuracy_garble.h"
#include "engine/accurate/word_forms.h"

namespace {

// Splits at every byte that is not a Russian letter in Windows-1251, so digits, Latin letters and
// hyphens end a word and are dropped.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string w;
  // Runs one step past the end, where a made-up blank flushes a word that closes the text.
  for (size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? text[i] : ' ';
    if (c >= 0xC0 || c == 0xA8 || c == 0xB8) { w += static_cast<char>(c); continue; }
    if (!w.empty()) out.push_back(w);
    w.clear();
  }
  return out;
}

// Takes only the letters that Words() lets through: a byte below 0xC0 other than 0xA8 is written
// as U+0451. Two bytes are enough for each letter: 0xE0 becomes U+0430, then 0xD0 0xB0.
std::string Utf8(const std::string& w) {
  std::string out;
  for (unsigned char c : w) {
    const unsigned code = c >= 0xC0 ? 0x410 + (c - 0xC0) : c == 0xA8 ? 0x401 : 0x451;
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Keeps the fastest of five passes, the one least disturbed by other load on the machine.
template <typename F>
double BestNsPerWord(const std::vector<std::string>& words, F lookup, long& hits) {
  double best = 1e18;
  for (int r = 0; r < 5; ++r) {
    long h = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // Summing the answers keeps the look-ups from being optimised away as unused.
    for (const std::string& w : words) h += lookup(w);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / words.size());
    // Overwritten, not added up, since each pass counts the same words again.
    hits = h;
  }
  return best;
}

}  // namespace

int main() {
  const std::vector<CorpusText> corpus = BuildCorpus(10);
  std::vector<std::string> words, garbled;
  for (const CorpusText& c : corpus) {
    // Tested between texts, so the last one taken may carry the count past 200000.
    if (words.size() >= 200000) break;
    for (const std::string& w : Words(c.text)) words.push_back(w);
    std::string g;
    // The garbled text is split afresh, so its word count can differ from that of the original;
    // hence the separate divisors below.
    if (Garble(c.text, {{'k', 'w'}}, g))
      for (const std::string& w : Words(g)) garbled.push_back(w);
  }
  if (words.empty()) {
    std::fprintf(stderr, "no corpus: install debian-faq-ru and manpages-ru\n");
    return 1;
  }
  Hunspell hunspell(VELTRIX_HUNSPELL_AFF, VELTRIX_HUNSPELL_DIC);
  std::vector<std::string> utf8, garbledUtf8;
  // Converted before the clock starts, so that libhunspell's time holds no conversion.
  for (const auto& w : words) utf8.push_back(Utf8(w));
  for (const auto& w : garbled) garbledUtf8.push_back(Utf8(w));
  // Reads the Windows-1251 bytes as they are; a word with any class counts as known.
  auto automaton = [](const std::string& w) {
    return WordFormClasses(reinterpret_cast<const unsigned char*>(w.data()), static_cast<int>(w.size())) != 0;
  };
  auto library = [&](const std::string& w) { return hunspell.spell(w); };
  long hitsA = 0, hitsH = 0, gA = 0, gH = 0;
  const double a = BestNsPerWord(words, automaton, hitsA);
  const double h = BestNsPerWord(utf8, library, hitsH);
  const double ga = BestNsPerWord(garbled, automaton, gA);
  const double gh = BestNsPerWord(garbledUtf8, library, gH);
  std::printf("Dictionary look-ups, best of 5 (%zu corpus words, %zu garbled words):\n", words.size(), garbled.size());
  std::printf("  word forms (automaton, %u forms): %8.1f ns/word known %.1f%%; garbled %8.1f ns/word known %.2f%%\n",
              WordFormCount(), a, 100.0 * hitsA / words.size(), ga, 100.0 * gA / garbled.size());
  std::printf("  libhunspell spell():               %8.1f ns/word known %.1f%%; garbled %8.1f ns/word known %.2f%%\n",
              h, 100.0 * hitsH / utf8.size(), gh, 100.0 * gH / garbledUtf8.size());
  // Above 1 the automaton is faster: 1000 ns against 50 ns prints 20.0x.
  std::printf("  libhunspell / automaton: %.1fx on words, %.1fx on garbled words\n", h / a, gh / ga);
  return 0;
}
