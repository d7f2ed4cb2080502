// How a text reads as it stands, before any repair: whether its words are those of a Latin script
// (letters above ASCII inside words of ASCII letters: "gäbe", "się"), and whether its Cyrillic words
// are those of another Cyrillic language (letters Russian lacks, Bulgarian "ъ" before a consonant).
// Garbled Russian shows neither: every byte of its words lies above ASCII, and its letters do not
// form words of another language.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct StandingWords {
  int words = 0;           // runs of letters (ASCII letters and characters above ASCII)
  int asciiWords = 0;      // of them, runs of ASCII letters only
  int latinLetters = 0;    // Latin letters above ASCII (U+00C0..U+024F)
  int cyrillicAny = 0;     // Cyrillic characters
  int highWords = 0;       // of them, runs holding a character above ASCII
  int mixedWords = 0;      // of those, runs that also hold an ASCII letter (and no capital inside after one)
  int cyrillicWords = 0;   // runs of Cyrillic letters only, in small letters, with a capital first or in capitals
  int cyrillicLetters = 0;  // letters in those runs
  // Of those runs, words no Russian word is like: starting with ъ, ы or ь, or ъ, ь after a vowel, ъ or ь.
  int impossibleWords = 0;
  int capitalizedWords = 0;  // of those runs, a capital and small letters (names, a sentence's start)
  // Words above ASCII that are no clean Russian word (a letter of another script or language, a sign
  // among the letters, a capital inside) and signs where a capital read through Mac Cyrillic leaves
  // them. Correct Russian has none; garbled text shows them.
  int damagedWords = 0;
  int otherCyrillicMarks = 0;
  int serbianMarks = 0;     // of those marks, letters of Serbian and Macedonian (ђ ѓ ѕ ј љ њ ћ ќ џ)
  int russianOnly = 0;      // ы and э in those runs: Ukrainian, Bulgarian, Serbian and Macedonian lack them
  int notSerbian = 0;       // й щ ъ ы ь э ю я ё in those runs: letters Serbian and Macedonian lack
  // Characters above ASCII that are signs (quotes, dashes, ©, €, №, ...), of them those standing right
  // after another such sign ("”." is no pair, "®­" is), the other characters above ASCII, ASCII letters.
  int signs = 0, gluedSigns = 0, highLetters = 0, asciiLetters = 0;
  int belarusianMarks = 0;  // і and ў in those runs (Belarusian has ы and э too)  // letters (past the first) or spellings of another Cyrillic language in those runs
};

// Reads a text one character at a time.
class StandingReader {
 public:
  void Add(char32_t c);
  StandingWords Finish();

 private:
  void EndWord();
  StandingWords w_;
  char32_t word_[64] = {};
  int length_ = 0;  // characters of the word under way (counted past 64, kept only to 64)
  bool ascii_ = false, high_ = false, oddCapital_ = false;
};

// A text of Windows-1251 bytes, and a UTF-8 text (malformed bytes count as characters above ASCII).
StandingWords ReadStandingWin1251(const unsigned char* text, std::size_t length);
StandingWords ReadStandingUtf8(std::string_view utf8);
StandingWords ReadStanding(const std::vector<char32_t>& chars);
// Bytes read as KOI8-U (KOI8-R with the Ukrainian letters): Ukrainian, Belarusian or Bulgarian saved
// in KOI8 is correct text too, though Windows-1251 shows it as garbage.
StandingWords ReadStandingKoi8u(const unsigned char* text, std::size_t length);

// Most of the words that hold a character above ASCII also hold ASCII letters.
bool LooksLatinScript(const StandingWords& w);
// No letter above ASCII, only typographic signs among ASCII words ("He said “hello”", "It’s", "50 €"):
// no Cyrillic text, garbled or not, reads so (garbled words show their signs glued to one another).
bool OnlyTypographicSigns(const StandingWords& w);
// The Cyrillic words show another Cyrillic language often enough that it cannot be chance.
bool LooksOtherCyrillic(const StandingWords& w);

// A Russian word written in parts that each begin with a capital: a brand, a compound name or an
// abbreviation ("МегаФон", "ГосДума", "КамАЗ", "СПбГУ", "МиГ"). Its first part is a capital or two and
// small letters, each part after it one capital and small letters, and the last may be capitals only.
// A misreading gives capitals inside a word otherwise: KOI8-R read as Windows-1251 a small letter before
// capitals ("рТЙЧЕФ"), Mac Cyrillic a lone "Я" among small letters ("прЯмо").
bool CamelCaseRussian(std::u32string_view letters);
// A capital and its own small letter ("Ьь", "Ыы"): a letter of the alphabet named, not a word.
bool LetterNamed(std::u32string_view letters);
