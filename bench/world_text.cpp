/*
 * Gathers sample text from what is installed on a Linux system (message catalogues, man pages,
 * plain documents, HTML help) and hands it out as UTF-8 strings or paragraphs, next to a few
 * built-in Russian lists. Finders list paths in sorted order, readers load or unpack a file and
 * note its path in one shared set, and splitters cut the content into pieces, dropping what is not
 * valid UTF-8. Random choices draw on a generator passed in by the caller, so the same seed and
 * the same files give the same sample. The remaining functions sort a text by length and script,
 * shorten it, or render it for a report.
 */
#include "bench/world_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "bench/accuracy_corpus.h"
#include "bench/manpage_text.h"
#include "tests/support/iconv_garble.h"

namespace world_text {

namespace {

// The one record of paths read, created on first use and kept for the life of the program.
// NoteFileRead adds to it and FilesRead returns a reference to this same set, so a reference taken
// early also shows files read later; a path read twice appears once.
std::set<std::string>& Files() {
  static std::set<std::string> files;
  return files;
}

// A file that cannot be opened gives an empty string and is not noted as read, so callers see it
// just like an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  NoteFileRead(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path is noted before unpacking, so it is on record even if no text comes out of it.
std::string Gunzipped(const std::string& path) {
  NoteFileRead(path);
  return bench_text::Gunzip(path);
}

// Reads four bytes in the host's byte order and reverses them if asked. A position too near the
// end gives 0 instead of reading past the data. memcpy is used because the position need not be
// aligned for a 32-bit load.
uint32_t Word32(const std::string& data, size_t at, bool swap) {
  if (at + 4 > data.size()) return 0;
  uint32_t v;
  std::memcpy(&v, data.data() + at, 4);
  return swap ? __builtin_bswap32(v) : v;
}

// The charset a catalogue header names ("Content-Type: text/plain; charset=KOI8-R").
std::string HeaderCharset(const std::string& header) {
  const size_t at = header.find("charset=");
  if (at == std::string::npos) return "UTF-8";
  // Skips the 8 characters of "charset=", then runs to a blank, a semicolon or the end of the
  // header, so "charset=KOI8-R\n" gives "KOI8-R".
  size_t end = at + 8;
  while (end < header.size() && !std::isspace(static_cast<unsigned char>(header[end])) && header[end] != ';') ++end;
  std::string name = header.substr(at + 8, end - at - 8);
  // "CHARSET" is the placeholder that gettext templates carry until a translator fills it in; it
  // is no real encoding and is treated like a missing name.
  return name.empty() || name == "CHARSET" ? "UTF-8" : name;
}

// The no-break space 0xA0 counts too, so a text whose only gap is one is not a single word to
// BucketOf, and CutChars may cut there.
bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0; }

// Both ends are inclusive. ScriptOf returns the first range that holds the character, so ranges
// must not overlap unless their order is meant to decide. The Latin rows step around 0xD7 and
// 0xF7, the multiplication and division signs, which are not letters.
struct ScriptRange {
  char32_t first, last;
  const char* name;
};
// Blocks of letters by script; what is not here (digits, signs, punctuation, blanks) is common.
constexpr ScriptRange kScripts[] = {
    {'A', 'Z', "Latin"},          {'a', 'z', "Latin"},          {0xC0, 0xD6, "Latin"},
    {0xD8, 0xF6, "Latin"},        {0xF8, 0x24F, "Latin"},       {0x250, 0x2AF, "Latin"},
    {0x1E00, 0x1EFF, "Latin"},    {0x370, 0x3FF, "Greek"},      {0x1F00, 0x1FFF, "Greek"},
    {0x400, 0x52F, "Cyrillic"},   {0x1C80, 0x1C8F, "Cyrillic"}, {0x2DE0, 0x2DFF, "Cyrillic"},
    {0xA640, 0xA69F, "Cyrillic"}, {0x531, 0x58F, "Armenian"},   {0x591, 0x5FF, "Hebrew"},
    {0xFB1D, 0xFB4F, "Hebrew"},   {0x600, 0x6FF, "Arabic"},     {0x750, 0x77F, "Arabic"},
    {0x8A0, 0x8FF, "Arabic"},     {0xFB50, 0xFDFF, "Arabic"},   {0xFE70, 0xFEFF, "Arabic"},
    {0x700, 0x74F, "Syriac"},     {0x780, 0x7BF, "Thaana"},     {0x900, 0x97F, "Devanagari"},
    {0x980, 0x9FF, "Bengali"},    {0xA00, 0xA7F, "Gurmukhi"},   {0xA80, 0xAFF, "Gujarati"},
    {0xB00, 0xB7F, "Oriya"},      {0xB80, 0xBFF, "Tamil"},      {0xC00, 0xC7F, "Telugu"},
    {0xC80, 0xCFF, "Kannada"},    {0xD00, 0xD7F, "Malayalam"},  {0xD80, 0xDFF, "Sinhala"},
    {0xE00, 0xE7F, "Thai"},       {0xE80, 0xEFF, "Lao"},        {0xF00, 0xFFF, "Tibetan"},
    {0x1000, 0x109F, "Myanmar"},  {0x10A0, 0x10FF, "Georgian"}, {0x1C90, 0x1CBF, "Georgian"},
    {0x1100, 0x11FF, "Hangul"},   {0x3130, 0x318F, "Hangul"},   {0xAC00, 0xD7AF, "Hangul"},
    {0x1200, 0x139F, "Ethiopic"}, {0x2D80, 0x2DDF, "Ethiopic"}, {0x13A0, 0x13FF, "Cherokee"},
    {0x1400, 0x167F, "Canadian"}, {0x1780, 0x17FF, "Khmer"},    {0x1800, 0x18AF, "Mongolian"},
    {0x3040, 0x309F, "Kana"},     {0x30A0, 0x30FF, "Kana"},     {0x31F0, 0x31FF, "Kana"},
    {0xFF66, 0xFF9F, "Kana"},     {0x3400, 0x4DBF, "Han"},      {0x4E00, 0x9FFF, "Han"},
    {0xF900, 0xFAFF, "Han"},      {0x20000, 0x3FFFF, "Han"},
};

}  // namespace

const std::set<std::string>& FilesRead() { return Files(); }
void NoteFileRead(const std::string& path) { Files().insert(path); }

// Reads a compiled gettext catalogue (.mo) and returns its translations without the original
// strings. A file too short for the 28-byte header, with another magic number or with tables
// reaching past its end gives an empty list. Pieces are first collected as raw bytes and converted
// at the end, once the charset is known.
std::vector<std::string> CatalogueStrings(const std::string& path) {
  std::vector<std::string> out;
  const std::string data = ReadFile(path);
  if (data.size() < 28) return out;
  const uint32_t magic = Word32(data, 0, false);
  // The magic is read unswapped. Seeing it reversed means the file was written on a machine of the
  // other byte order, so every later word has to be swapped.
  const bool swap = magic == 0xde120495u;
  if (!swap && magic != 0x950412deu) return out;
  const uint32_t count = Word32(data, 8, swap), ids = Word32(data, 12, swap), strs = Word32(data, 16, swap);
  // Both tables of (length, offset) pairs lie within the file.
  const uint64_t tables = 8ull * count;
  // The sums are made in 64 bits: with 32-bit values from a damaged file they could wrap round to
  // a small number and pass the check.
  if (static_cast<uint64_t>(ids) + tables > data.size() || static_cast<uint64_t>(strs) + tables > data.size()) return out;
  std::vector<std::string> raw;
  std::string charset = "UTF-8";
  for (uint32_t i = 0; i < count; ++i) {
    const size_t idEntry = ids + 8ull * i, entry = strs + 8ull * i;
    const uint32_t idLength = Word32(data, idEntry, swap), idAt = Word32(data, idEntry + 4, swap);
    const uint32_t length = Word32(data, entry, swap), at = Word32(data, entry + 4, swap);
    // An entry that points outside the file ends the loop, but the strings gathered before it are
    // still converted and returned.
    if (static_cast<size_t>(at) + length > data.size() || static_cast<size_t>(idAt) + idLength > data.size()) break;
    const std::string translation = data.substr(at, length);
    // The entry with an empty original is the catalogue's header, not text for the user. Only its
    // charset is kept, and that applies to the whole file, whichever position the entry has.
    if (idLength == 0) {
      charset = HeaderCharset(translation);
      continue;
    }
    // Plural forms are separated by NUL bytes.
    size_t from = 0;
    // For "a\0b" the first pass takes "a" and moves to 2, the second finds no NUL, takes "b" and
    // moves to 4, past the size of 3, which ends the loop. Empty forms, such as those of
    // untranslated entries, are left out.
    while (from <= translation.size()) {
      size_t nul = translation.find('\0', from);
      if (nul == std::string::npos) nul = translation.size();
      if (nul > from) raw.push_back(translation.substr(from, nul - from));
      from = nul + 1;
    }
  }
  // Strings said to be UTF-8 are only checked, others are converted. One that fails is dropped on
  // its own and the rest of the catalogue is still used.
  const bool utf8 = charset == "UTF-8" || charset == "utf-8";
  for (std::string& s : raw) {
    if (utf8) {
      if (IsValidUtf8(s)) out.push_back(std::move(s));
    } else {
      std::string converted;
      if (Convert("UTF-8", charset.c_str(), s, converted)) out.push_back(std::move(converted));
    }
  }
  return out;
}

// Lists the full paths of entries whose name ends in the suffix and has something before it, so a
// file called just ".mo" is passed over. A directory that cannot be opened gives an empty list.
std::vector<std::string> FilesIn(const std::string& dir, const std::string& suffix, bool regularOnly) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() <= suffix.size() || n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      const std::string path = dir + "/" + n;
      struct stat st {};
      // lstat looks at the entry itself and does not follow it, so with regularOnly a symbolic
      // link is left out even if it leads to a regular file.
      if (regularOnly && (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) continue;
      files.push_back(path);
    }
    closedir(d);
  }
  // readdir promises no order. Sorting is what lets a seeded shuffle of this list, as in
  // ManPageParagraphsOf, pick the same files again.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> CataloguesOf(const std::string& locale) {
  return FilesIn("/usr/share/locale/" + locale + "/LC_MESSAGES", ".mo", true);
}

// Splits catalogues into two groups by the parity of a 32-bit FNV-1a hash of the file name. The
// directory plays no part, so a catalogue of the same name falls in the same group for every
// locale. Touching the constants or the hashed part moves files from one group to the other. For a
// path without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole string is hashed.
bool LostLettersModelCatalogue(const std::string& path) {
  uint32_t h = 0x811C9DC5u;
  for (unsigned char c : path.substr(path.rfind('/') + 1)) h = (h ^ c) * 0x01000193u;
  return h % 2 == 0;
}

namespace {

// An accelerator mark: the one '_' or '&' of the string before a letter ("_Open", "Save &As", "E&xit"),
// not one of several (snake_case) nor between capitals ("R&D").
bool IsAcceleratorMark(const std::string& s, size_t i) {
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters here, so that a
  // mark before a Cyrillic letter is recognised.
  auto letter = [](unsigned char c) { return std::isalpha(c) || c >= 0x80; };
  const char mark = s[i];
  int marks = 0;
  // Only marks of the same kind with a letter after them are counted. In "Save & quit" the sign
  // stands before a blank, so the count is 0 and it stays.
  for (size_t k = 0; k + 1 < s.size(); ++k) marks += s[k] == mark && letter(static_cast<unsigned char>(s[k + 1]));
  if (marks != 1 || i + 1 >= s.size()) return false;
  const unsigned char next = static_cast<unsigned char>(s[i + 1]);
  if (!letter(next)) return false;
  // "E&xit" has a letter before the mark but a small one after it, so the sign is a mark; in "R&D"
  // the capital D after a letter makes it part of the text.
  const bool midWord = i > 0 && std::isalpha(static_cast<unsigned char>(s[i - 1]));
  return !midWord || !std::isupper(next);
}

}  // namespace

// Turns a catalogue string into roughly what a user would see on screen: accelerator marks and
// markup tags go, and printf directives get made-up values. Each value filled in advances the
// generator, so the result depends on how many were drawn before.
std::string AsShown(const std::string& s, std::mt19937& rng) {
  static const char* const kNames[] = {"notes.txt", "report.pdf", "/home/anna", "eth0", "main.c", "Debian"};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if ((c == '_' || c == '&') && IsAcceleratorMark(s, i)) continue;
    if (c == '<') {
      const size_t close = s.find('>', i);
      // A '<' opens a tag only if a letter or slash follows and '>' comes less than 40 bytes on;
      // thus "a < b" keeps its sign.
      if (close != std::string::npos && close - i < 40 &&
          (std::isalpha(static_cast<unsigned char>(next)) || next == '/')) {
        i = close;
        continue;
      }
    }
    if (c == '%' && next) {
      size_t j = i + 1;
      if (s[j] == '%') {
        out += '%';
        i = j;
        continue;
      }
      while (j < s.size() && std::strchr("0123456789.$-+ #'lhzjqI", s[j])) ++j;
      // By now j has passed flags, width, precision, length and position, so "%1$s" and "%-5ld"
      // both stand at their conversion letter. Numeric and character conversions all get a whole
      // number from 1 to 2500. A letter not handled, as in "%p", falls through and the '%' is
      // copied as it is.
      if (j < s.size() && std::strchr("diuxXfgeEc", s[j])) {
        out += std::to_string(std::uniform_int_distribution<int>(1, 2500)(rng));
        i = j;
        continue;
      }
      if (j < s.size() && s[j] == 's') {
        out += kNames[std::uniform_int_distribution<size_t>(0, std::size(kNames) - 1)(rng)];
        i = j;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::vector<std::string> ManPageParagraphsOf(const std::string& lang, size_t maxFiles, std::mt19937& rng) {
  std::vector<std::string> files;
  for (const char* section : {"man1", "man5", "man7", "man8"})
    for (std::string& f : FilesIn("/usr/share/man/" + lang + "/" + section, ".gz", true)) files.push_back(std::move(f));
  // Shuffling and then cutting the list takes a random sample of at most maxFiles pages across the
  // four sections; the sort after it puts the chosen ones back in path order.
  std::shuffle(files.begin(), files.end(), rng);
  if (files.size() > maxFiles) files.resize(maxFiles);
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const std::string& f : files) {
    const std::string page = Gunzipped(f);
    if (!IsValidUtf8(page)) continue;
    for (std::string& p : bench_text::ManPageParagraphs(page)) out.push_back(std::move(p));
  }
  return out;
}

std::vector<std::string> HeldOutRussianFiles() { return HeldOutFiles(); }

// Unpacks one file and splits it by kind: a path containing "/man/" goes through the man page
// splitter, anything else is taken as plain text. Text that is not valid UTF-8 gives no paragraphs
// at all.
std::vector<std::string> HeldOutParagraphs(const std::string& path) {
  const std::string text = Gunzipped(path);
  if (!IsValidUtf8(text)) return {};
  if (path.find("/man/") != std::string::npos) return bench_text::ManPageParagraphs(text);
  // Plain text: paragraphs are runs of non-blank lines, joined by single blanks.
  std::vector<std::string> out;
  std::string current;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    // Moved on before the blank-line branch can continue the loop; otherwise that branch would
    // meet the same line for ever.
    pos = nl + 1;
    const size_t b = line.find_first_not_of(" \t\r");
    // A blank line closes the paragraph. Several in a row add nothing, because current is already
    // empty by then.
    if (b == std::string::npos) {
      if (!current.empty()) out.push_back(current);
      current.clear();
      continue;
    }
    // Indentation and trailing blanks go before joining, so "  foo\n  bar" becomes "foo bar". The
    // line is known to hold a non-blank, so the search from its end always succeeds.
    line = line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
    current += (current.empty() ? "" : " ") + line;
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

namespace {

// A named or numbered character reference of HTML; 0 for one not known here.
char32_t EntityValue(const std::string& name) {
  static const std::map<std::string, char32_t> kNamed = {
      {"nbsp", 0xA0},   {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},
      {"apos", '\''},   {"ndash", 0x2013}, {"mdash", 0x2014}, {"laquo", 0xAB},  {"raquo", 0xBB},
      {"hellip", 0x2026}, {"copy", 0xA9},  {"reg", 0xAE},    {"trade", 0x2122}, {"deg", 0xB0},
      {"times", 0xD7},  {"plusmn", 0xB1}, {"middot", 0xB7}, {"bdquo", 0x201E}, {"ldquo", 0x201C},
      {"rdquo", 0x201D}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"euro", 0x20AC}, {"rarr", 0x2192},
      {"larr", 0x2190}, {"shy", 0xAD},
  };
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    // "#8212" and "#x2014" both give 0x2014. Zero and values beyond the last Unicode code point
    // return 0, which makes the caller keep the reference as literal text.
    const unsigned long v = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
    return v > 0 && v < 0x110000 ? static_cast<char32_t>(v) : 0;
  }
  const auto it = kNamed.find(name);
  return it == kNamed.end() ? 0 : it->second;
}

// Tags that end a paragraph. The name must already be in lower case. Inline tags such as "b" or
// "a" are not listed, so the text on both sides of them stays joined.
bool IsBlockTag(const std::string& tag) {
  static const char* const kBlocks[] = {"p", "li", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6", "td", "th",
                                        "tr", "div", "br", "pre", "table", "ul", "ol", "dl", "title", "blockquote"};
  for (const char* b : kBlocks)
    if (tag == b) return true;
  return false;
}

}  // namespace

// Walks the page once, gathering text in current. Block tags flush it to the result, other tags
// vanish, known references are decoded and runs of white space shrink to one blank.
std::vector<std::string> HtmlParagraphs(const std::string& html) {
  std::vector<std::string> out;
  std::string current;
  auto end = [&] {
    const size_t b = current.find_first_not_of(' ');
    if (b != std::string::npos) out.push_back(current.substr(b, current.find_last_not_of(' ') - b + 1));
    current.clear();
  };
  // Adds nothing at the start of a paragraph or after another blank, which is how line breaks and
  // indentation in the source collapse.
  auto blank = [&] {
    if (!current.empty() && current.back() != ' ') current += ' ';
  };
  for (size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '<') {
      const size_t close = html.find('>', i);
      // A '<' that is never closed ends the walk; the text gathered before it is still flushed
      // after the loop.
      if (close == std::string::npos) break;
      std::string tag;
      // The tag's name, lower-case, without the slash of a closing tag.
      size_t k = i + 1;
      if (k < close && html[k] == '/') ++k;
      for (; k < close && std::isalnum(static_cast<unsigned char>(html[k])); ++k)
        tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k])));
      // What is not text at all: the head, scripts, styles.
      if (html[i + 1] != '/' && (tag == "head" || tag == "script" || tag == "style")) {
        const size_t stop = html.find("</" + tag, close);
        // Lands on the '>' of the closing tag, and the loop's own step then moves past it. With no
        // closing tag, the rest of the page is skipped.
        i = stop == std::string::npos ? html.size() : html.find('>', stop);
        if (i == std::string::npos) break;
        continue;
      }
      if (IsBlockTag(tag)) end();
      i = close;
      continue;
    }
    if (c == '&') {
      const size_t semi = html.find(';', i);
      // A reference has at most 9 characters between '&' and ';'. A lone '&' with a semicolon
      // further on is ordinary text and is copied.
      if (semi != std::string::npos && semi - i <= 10) {
        const char32_t v = EntityValue(html.substr(i + 1, semi - i - 1));
        if (v) {
          // A soft hyphen is consumed but not added, since it is an invisible hint that would
          // otherwise split a word in two.
          if (v != 0xAD) AppendUtf8(current, v);
          i = semi;
          continue;
        }
      }
    }
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      blank();
      continue;
    }
    current += c;
  }
  // Text after the last block tag has nothing else to flush it.
  end();
  return out;
}

std::vector<std::string> DocumentParagraphsOf(const std::string& locale) {
  // Locale folder names against the documents' file names.
  static const std::map<std::string, std::string> kNames = {
      {"de", "de"}, {"fr", "fr"}, {"es", "es"}, {"it", "it"}, {"pt_BR", "pt-br"}, {"ja", "ja"},
      {"zh_CN", "zh-cn"}, {"zh_TW", "zh-tw"}, {"id", "id"}, {"ko", "ko"}, {"vi", "vi"},
  };
  const auto it = kNames.find(locale);
  if (it == kNames.end() || locale == "ru") return {};  // Russian ones belong to the models or the held-out set
  const std::string& name = it->second;
  std::vector<std::string> out;
  for (const std::string& path : {"/usr/share/debian-reference/debian-reference." + name + ".txt.gz",
                                  "/usr/share/doc/debian/FAQ/debian-faq." + name + ".txt.gz",
                                  "/usr/share/doc/maint-guide-" + name + "/maint-guide." + name + ".txt.gz"}) {
    struct stat st {};
    // Tested first so that a document which is not installed is never passed to the reader, which
    // would note it as read.
    if (stat(path.c_str(), &st) != 0) continue;
    for (std::string& p : HeldOutParagraphs(path)) out.push_back(std::move(p));  // the reader of plain, gzip'd text
  }
  return out;
}

std::vector<std::string> HelpPageParagraphs(const std::string& lang) {
  std::vector<std::string> out;
  for (const std::string& f : FilesIn("/usr/share/doublecmd/doc/" + lang, ".html", true)) {
    const std::string html = ReadFile(f);
    // Checked on the whole page before splitting, because HtmlParagraphs copies bytes through
    // without looking at their encoding.
    if (!IsValidUtf8(html)) continue;
    for (std::string& p : HtmlParagraphs(html)) out.push_back(std::move(p));
  }
  return out;
}

const char* BucketName(int b) {
  switch (b) {
    case kWord: return "word";
    case kLine: return "line";
    case kSentence: return "sentence";
    case kParagraph: return "paragraph";
    default: return "page";
  }
}

// Sizes are in characters, not bytes. A text of up to 24 without a blank is a word; with a blank,
// or at 25, it is a line up to 60, then a sentence up to 200. Empty texts and those over kMaxPage
// give -1, which callers must test for, as BucketName would call it "page".
int BucketOf(const std::string& utf8) {
  const std::vector<char32_t> chars = Chars(utf8);
  if (chars.empty() || chars.size() > kMaxPage) return -1;
  const bool blank = std::any_of(chars.begin(), chars.end(), IsBlank);
  if (!blank && chars.size() <= 24) return kWord;
  if (chars.size() <= 60) return kLine;
  if (chars.size() <= 200) return kSentence;
  return chars.size() <= kMaxParagraph ? kParagraph : kPage;
}

std::vector<char32_t> Chars(const std::string& utf8) { return bench_text::Chars(utf8); }
std::string Utf8Of(const std::vector<char32_t>& chars) { return bench_text::Utf8Of(chars); }
size_t CharCount(const std::string& utf8) { return Chars(utf8).size(); }

std::string CutChars(const std::string& utf8, size_t limit) {
  const std::vector<char32_t> chars = Chars(utf8);
  if (chars.size() <= limit) return utf8;
  size_t at = limit;
  while (at > limit / 2 && !IsBlank(chars[at])) --at;
  // Cuts at the last blank at or before the limit, but not in the first half, so that one long
  // word does not shrink the text too far. With limit 10, "one two three" steps back from 10 to
  // the blank at 7 and gives "one two"; with no such blank, the cut falls at the limit itself.
  if (at <= limit / 2) at = limit;
  return Utf8Of(std::vector<char32_t>(chars.begin(), chars.begin() + static_cast<long>(at)));
}

// Returns an empty string, not null, for characters common to all scripts, so callers can test the
// first character of the result.
const char* ScriptOf(char32_t c) {
  for (const ScriptRange& r : kScripts)
    if (c >= r.first && c <= r.last) return r.name;
  return "";
}

std::string ScriptOfText(const std::string& utf8) {
  std::map<std::string, int> counts;
  for (char32_t c : Chars(utf8)) {
    const char* s = ScriptOf(c);
    if (*s) ++counts[s];
  }
  // Japanese mixes kana with Han and Korean may do so with Hangul, so one such letter decides
  // before any counting; Hangul is looked for first.
  if (counts.count("Hangul")) return "Korean";
  if (counts.count("Kana")) return "Japanese";
  std::string best = "Common";
  int most = 0;
  for (const auto& [name, n] : counts) {
    // ASCII letters (names, commands) beside another script do not make the text Latin.
    const int weight = name == "Latin" ? n / 4 : n;
    if (weight > most) {
      most = weight;
      best = name;
    }
  }
  return best;
}

// Counts letters such as "é" or "Ж", but not a dash or a currency sign, for which ScriptOf has no
// name.
int LettersAboveAscii(const std::string& utf8) {
  int n = 0;
  for (char32_t c : Chars(utf8)) n += c >= 0x80 && *ScriptOf(c);
  return n;
}

// Renders bytes for a one-line report. In valid UTF-8 visible characters stay as they are;
// otherwise each byte from 0x80 up is written as \xNN. The limit counts input bytes, and npos
// means no limit.
std::string Printable(const std::string& bytes, size_t limit) {
  const bool utf8 = IsValidUtf8(bytes);
  std::string out;
  char buf[8];
  auto escape = [&](unsigned char c) {
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    // With a limit of 2, "aЖЖ" has reached the middle of the first "Ж"; that letter is finished
    // and the cut comes at the next one, giving "aЖ...".
    if (i >= limit) {
      // Do not cut a UTF-8 sequence.
      if (!utf8 || (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
        out += "...";
        break;
      }
    }
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (utf8 && c >= 0x80) {
      // Characters that show as nothing (C1 controls, the byte-order mark, zero-width blanks) as bytes.
      char32_t ch = 0;
      const int n = DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + i, bytes.size() - i, ch);
      if (n > 0 && ((ch >= 0x80 && ch <= 0x9F) || ch == 0xFEFF || (ch >= 0x200B && ch <= 0x200F))) {
        for (int k = 0; k < n; ++k) escape(static_cast<unsigned char>(bytes[i + k]));
        i += static_cast<size_t>(n) - 1;
        continue;
      }
    }
    if (c == '\n') out += "\\n";
    else if (c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80)) escape(c);
    else out += static_cast<char>(c);
  }
  return out;
}

// Compares by character and quotes both texts from 16 characters before the first difference to 24
// after it. For "abc" and "abd" the position is 2. If one text is the start of the other, it is
// the length of the shorter.
std::string FirstDifference(const std::string& came, const std::string& expected) {
  const std::vector<char32_t> a = Chars(came), b = Chars(expected);
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  auto around = [at](const std::vector<char32_t>& t) {
    // The test comes before the subtraction because at is unsigned and would wrap for a difference
    // near the start.
    const size_t from = std::min(at > 16 ? at - 16 : 0, t.size());
    const size_t to = std::min(at + 24, t.size());
    const std::vector<char32_t> part(t.begin() + static_cast<long>(from), t.begin() + static_cast<long>(to));
    return Printable(Utf8Of(part), std::string::npos);
  };
  return "at char " + std::to_string(at) + ": came \"" + around(a) + "\", expected \"" + around(b) + "\"";
}

bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
  return IconvConvert(to, from, in, out);
}

// Russian conversational lines from a single letter to a full sentence, so very short input is
// covered as well.
const std::vector<std::string>& DialogueLines() {
  static const std::vector<std::string> lines = {
    "Честный человек не боится правды.", "Ты забыл ключи", "Чем дальше в лес, тем больше дров.",
    "Я сейчас приду!", "Ты где?", "Я", "Ты", "Чем помочь?", "Честно!", "Ой!", "Ура!", "Эй, ты!", "Ё-моё",
    "Иван Б.", "ГОСТ Р 52633", "ЖЖ", "Ок", "Привет мир, как дела", "Да", "Нет.", "Я не знаю.",
    "— Ты пойдёшь? — Я? Нет.", "В лесу родилась ёлочка.", "С новым годом!", "К сожалению, файл не найден.",
    "О чём ты?", "У меня всё хорошо.", "А ты?", "И я тоже.", "Ещё раз!", "Щука", "Юля", "Эхо",
    "Цена 100 руб.", "Шёл снег.", "Жди меня, и я вернусь.", "Чай или кофе?", "Ты прав, я ошибся.",
    "Я тебя люблю!", "Честное слово, я не брал.", "Чем богаты, тем и рады.", "Ты меня слышишь?",
    "Я уже иду, подожди!", "— Кто там? — Я.", "Вы уверены?", "Мы опоздали!", "Ну и ну!", "Ах, вот оно что!",
    "Фу, как жарко.", "Хорошо, что ты пришёл.", "Зачем?", "Почему нет?", "Всё в порядке.",
    "Съешь же ещё этих мягких французских булок, да выпей чаю.", "Я пришёл, я увидел, я победил.",
  };
  return lines;
}

// Table-cell style Russian text: names with capitals inside words, initials, abbreviations, place
// names, and items joined by ';' or '·' without blanks.
const std::vector<std::string>& ShortCells() {
  static const std::vector<std::string> cells = {
    "ТехноСила", "ЭльдорадоМаркет", "СтройМастер", "ГорВодоКанал", "ТеплоСеть", "УралСиб", "ЗапСибГаз",
    "СевКавГТУ", "МосОблБанк", "РосСельХозБанк", "АвтоДор", "ДомКлик", "ЛенТа", "КуйбышевАзот",
    "НижКамНефтеХим", "ЮгРусь", "ВолгаТелеКом", "МГУ им. М. В. Ломоносова", "ООО «ТехноПром»",
    "ЗАО «СтройИнвест»", "ИП Кузнецова Е. А.", "Смирнов А.А.", "Попова Н. В., Соколов Д. С.", "Т. Г. Шевченко",
    "Лев Н. Толстой", "Ф. М. Достоевский, «Идиот»", "Ээ", "Юю", "Ёё", "Жж Зз", "Эквадор", "Гваделупа", "Кызыл",
    "Нальчик", "Улан-Батор", "Уагадугу", "Ньюфаундленд", "Бразилиа", "Шри-Ланка", "Ижевск", "Энгельс", "Тында",
    "Ухта", "Вятка", "Сургут", "Тамбов", "Евпатория", "Вологда", "Иркутск;Ангарск;Братск", "Курск·Орёл·Брянск",
    "Итого·1200·руб.", "Глава·5", "Кол-во", "т.д.", "ул. Ленина, д. 5", "кв. 12", "пр-т Мира", "Отдел кадров",
    "Бухгалтерия", "Склад №3", "Сидоров", "Гусейнов", "Агафья", "Ярополк", "Всеволод", "Любомир",
  };
  return cells;
}

// Each frame has exactly one '%', where Framed puts the text. A frame cannot carry a literal
// percent sign, since it would be replaced too.
const std::vector<std::string>& SignFrames() {
  static const std::vector<std::string> frames = {
      "« % »",        "«%»",        "“%”",        "‘%’",          "„%“",           "% — 10,85 €",
      "3×£20 %",      "% …",        "© 2026 · %", "%™",           "% ± 0,5 °C",    "√2 × % = ?",
      "% (£20)",      "$5 · %",     "— %, 1 200 € —", "№ 5: %",   "% • 3 × 4",     "[12:30] % ✓",
      "%: 25 °C",     "€ % ¥300",   "% 👍",       "→ % ★",        "%… 😀",
      "\uFEFF%",  // a byte-order mark, as Windows editors begin a UTF-8 file
  };
  return frames;
}

std::string Framed(const std::string& frame, const std::string& text) {
  std::string out;
  // Going byte by byte is fine in UTF-8, where '%' never occurs inside a longer character. The
  // inserted text is not scanned again, so a '%' of its own survives.
  for (char c : frame) {
    if (c == '%') out += text;
    else out += c;
  }
  return out;
}

}  // namespace world_text
