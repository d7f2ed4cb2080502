// Texts from the world for the no-harm and repair benchmarks: interface strings of the installed gettext
// catalogues (/usr/share/locale/LANG/LC_MESSAGES/*.mo), translated manual pages, Debian's translated
// guides, a program's translated help pages, and the Russian files the models were not counted from.
// Every file read is recorded, so that a check can keep the benchmarks' sources apart from the models'.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace world_text {

// The files read so far (absolute paths), for --sources.
const std::set<std::string>& FilesRead();
void NoteFileRead(const std::string& path);

// The translations of a compiled gettext catalogue, as UTF-8 (the catalogue's charset converted by
// iconv); each plural form is a string of its own; the header entry is left out. Empty when the file
// is no catalogue.
std::vector<std::string> CatalogueStrings(const std::string& path);

// The catalogues of a locale folder (/usr/share/locale/LOCALE/LC_MESSAGES/*.mo), in path order.
std::vector<std::string> CataloguesOf(const std::string& locale);

// Whether a catalogue is one the lost letters' model was counted from (tools/make_lost_letters_model.py):
// those whose file name's FNV-1a hash is even. A benchmark of lost letters reads only the others.
bool LostLettersModelCatalogue(const std::string& path);

// An interface string as a user sees it: accelerator marks (_File, &File) and markup tags dropped,
// printf conversions filled in (%d by a number, %s by a file name), runs of blanks kept.
std::string AsShown(const std::string& s, std::mt19937& rng);

// Paragraphs of the translated manual pages of /usr/share/man/LANG, at most `maxFiles` pages, the
// files chosen by the generator (links left out).
std::vector<std::string> ManPageParagraphsOf(const std::string& lang, size_t maxFiles, std::mt19937& rng);

// The Russian manual pages and documents the models were not counted from: the Debian FAQ and the
// odd-numbered Russian manual pages (tools/make_ngram_model.sh takes the even-numbered ones).
std::vector<std::string> HeldOutRussianFiles();
// Paragraphs of one of those files, as UTF-8 (roff or plain text, gzip'd).
std::vector<std::string> HeldOutParagraphs(const std::string& path);

// Paragraphs of Debian's guides translated into a language, where installed: the Debian Reference, the
// Debian FAQ and the New Maintainers' Guide (packages debian-reference-LANG, debian-faq-LANG,
// maint-guide-LANG; never the Russian ones, which the models or the held-out set have).
std::vector<std::string> DocumentParagraphsOf(const std::string& locale);

// Paragraphs of the HTML help pages of a program in a language (/usr/share/doublecmd/doc/LANG/*.html,
// package doublecmd-help-LANG): the text of each block (paragraph, item, heading, cell), markup
// dropped, entities decoded, blanks joined.
std::vector<std::string> HelpPageParagraphs(const std::string& lang);
// The same of one HTML text.
std::vector<std::string> HtmlParagraphs(const std::string& html);

// Length buckets, in characters: one word (no blank, up to 24), a line (up to 60), a sentence (61-200),
// a paragraph (201-1200), a page (1201-6000: a message, a web page, a file).
enum Bucket { kWord, kLine, kSentence, kParagraph, kPage, kBuckets };
const char* BucketName(int b);
// -1 when the text fits no bucket (empty, or longer than a page).
int BucketOf(const std::string& utf8);
constexpr size_t kMaxParagraph = 1200, kMaxPage = 6000;

std::vector<char32_t> Chars(const std::string& utf8);
std::string Utf8Of(const std::vector<char32_t>& chars);
size_t CharCount(const std::string& utf8);
// The first `limit` characters, cut at a blank where there is one.
std::string CutChars(const std::string& utf8, size_t limit);

// The Unicode script of a character ("" for digits, signs, blanks: characters common to all scripts).
const char* ScriptOf(char32_t c);
// The script most of a text's letters are of; "Japanese" for Han with kana, "Korean" for Hangul.
std::string ScriptOfText(const std::string& utf8);
int LettersAboveAscii(const std::string& utf8);

// UTF-8 as it is; anything else, control characters and characters that show as nothing (C1
// controls, the byte-order mark, zero-width blanks) as \xNN (at most `limit` bytes, then "...").
std::string Printable(const std::string& bytes, size_t limit);

// Where two UTF-8 texts first differ: "at char N: came \"...\", expected \"...\"" with a few
// characters around the place in each.
std::string FirstDifference(const std::string& came, const std::string& expected);

// Converts by iconv; false when a character has no place in `to`.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out);

// Ways to set common signs around a text: "« % »", "% — 10,85 €", "3×£20 %", "% 👍"... ('%' is the text).
const std::vector<std::string>& SignFrames();
std::string Framed(const std::string& frame, const std::string& text);

// Lines of dialogue and exclamations written for the world benchmarks, in Russian: first capitals and
// one-letter words that another reading turns into other words ("Ты забыл ключи", "Я", "Иван Б.").
const std::vector<std::string>& DialogueLines();
// Short Russian as tables and forms hold it, written for this bench: names of firms written in parts
// ("ТехноСила"), initials, abbreviations, letters named, places, people, cells parted by "·" or ";".
const std::vector<std::string>& ShortCells();

// Sorted folder entries ending in `suffix`, as full paths (regular files only when `regularOnly`).
std::vector<std::string> FilesIn(const std::string& dir, const std::string& suffix, bool regularOnly);

}  // namespace world_text
