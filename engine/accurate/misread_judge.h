// Whether a text misread through a page and undone by its characters is the repair of a text source:
// against the text as it stands (the characters must speak for the reading), and against the first
// line the byte tables found (Russian is the dictionary's to judge, and the reading with fewer broken
// words wins).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/recode/misread_text.h"

// The stretch up to its last blank: a stretch cut from a longer text ends in part of a word, which no
// reading can mend. `cut`: the stretch is not the whole text.
std::u32string_view WholeWords(std::u32string_view stretch, bool cut);

// `standing` the stretch as it stands, `reading` with `steps` undone (the same stretch, whole words);
// `first` the first line's reading of it, or null when the byte tables listed none.
bool MisreadingRepairs(std::u32string_view standing, std::u32string_view reading, const std::vector<MisreadStep>& steps,
                       const std::u32string_view* first);

// How many of a reading's Russian letters stand in words of two letters or more that the dictionary
// knows (a letter alone in a misreading, "Р" or "и", is a word of it too).
size_t KnownLetters(std::u32string_view text);

// The mean log-likelihood of a text's Cyrillic letter pairs under the letter model of Russian (close
// enough for the other Cyrillic languages: a misreading gives pairs no such language writes); 0 when
// it has no such pair.
double CyrillicPairMean(std::u32string_view text);
