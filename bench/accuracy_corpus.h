// The accuracy benchmark's corpus: Russian texts from Debian files that the letter model was not
// built from (tools/make_ngram_model.sh takes the others), in Windows-1251.
#pragma once

#include <string>
#include <vector>

struct CorpusText {
  std::string text;    // Windows-1251
  std::string origin;  // file it came from
};

// The held-out files: debian-faq-ru and the odd-numbered fortune files (in name order).
std::vector<std::string> HeldOutFiles();
// Texts cut from those files: each fortune, runs of fortunes of one file, and runs of the FAQ's
// paragraphs. Only texts that
// Windows-1251 holds whole and that have at least `minLetters` Cyrillic letters.
std::vector<CorpusText> BuildCorpus(int minLetters);
