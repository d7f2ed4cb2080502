#include "engine/recode/lost_bytes_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>

#include "engine/accurate/text_evidence.h"
#include "engine/pages/utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Cell {
  char32_t first, second;  // second 0: the count of `first` alone
  uint32_t count;
};

struct WordCell {
  const char8_t* word;  // its letters folded (FoldedLetter), as UTF-8; "" ends the list
  uint32_t count;
};

#define LANGUAGE(id, name, total, ...) constexpr Cell k_##id[] = {__VA_ARGS__};
#define WORDS(id, ...) constexpr WordCell w_##id[] = {__VA_ARGS__};
#include "engine/model/lost_letters_model.inc"
#undef LANGUAGE
#undef WORDS

struct Language {
  const char* name;
  double total;
  const Cell* cells;
  size_t size;
  const WordCell* words;
};
#define LANGUAGE(id, name, total, ...) {name, total, k_##id, std::size(k_##id), w_##id},
#define WORDS(id, ...)
constexpr Language kLanguages[] = {
#include "engine/model/lost_letters_model.inc"
};
#undef LANGUAGE
#undef WORDS
constexpr size_t kLanguageCount = std::size(kLanguages);

// A character's count, and a pair's, in one language.
uint64_t KeyOf(size_t language, char32_t first, char32_t second) {
  return (static_cast<uint64_t>(language) << 42) | (static_cast<uint64_t>(first) << 21) | second;
}
const std::unordered_map<uint64_t, uint32_t>& Counts() {
  static const std::unordered_map<uint64_t, uint32_t> counts = [] {
    std::unordered_map<uint64_t, uint32_t> out;
    for (size_t l = 0; l < kLanguageCount; ++l)
      for (size_t i = 0; i < kLanguages[l].size; ++i) {
        const Cell& c = kLanguages[l].cells[i];
        out[KeyOf(l, c.first, c.second)] = c.count;
      }
    return out;
  }();
  return counts;
}
double CountOf(size_t language, char32_t first, char32_t second = 0) {
  const auto& counts = Counts();
  const auto it = counts.find(KeyOf(language, first, second));
  return it == counts.end() ? 0.0 : it->second;
}

// The words' counts, by language and word (folded, as UTF-8).
const std::unordered_map<std::string, uint32_t>& WordCounts() {
  static const std::unordered_map<std::string, uint32_t> counts = [] {
    std::unordered_map<std::string, uint32_t> out;
    for (size_t l = 0; l < kLanguageCount; ++l)
      for (const WordCell* w = kLanguages[l].words; w->word[0]; ++w)
        out[std::to_string(l) + ':' + reinterpret_cast<const char*>(w->word)] = w->count;
    return out;
  }();
  return counts;
}
double WordCountOf(size_t language, const std::string& word) {
  const auto& counts = WordCounts();
  const auto it = counts.find(std::to_string(language) + ':' + word);
  return it == counts.end() ? 0.0 : it->second;
}

// A character a language writes never in its strings still may be written: half a count among as
// many characters as a script of letters has.
constexpr double kUnseen = 0.5;
constexpr double kAlphabet = 100;
double CharShare(size_t language, char32_t c) {
  return (CountOf(language, c) + kUnseen) / (kLanguages[language].total + kUnseen * kAlphabet);
}

// A pair's share given its first character, backed off to the second's share where the pair was
// seldom seen (counts below kPairWeight weigh less than the character alone).
constexpr double kPairWeight = 2;
double NextShare(size_t language, char32_t first, char32_t second) {
  return (CountOf(language, first, second) + kPairWeight * CharShare(language, second)) /
         (CountOf(language, first) + kPairWeight);
}

// The characters a language is judged by: letters and signs, not blanks, digits or ASCII signs.
bool Judged(char32_t c) {
  return c != kReplacement && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0);
}
// Of a long text, the characters that weigh the languages.
constexpr size_t kMostJudged = 4000;
constexpr size_t kMostEvidence = 60;

// Each language's weight, as likely as the text's characters make it (all alike a priori).
// `asciiOnly`: by its ASCII letters alone.
std::vector<double> LanguageWeights(std::u32string_view text, bool asciiOnly = false) {
  std::vector<double> logs(kLanguageCount, 0.0);
  size_t judged = 0;
  for (char32_t c : text) {
    if (!Judged(c) || (asciiOnly && c >= 0x80)) continue;
    if (++judged > kMostJudged) break;
    const char32_t f = FoldedLetter(c);
    for (size_t l = 0; l < kLanguageCount; ++l) logs[l] += std::log(CharShare(l, f));
  }
  // Characters of one text are no independent draws: a long text weighs as kMostEvidence of them, so
  // that a language its words fit stays in the mix beside one its letters fit a little better.
  if (judged > kMostEvidence)
    for (double& x : logs) x *= static_cast<double>(kMostEvidence) / static_cast<double>(std::min(judged, kMostJudged));
  const double most = *std::max_element(logs.begin(), logs.end());
  std::vector<double> out(kLanguageCount);
  double sum = 0;
  for (size_t l = 0; l < kLanguageCount; ++l) sum += out[l] = std::exp(logs[l] - most);
  for (double& w : out) w /= sum;
  return out;
}

bool IsLatinLetterAbove(char32_t c) { return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF); }

// A letter of a word as the words were counted: letters and marks of any script (not digits, blanks
// or signs).
bool InWord(char32_t c) { return c != kReplacement && (ScriptOf(c) != Script::None || (c >= 0x300 && c <= 0x36F)); }

// Words a language writes, per hundred thousand characters of its strings; a word it was never seen
// to write weighs as a twentieth of that.
constexpr double kWordScale = 1e5;
constexpr double kUnseenWord = 0.05;

// The share of the weight below which the letters beside a place speak against its likeliest guess.
constexpr double kUnsureShare = 0.5;

// Languages below this share of the weight add nothing that could change a choice.
constexpr double kNegligible = 1e-6;

}  // namespace

char32_t FoldedLetter(char32_t c) {
  if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x531 && c <= 0x556) return c + 0x30;
  if (c == 0x178) return 0xFF;
  const bool even = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
                    (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF) || (c >= 0x460 && c <= 0x481) ||
                    (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F);
  const bool odd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x4C1 && c <= 0x4CE);
  if ((even && c % 2 == 0) || (odd && c % 2 == 1)) return c + 1;
  return c;
}

namespace {

// LostLettersOf; `inWords` (when given): of each place, whether the letter told stands in a word the
// languages write.
std::vector<char32_t> TellLostLetters(std::u32string_view text, const std::vector<LostPlace>& places,
                                      std::vector<bool>* inWords) {
  std::vector<char32_t> out(places.size(), kReplacement);
  if (inWords) inWords->assign(places.size(), false);
  for (size_t p = 0; p < places.size(); ++p) out[p] = places[p].unsure;
  if (places.empty()) return out;
  const std::vector<double> weights = LanguageWeights(text);
  // The letters given back so far stand beside the later places.
  std::u32string work(text);
  // The text's line ends and tabs as the blanks the strings were counted with.
  auto at = [&](size_t i) {
    const char32_t c = work[i];
    return c == '\n' || c == '\r' || c == '\t' ? char32_t{' '} : FoldedLetter(c);
  };
  for (size_t p = 0; p < places.size(); ++p) {
    const LostPlace& place = places[p];
    if (place.at >= work.size()) continue;
    if (place.candidates.size() < 2) {
      if (place.candidates.size() == 1) out[p] = work[place.at] = place.candidates[0];
      continue;
    }
    // A text's start and end stand where the strings' blanks stood.
    const char32_t before = place.at == 0 ? char32_t{' '} : at(place.at - 1);
    const char32_t after = place.at + 1 >= work.size() ? char32_t{' '} : at(place.at + 1);
    std::vector<double> score(place.candidates.size(), 0.0);
    for (size_t l = 0; l < kLanguageCount; ++l) {
      if (weights[l] < kNegligible) continue;
      for (size_t k = 0; k < place.candidates.size(); ++k) {
        const char32_t c = FoldedLetter(place.candidates[k]);
        double s = before == kReplacement ? CharShare(l, c) : NextShare(l, before, c);
        if (after != kReplacement) s *= NextShare(l, c, after);
        score[k] += weights[l] * s;
      }
    }
    // The word the place stands in, with each candidate: a word the language writes confirms it.
    size_t from = place.at, to = place.at + 1;
    while (from > 0 && InWord(work[from - 1])) --from;
    while (to < work.size() && InWord(work[to])) ++to;
    bool whole = true;  // no other place of the word is still unknown
    for (size_t i = from; i < to; ++i) whole = whole && (i == place.at || work[i] != kReplacement);
    std::vector<bool> seenWord(place.candidates.size(), false);
    if (whole && to - from > 1) {
      for (size_t k = 0; k < place.candidates.size(); ++k) {
        std::string word;
        for (size_t i = from; i < to; ++i) AppendUtf8(word, FoldedLetter(i == place.at ? place.candidates[k] : work[i]));
        double seen = 0;
        for (size_t l = 0; l < kLanguageCount; ++l)
          if (weights[l] >= kNegligible) seen += weights[l] * WordCountOf(l, word) / kLanguages[l].total;
        score[k] *= seen * kWordScale + kUnseenWord;
        seenWord[k] = seen > 0;
      }
    }
    double sum = 0;
    for (double s : score) sum += s;
    const size_t best = static_cast<size_t>(std::max_element(score.begin(), score.end()) - score.begin());
    if (sum > 0 && score[best] >= kLostLetterShare * sum) {
      out[p] = work[place.at] = place.candidates[best];
      if (inWords) (*inWords)[p] = seenWord[best];
    } else if (place.unsure != kReplacement) {
      // The likeliest guess where the letters do not tell, unless they speak against it.
      const auto it = std::find(place.candidates.begin(), place.candidates.end(), place.unsure);
      const size_t k = static_cast<size_t>(it - place.candidates.begin());
      if (it == place.candidates.end() || score[k] < kUnsureShare * sum) out[p] = kReplacement;
    }
  }
  return out;
}

}  // namespace

std::vector<char32_t> LostLettersOf(std::u32string_view text, const std::vector<LostPlace>& places) {
  return TellLostLetters(text, places, nullptr);
}

bool LostLettersTellWords(std::u32string_view text, const std::vector<LostPlace>& places) {
  std::vector<bool> inWords;
  TellLostLetters(text, places, &inWords);
  return !places.empty() && std::find(inWords.begin(), inWords.end(), false) == inWords.end();
}

double AccentedLettersFit(std::u32string_view text) {
  const std::vector<double> weights = LanguageWeights(text, true);
  auto at = [&](size_t i) {
    if (i >= text.size()) return char32_t{' '};
    const char32_t c = text[i];
    return c == '\n' || c == '\r' || c == '\t' ? char32_t{' '} : FoldedLetter(c);
  };
  std::vector<double> logs(kLanguageCount, 0.0);
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsLatinLetterAbove(text[i])) continue;
    const char32_t before = i == 0 ? char32_t{' '} : at(i - 1), c = at(i), after = at(i + 1);
    for (size_t l = 0; l < kLanguageCount; ++l)
      if (weights[l] >= kNegligible) logs[l] += std::log(NextShare(l, before, c) * NextShare(l, c, after));
  }
  double most = -HUGE_VAL;
  for (size_t l = 0; l < kLanguageCount; ++l)
    if (weights[l] >= kNegligible) most = std::max(most, logs[l]);
  double sum = 0;
  for (size_t l = 0; l < kLanguageCount; ++l)
    if (weights[l] >= kNegligible) sum += weights[l] * std::exp(logs[l] - most);
  return most + std::log(sum);
}
