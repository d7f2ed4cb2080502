// Letters given back where a page lost a byte of their UTF-8, in any language: a misread text names
// the few characters that could stand at each such place ("Ä?" is one of "ā č ď Đ ĝ"), and the
// letters beside it, in the language the rest of the text is written in, tell which one it was.
// The counts are those of the interface strings of many languages (engine/model/lost_letters_model.inc).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A place of a text where a byte was lost: U+FFFD stands there, one of `candidates` was written.
struct LostPlace {
  size_t at = 0;
  std::vector<char32_t> candidates;
  char32_t unsure = 0xFFFD;  // what stands where the letters beside it do not tell (and hold half the weight)
};

// The small letter of a capital of the alphabets with letter case that Europe writes (Latin, Greek,
// Cyrillic, Armenian) and of Vietnamese; any other character as it is.
char32_t FoldedLetter(char32_t c);

// The share of the languages' weight a candidate needs to be given back.
constexpr double kLostLetterShare = 0.99;

// For each place, the candidate the letters beside it confirm (a share of at least kLostLetterShare
// of the weight of all candidates, mixed over the languages as likely as the text makes them), or
// `unsure` where none is. `text` holds U+FFFD at the places; a place beside another place is judged on
// the one side that is known.
std::vector<char32_t> LostLettersOf(std::u32string_view text, const std::vector<LostPlace>& places);

// Whether the letters beside every place tell its letter, and each stands in a word the languages
// write ("Ã?rabe" is "Árabe"): a text whose only signs of a misreading are lost bytes is misread where
// they do.
bool LostLettersTellWords(std::u32string_view text, const std::vector<LostPlace>& places);

// How likely a text's Latin letters above ASCII are beside the letters around them (a log-likelihood,
// the languages weighed by the text's ASCII letters): of two readings that differ in such letters only
// ("Großbuchstaben" and "Groübuchstaben"), the likelier has the greater.
double AccentedLettersFit(std::u32string_view text);
