// How often words occur in Russian text (engine/model/word_frequency.inc, made by
// tools/make_ngram_model.sh from the same texts as the letter model).
#pragma once

// Natural log of a word's share of running text; words not among the frequent ones get the share of
// a word seen about once. `word` is Windows-1251 letters in any case, ё read as е.
double WordLogFrequency(const unsigned char* word, int length);
// The log share given to a word that is not among the frequent ones.
double RareWordLogFrequency();
