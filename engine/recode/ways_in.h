// Sources that are text (valid UTF-8: the clipboard, a UTF-8 file, a terminal) enter the engine through
// the 8-bit pages that hold their characters: each such page is a "way in". A listed line says which
// way it took; the whole text is recoded through the same way and given back as UTF-8 (and as
// Windows-1251 bytes where every character fits). After a run, the verdict says what the run found.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/recode/lost_bytes.h"
#include "engine/pages/unicode_pages.h"

// A character that no page of a way holds is written as this byte on the way in (no filter moves an
// ASCII byte) and given back unchanged at its place on the way out. U+001A in the text is kept aside
// too, so every such byte stands for one kept-aside character.
constexpr unsigned char kAsideByte = 0x1A;

// A UTF-8 text through each of its ways in.
struct TextWays {
  std::string utf8;                     // the text as given
  std::vector<CodePage> ways;           // the pages that hold it, in CodePage order (Windows-1251 first)
  std::vector<std::string> bytes;       // the text in each way's page, kept-aside characters as kAsideByte
  std::vector<std::vector<char32_t>> aside;  // per way: the kept-aside characters, in text order
};

// The byte of a character on a way in (-1: the page lacks it). A C1 control is the byte of its number
// on the Windows-1252 way: ISO 8859-1 reads bytes 0x80..0x9F so, which Windows-1252 reads as dashes,
// quotes and "…" ("Èòîãî \u0097" is Windows-1251 "Итого —" read as ISO 8859-1).
int WayByteOf(CodePage page, char32_t c);

// True for a text source: valid UTF-8 holding at least one character above ASCII.
bool IsUtf8TextSource(std::string_view bytes);

// The ways in of a valid UTF-8 text. A page is a way when it holds every character that some page
// holds (characters no page holds are kept aside); when no page is such a way, a page that holds every
// letter of the text is one, the other characters it lacks kept aside. Empty `ways` when neither.
TextWays FindWaysIn(std::string_view utf8);

// What a run reads of a text source: its first MiB (cut at a character), as the programs read at most
// that much of a byte source's file. The ways in, the sample and how the text reads as it stands are
// taken from it; the whole text is recoded through the way a run finds (a character further on that
// the way lacks is dealt with there, see RecodeTextThrough and TextRecodeStream).
constexpr std::size_t kTextSampleBytes = std::size_t{1} << 20;

// The text of a way as bytes (kept-aside characters as kAsideByte): the way's own when it is one of
// the text's, Windows-1251's projection otherwise (for the lines without a tag). False for neither.
bool TextThroughWay(const TextWays& text, CodePage page, std::string& bytes, std::vector<char32_t>& aside);

// How a listed line took its text: the bytes of the source, or a text source's characters written in
// `page`.
struct WayIn {
  WayIn() = default;
  WayIn(bool through, CodePage p, std::string misread = {}) : throughPage(through), page(p), steps(std::move(misread)) {}
  bool throughPage = false;
  CodePage page = CodePage::Win1251;
  // A text misread through a page and undone by its characters, not by byte tables: the steps as
  // StepsName writes them ("windows-1252>utf-8"); empty for the other ways.
  std::string steps;
  bool operator==(const WayIn&) const = default;
};
// The way of a misreading undone by characters.
WayIn MisreadWay(const std::string& steps);
// The pages a way reads through, as iconv spells them, joined by "," ("windows-1252").
std::string WayPagesName(const WayIn& way);

// A listed line is sample + kLineMarker + variant string, as the faithful lines are. A line of a way
// other than the source's bytes read as Windows-1251 ends in kWayTag and the page's name after the
// variant string: "uw kw " + " ~>~koi8-r". ParseVariant stops at the tag, so the line's chain reads
// as it always did. Lines of the faithful mode never carry a tag.
constexpr const char* kWayTag = " ~>~";

// The way a tag's name gives ("koi8-r", or misreading steps "windows-1252>utf-8"); false for neither.
bool ParseWayName(std::string_view name, WayIn& way);
// The line's way: the page named after kWayTag; without a tag, Windows-1251 for a text source, else
// the source's bytes.
WayIn WayOfLine(const std::string& line, bool textSource);
// The variant string of a line without the way tag ("" when the line has no marker).
std::string VariantOfListedLine(const std::string& line);
// The tag a line of this way ends in ("" for the source's bytes).
std::string WayTagOf(WayIn way);
// The name a page is shown under: "Windows-1252", "DOS 866", "Mac Cyrillic", ...
const char* PageDisplayName(CodePage page);
// "" for the source's bytes; otherwise "Read as Windows-1252" (the engine speaks English; the windows
// show it in their language).
std::string WayDisplayText(WayIn way);

// The whole text recoded along a line's way and variant.
struct WholeText {
  bool ok = false;              // false: the way is none of the text's (Windows-1251 always serves)
  std::string utf8;             // the result as UTF-8, kept-aside characters at their places
  std::string cp1251;           // the result as Windows-1251 bytes (a character it lacks: "?" here)
  std::vector<char32_t> unfit;  // the characters of the result that Windows-1251 lacks, in order
  LostLetters lost;             // letters given back where the way in lost a byte (a chain that starts with "uw")
};
// "lw" takes the transliteration switches given.
WholeText RecodeTextThrough(const TextWays& text, WayIn way, const std::string& variant, int wAsVe, int noSj);
WholeText RecodeTextThroughLine(const TextWays& text, const std::string& line, int wAsVe, int noSj);
// A text along a way whose misreading is undone by characters (way.steps).
WholeText RecodeMisreadText(std::string_view utf8, const WayIn& way);
// The letters a listed line gives back where its way in lost a byte: over a text source's characters
// (`text`: its first kTextSampleBytes), or over `stretch`, the scored stretch of a byte source.
LostLetters LostLettersOfLine(const std::string& line, const TextWays* text, std::string_view stretch);

// What a text source's listed line shows of its sample, as UTF-8: the sample's Windows-1251 bytes
// as characters, each kept-aside byte as the character it keeps (one the way's page lacks, "😀", or
// one "uw" found that Windows-1251 lacks, "£"), as the recoding of the whole text gives it there.
std::string LineSampleText(const TextWays& text, const std::string& line, int wAsVe, int noSj);

// A byte text along a variant string that may hold "uw" (UTF-8 read as Windows-1251) among the byte
// tables: exactly the bytes the chain gives. A "uw" first gives back the letters whose second byte
// Windows-1251 lost (see Utf8SequencesToWin1251Restoring; "?" where the word does not tell).
std::string RecodeBytesThrough(std::string_view bytes, const std::string& variant, int wAsVe, int noSj);
// A variant string as the recoding of a text takes it: "uw" by itself, each run of other filters as
// one stage; the way tag and anything after a token that is no filter are left out, and at most
// kChainSlots filters are read.
struct RecodeStage {
  bool uw = false;    // "uw" (first: it is the chain's first filter)
  bool first = false;
  std::string run;    // otherwise the filter codes of the run, each followed by a blank
};
std::vector<RecodeStage> RecodeStagesOf(const std::string& variant);
// "uw" done here: every well-formed UTF-8 sequence whose character Windows-1251 holds becomes that
// byte; everything else passes unchanged.
std::string Utf8SequencesToWin1251(std::string_view bytes);
// "uw" over a text's bytes, where kAsideByte stands for a kept-aside character: as above, but a
// well-formed sequence of a character Windows-1251 lacks ("£", "√", "😀") becomes kAsideByte and the
// character is kept aside at its place, so that it comes out as itself whatever tables follow (the
// text was UTF-8 when it held it). `aside(c)` is called in text order for each kAsideByte written: c
// is 0 for one of the input (its own character moves on), else the character newly kept aside.
// Returns the bytes consumed: unless `final`, a sequence cut at the end waits for the next piece.
// `out` may be `in` (it never gets longer).
std::size_t Utf8SequencesToWin1251Aside(const unsigned char* in, std::size_t n, bool final, unsigned char* out,
                                        std::size_t& written, const std::function<void(char32_t)>& aside);
// The whole-text form: `aside` (the input's kept-aside characters, in order; nullptr where nobody
// needs them, as for a sample) becomes the output's.
std::string Utf8SequencesToWin1251Aside(std::string_view bytes, std::vector<char32_t>* aside);

// What a run found, for a text or a byte source alike.
enum class RunVerdict {
  Repaired,           // the list's first line is the repair
  CorrectAsItStands,  // correct Russian, or correct text of another language, that no repair reads better
  NothingToRepair,    // nothing that looks Cyrillic: ASCII, text of a Latin script as it stands
  Hopeless,           // looks damaged, and no repair was found
};
// "Repaired", "The text is correct as it stands", ... (English; the windows show it in their language).
const char* VerdictText(RunVerdict verdict);
