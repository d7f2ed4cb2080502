// The Russian word forms of hunspell-ru, expanded at build time (tools/make_word_forms) and compiled in.
#pragma once

#include <cstdint>

// How the dictionary writes a word: in small letters, as a name (capital first), as an abbreviation.
constexpr int kFormCommon = 1;
constexpr int kFormName = 2;
constexpr int kFormAbbreviation = 4;

// The classes under which the dictionary knows a word of Windows-1251 letters, in any case; е stands
// for ё too (texts often write it so), but ё only where the dictionary writes ё. 0 when it does not
// know the word or the word has a byte that is no Russian letter.
int WordFormClasses(const unsigned char* word, int length);
// Number of distinct word forms in the set.
uint32_t WordFormCount();
// Maps the automaton's pages ahead of the first lookups (see engine/threads/page_prefetch.h).
void PrefetchWordForms();
