// Text of every script misread through the wrong page, as users meet it: UTF-8 read as Windows-1252,
// ISO 8859-1, Windows-1250, ISO 8859-2, Windows-1251, Mac Roman, IBM 437 or IBM 850 (once, and
// Windows-1252 and Windows-1251 twice over, the one then the other), DOS 866 shown by IBM 437 or
// IBM 850 and Windows-1251 shown by Windows-1250, ISO 8859-2, Mac Roman, IBM 437 or IBM 850 (Cyrillic
// only); and UTF-8 read as Windows-1252 or Windows-1251 where the page lost the bytes
// it leaves undefined ("?", U+FFFD or nothing in their place; texts that lost one only).
// Texts: the interface strings of the installed gettext catalogues (those the lost letters' model was
// not counted from: LostLettersModelCatalogue) and the paragraphs of Debian's translated guides, of
// more than twenty languages of eight scripts, short (up to 80 characters), medium (80-300) and long
// (300-1200). Each is given as characters (a UTF-8 text) to the accurate detection as the programs run
// it; reports the share repaired exactly, by form and length and by script (and of the lost bytes'
// forms, the characters a repair gave back wrong), and prints the failures.
//
//   world_misread_bench [--size N] [--seed S] [--show N] [--runs FILE]
//   --size N     texts per language, form and length (default 3)
//   --show N     failures printed per form (default 2)
//   --runs FILE  one line per run (form, language, length, text number, outcome, way, text), tab-separated,
//                blanks of the text escaped: two builds' runs at one seed line up (bench/compare_runs.sh)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/manpage_text.h"
#include "bench/world_text.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/unicode_pages.h"

using namespace world_text;

namespace {

struct Language {
  const char* locale;
  const char* script;  // as ScriptOfText names it
};
const Language kLanguages[] = {
    {"de", "Latin"},     {"fr", "Latin"},    {"es", "Latin"},    {"it", "Latin"},      {"pt_BR", "Latin"},
    {"sv", "Latin"},     {"pl", "Latin"},    {"cs", "Latin"},    {"hu", "Latin"},      {"tr", "Latin"},
    {"vi", "Latin"},     {"el", "Greek"},    {"he", "Hebrew"},   {"ar", "Arabic"},     {"fa", "Arabic"},
    {"ru", "Cyrillic"},  {"uk", "Cyrillic"}, {"bg", "Cyrillic"}, {"zh_CN", "Han"},     {"zh_TW", "Han"},
    {"ja", "Japanese"},  {"ko", "Korean"},   {"hi", "Devanagari"}, {"th", "Thai"},     {"ka", "Georgian"},
};

// What a page writes for a byte it leaves undefined.
enum class Lost { Control, Question, Replacement, Dropped };

struct Form {
  const char* name;
  std::vector<const char*> pages;  // iconv names, in the order the text was misread
  const char* written = nullptr;   // the 8-bit page the text was written in and shown through the pages
                                   // (Cyrillic only): DOS 866 in a console, Windows-1251 opened as 1250
  Lost lost = Lost::Control;       // the C1 control of the byte's number, as Windows reads it, or lost
};
const Form kForms[] = {
    {"UTF-8 as Windows-1252", {"CP1252"}},
    {"UTF-8 as ISO 8859-1", {"ISO-8859-1"}},
    {"UTF-8 as Windows-1250", {"CP1250"}},
    {"UTF-8 as ISO 8859-2", {"ISO-8859-2"}},
    {"UTF-8 as Windows-1251", {"CP1251"}},
    {"UTF-8 as Mac Roman", {"MACINTOSH"}},
    {"UTF-8 as IBM 437", {"IBM437"}},
    {"UTF-8 as IBM 850", {"IBM850"}},
    {"UTF-8 as Windows-1252 twice", {"CP1252", "CP1252"}},
    {"UTF-8 as Windows-1251 twice", {"CP1251", "CP1251"}},
    {"UTF-8 as 1252, then as 1251", {"CP1252", "CP1251"}},
    {"UTF-8 as 1251, then as 1252", {"CP1251", "CP1252"}},
    {"UTF-8 as 1252, lost as \"?\"", {"CP1252"}, nullptr, Lost::Question},
    {"UTF-8 as 1252, lost as U+FFFD", {"CP1252"}, nullptr, Lost::Replacement},
    {"UTF-8 as 1252, lost bytes dropped", {"CP1252"}, nullptr, Lost::Dropped},
    {"UTF-8 as 1251, lost as \"?\"", {"CP1251"}, nullptr, Lost::Question},
    {"DOS 866 as IBM 437", {"IBM437"}, "CP866"},
    {"DOS 866 as IBM 850", {"IBM850"}, "CP866"},
    {"Windows-1251 as Windows-1250", {"CP1250"}, "CP1251"},
    {"Windows-1251 as ISO 8859-2", {"ISO-8859-2"}, "CP1251"},
    {"Windows-1251 as Mac Roman", {"MACINTOSH"}, "CP1251"},
    {"Windows-1251 as IBM 437", {"IBM437"}, "CP1251"},
    {"Windows-1251 as IBM 850", {"IBM850"}, "CP1251"},
};

enum Length { kShort, kMedium, kLong, kLengths };
const char* const kLengthNames[kLengths] = {"short (<80)", "medium (80-300)", "long (300-1200)"};
int LengthOf(const std::string& text) {
  const size_t n = CharCount(text);
  if (n < 20) return -1;
  if (n < 80) return kShort;
  if (n <= 300) return kMedium;
  if (n <= 1200) return kLong;
  return -1;
}

// Bytes read through a page by iconv, one at a time; a byte the page leaves undefined as `lost` says.
std::string ReadThrough(const char* page, const std::string& bytes, Lost lost) {
  std::string out;
  for (unsigned char b : bytes) {
    std::string one;
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else if (Convert("UTF-8", page, std::string(1, static_cast<char>(b)), one)) {
      out += one;
    } else {
      switch (lost) {
        case Lost::Control: AppendUtf8(out, b); break;
        case Lost::Question: out.push_back('?'); break;
        case Lost::Replacement: AppendUtf8(out, 0xFFFD); break;
        case Lost::Dropped: break;
      }
    }
  }
  return out;
}

bool Garble(const Form& form, const std::string& text, std::string& out) {
  std::string bytes = text;
  if (form.written && !Convert(form.written, "UTF-8", text, bytes)) return false;
  for (const char* page : form.pages) bytes = ReadThrough(page, bytes, form.lost);
  // A form of lost bytes measures only texts that lost one.
  if (form.lost != Lost::Control && bytes == ReadThrough(form.pages.back(), text, Lost::Control)) return false;
  out = bytes;
  return out != text;
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A language's texts by length: catalogue strings (neighbours joined up to the length wanted) and
// guide paragraphs.
std::vector<std::vector<std::string>> Texts(const Language& lang, std::mt19937& rng) {
  std::vector<std::vector<std::string>> pools(kLengths);
  auto add = [&](const std::string& t) {
    const int l = LengthOf(t);
    if (l >= 0 && LettersAboveAscii(t) > 0 && ScriptOfText(t) == lang.script) pools[l].push_back(t);
  };
  std::vector<std::string> catalogues = CataloguesOf(lang.locale);
  std::erase_if(catalogues, LostLettersModelCatalogue);
  std::shuffle(catalogues.begin(), catalogues.end(), rng);
  if (catalogues.size() > 12) catalogues.resize(12);
  for (const std::string& file : catalogues) {
    std::string joined;
    for (const std::string& raw : CatalogueStrings(file)) {
      const std::string t = Trimmed(AsShown(raw, rng));
      if (t.empty()) continue;
      add(t);
      joined += (joined.empty() ? "" : " ") + t;
      if (CharCount(joined) > 300) {
        add(CutChars(joined, 1200));
        joined.clear();
      }
    }
  }
  for (const std::string& p : DocumentParagraphsOf(lang.locale)) add(CutChars(Trimmed(p), 1200));
  for (auto& pool : pools) {
    std::sort(pool.begin(), pool.end());
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
    std::shuffle(pool.begin(), pool.end(), rng);
  }
  return pools;
}

// A text on one line of a runs file: tabs, line ends and backslashes escaped.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

struct Cell {
  int runs = 0, exact = 0;
  int marked = 0;  // of the others, every character back but lost ones, which stand as U+FFFD
  int wrong = 0;   // characters a repair gave back that the text did not have (see WrongLetters)
};

// Characters where a result of the text's length holds another than the text: not U+FFFD, and not
// one the garbled text shows (a word left as it stood).
int WrongLetters(const std::string& came, const std::string& text, const std::string& garbled) {
  const std::u32string a = Utf8Characters(came), b = Utf8Characters(text), shown = Utf8Characters(garbled);
  if (a.size() != b.size()) return 0;
  int wrong = 0;
  for (size_t i = 0; i < a.size(); ++i)
    wrong += a[i] != b[i] && a[i] != 0xFFFD && shown.find(a[i]) == std::u32string::npos;
  return wrong;
}

// The result is the text but for U+FFFD where a lost byte's letter was not told.
bool ExactButMarked(const std::string& came, const std::string& text) {
  const std::u32string a = Utf8Characters(came), b = Utf8Characters(text);
  if (a.size() != b.size() || a == b) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && a[i] != 0xFFFD) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t size = 3;
  unsigned seed = 20270101;
  int show = 2;
  FILE* runs = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--size") && i + 1 < argc) size = std::strtoul(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (!std::strcmp(argv[i], "--show") && i + 1 < argc) show = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      if (!(runs = std::fopen(argv[++i], "w"))) {
        std::perror(argv[i]);
        return 1;
      }
    } else {
      std::fprintf(stderr, "usage: %s [--size N] [--seed S] [--show N] [--runs FILE]\n", argv[0]);
      return 2;
    }
  }
  InitDetectionTables();
  std::mt19937 rng(seed);
  std::map<std::string, std::vector<std::vector<std::string>>> texts;
  std::vector<std::string> scripts;
  int languages = 0;
  for (const Language& lang : kLanguages) {
    texts[lang.locale] = Texts(lang, rng);
    size_t n = 0;
    for (const auto& pool : texts[lang.locale]) n += pool.size();
    if (n == 0) {
      std::printf("no texts of %s (scripts/deps.sh bench installs the catalogues and guides)\n", lang.locale);
      continue;
    }
    ++languages;
    if (std::find(scripts.begin(), scripts.end(), lang.script) == scripts.end()) scripts.push_back(lang.script);
  }
  std::printf("%d languages of %zu scripts, %zu texts per language, form and length (seed %u)\n\n", languages,
              scripts.size(), size, seed);
  std::map<std::string, Cell> byScript;
  Cell total;
  std::printf("%-34s %18s %18s %18s\n", "form", kLengthNames[0], kLengthNames[1], kLengthNames[2]);
  for (const Form& form : kForms) {
    Cell cells[kLengths];
    int shown = 0;
    std::vector<std::string> failures;
    for (const Language& lang : kLanguages) {
      if (form.written && std::string(lang.script) != "Cyrillic") continue;
      for (int l = 0; l < kLengths; ++l) {
        const std::vector<std::string>& pool = texts[lang.locale][static_cast<size_t>(l)];
        size_t used = 0;
        for (size_t i = 0; i < pool.size() && used < size; ++i) {
          std::string garbled;
          if (!Garble(form, pool[i], garbled)) continue;
          ++used;
          const bench_text::Outcome o = bench_text::RunAccurate(garbled, true);
          const bool exact = o.result == pool[i];
          ++cells[l].runs, cells[l].exact += exact;
          cells[l].marked += !exact && ExactButMarked(o.result, pool[i]);
          cells[l].wrong += exact || o.result == garbled ? 0 : WrongLetters(o.result, pool[i], garbled);
          ++byScript[lang.script].runs, byScript[lang.script].exact += exact;
          ++total.runs, total.exact += exact;
          if (runs)
            std::fprintf(runs, "%s\t%s\t%s\t%zu\t%s\t%s\t%s\n", form.name, lang.locale, kLengthNames[l], used,
                         exact ? "exact" : "MISSED", o.variant.c_str(), OneLine(pool[i]).c_str());
          if (!exact && shown < show) {
            ++shown;
            failures.push_back(std::string(lang.locale) + " " + kLengthNames[l] + ": " + Printable(garbled, 120) + "\n      " +
                               FirstDifference(o.result, pool[i]));
          }
        }
      }
    }
    std::printf("%-34s", form.name);
    for (const Cell& c : cells)
      std::printf(" %8.2f %% %6s", c.runs ? 100.0 * c.exact / c.runs : 0.0, ("(" + std::to_string(c.runs) + ")").c_str());
    std::printf("\n");
    if (form.lost != Lost::Control) {
      std::printf("%-34s", "  and with U+FFFD for the rest");
      for (const Cell& c : cells)
        std::printf(" %8.2f %% %6s", c.runs ? 100.0 * (c.exact + c.marked) / c.runs : 0.0, "");
      std::printf("\n%-34s", "  characters given back wrong");
      for (const Cell& c : cells) std::printf(" %10d %6s", c.wrong, "");
      std::printf("\n");
    }
    for (const std::string& f : failures) std::printf("    %s\n", f.c_str());
  }
  std::printf("\nby script:");
  for (const std::string& s : scripts)
    std::printf(" %s %.1f %% (%d)", s.c_str(), byScript[s].runs ? 100.0 * byScript[s].exact / byScript[s].runs : 0.0,
                byScript[s].runs);
  std::printf("\nall: %d of %d repaired exactly (%.2f %%)\n", total.exact, total.runs,
              total.runs ? 100.0 * total.exact / total.runs : 0.0);
  if (runs) std::fclose(runs);
  return 0;
}
