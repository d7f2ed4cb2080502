// The accuracy benchmark's corpus: Russian texts from Debian files that the letter model was not
// built from (tools/make_ngram_model.sh takes the others), in Windows-1251.
#pragma once

#include <string>
#include <vector>

struct CorpusText {
  std::string text;    // Windows-1251
  std::string origin;  // file it came from
};

// The held-out files: debian-faq-ru and the odd-numbered Russian manual pages (in path order; the
// even-numbered ones belong to the model).
std::vector<std::string> HeldOutFiles();
// Texts cut from those files: each sentence under 80 bytes, and runs of whole sentences of a paragraph
// of at least 100, 200, 700, 100, 200 and 1800 bytes in turn, so that every length bucket is filled (the manual pages
// that are tables of a character set are left out). Only texts that have at least `minLetters`
// Cyrillic letters.
std::vector<CorpusText> BuildCorpus(int minLetters);
