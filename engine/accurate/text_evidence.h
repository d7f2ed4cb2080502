// What the characters of a text say about it, whatever its script: which scripts its letters belong
// to, which of its words are clean words of their script and which show the marks a misreading
// leaves, and whether a reading of it is clearly likelier than the text as it stands. The dictionary
// and the letter model judge Russian words; this judges every character, so that signs between
// words of another script, digits and prices are part of the text and not free for a chain to turn
// into letters.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class Script { None, Latin, Cyrillic, Greek, Other };

// The script of a letter (None for digits, signs, spaces and marks).
Script ScriptOf(char32_t c);

// Letters of a text by script.
struct ScriptCounts {
  int latin = 0, latinHigh = 0, cyrillic = 0, greek = 0, other = 0;
  int letters() const { return latin + cyrillic + greek + other; }
};
ScriptCounts CountScripts(std::u32string_view text);

// Most of the text's letters, or enough of them, belong to a script no Cyrillic misreading gives
// (Greek, Han, Kana, Hangul, Arabic, Hebrew, the Indic scripts, Thai, Ethiopic, Georgian, ...):
// such a text is not garbled Russian, whatever its signs look like through a Cyrillic page.
bool LooksOtherScript(const ScriptCounts& counts);

// Words (runs between blanks) that show a misreading's marks: a sign between letters ("РџСЂ"), a
// capital after a small letter, letters of two scripts, the second half of a UTF-8 sequence after its
// first read through a page ("Ð¸"), replacement characters and C1 controls.
int BrokenTokens(std::u32string_view text);
// Those, and in a text that writes no other Cyrillic language, words no Russian word is like: letters
// Russian lacks, a start of ъ, ы or ь.
int DamagedTokens(std::u32string_view text);

// Every damaged word (DamagedTokens) is one of Russian letters that a capital of Serbian or Macedonian
// begins ("Џонстон", "Љубљана"): a name of those languages, or Mac Cyrillic's capital shown by
// Windows-1251; which one the dictionary tells where a reading knows the word.
bool DamagedOnlyByOwnCapitals(std::u32string_view text);

// A text of many words above ASCII of which only one in twenty or fewer is damaged (DamagedTokens):
// a text as it was written, with a name, an option or a joined word of its own, not a misread one.
bool FewWordsDamaged(std::u32string_view text);

// Clean text of Greek or of a script of its own, such as a text saved in its own 8-bit page reads
// through that page: its letters above ASCII are of that script and no word is damaged.
bool ReadsAsOwnScriptText(std::u32string_view text);

// Clean text of a Latin script: accented letters few among those of ASCII, no word damaged.
bool ReadsAsLatinText(std::u32string_view text);

// Clean text of a Cyrillic language other than Russian (Ukrainian, Kazakh, Serbian, ...): its letters
// above ASCII are Cyrillic, it writes letters Russian lacks as that language does, and no word is
// damaged.
bool ReadsAsOtherCyrillicText(std::u32string_view text);

// A sign above ASCII that running text seldom writes (box drawing, "¤", "‡") stands right beside a
// letter: what a page shows of a letter of another.
bool RareSignBesideLetter(std::u32string_view text);

// Bytes that are a text of a multi-byte page of East Asia: every sequence above ASCII a character of
// the page, a few letters of one script (Han with or without Kana, or Hangul) and signs few among them.
bool ReadsAsMultibyteText(std::string_view bytes);

// Why a reading is no repair of the text as it stands ("" when it may be one).
// `asItStands` and `reading` are the same stretch of text, before and after the reading's chain;
// `characters`: the source is a text (UTF-8), not bytes shown through a page.
std::string WhyNoRepair(std::u32string_view asItStands, std::u32string_view reading, bool characters);

// How many characters two readings of the same stretch differ in (at most `limit` + 1 is counted;
// readings of different lengths count as `limit` + 1).
int ReadingDistance(std::u32string_view a, std::u32string_view b, int limit);

// The words two readings of the same stretch differ in, as each reads them.
std::vector<std::pair<std::u32string, std::u32string>> DifferingWords(std::u32string_view a, std::u32string_view b);
