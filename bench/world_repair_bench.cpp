// Repairs of Russian of every length, from one word to a paragraph: interface strings of the Russian
// gettext catalogues, a program's Russian help pages, the Russian files the models were not counted
// from, and short dialogue lines of this benchmark, garbled one to three times through every form the
// program repairs, each given as characters (a UTF-8 text) and as the bytes the last program saved.
// Reports the share repaired exactly (every character back) by form, steps and length, by kind of text
// (a first capital, a one-letter word, an exclamation, dialogue), and prints the failures.
//
// Forms: the classic code-page misreadings, garbled by glibc's iconv (the published pages) and by the
// system's own byte tables; a code-page text shown through another 8-bit page than Windows-1251 and
// given on as characters (Windows-1251 read as KOI8-R, KOI8-R shown by DOS 866); UTF-8 read as
// Windows-1251, Windows-1252, KOI8-R, DOS 866, ISO 8859-5 or Mac Cyrillic, as Windows-1251 twice, as
// Windows-1251 then 1252; Windows-1251, KOI8-R, DOS 866, ISO 8859-5 or Mac Cyrillic read as
// Windows-1252; each alone and on top of one or two code-page misreadings; UTF-8 with one to three
// stray bytes, given as bytes. Bytes that are the text's own UTF-8 (UTF-8 read as a page and saved in
// it) are a correct UTF-8 file: left as they are, they count as exact too. (UTF-8 read as Windows-1252 or
// KOI8-R and then as Windows-1251 is left out: the accurate detection repairs neither, none of its
// readings being the way back; UTF-8 read as Windows-1252 twice likewise.)
//
//   world_repair_bench [--size N] [--seed S] [--summary] [--show N] [--whole] [--form TEXT] [--runs FILE]
//                      [--sources]
//   --size N     texts per form, steps and length (default 8; a quarter as many pages)
//   --show N     failures printed per form, steps and length (default 2)
//   --form TEXT  only the forms whose name holds TEXT ("iconv", "KOI8-R", "twice", "stray")
//   --runs FILE  one line per run (form, steps, length, given as, outcome, chain, text), tab-separated:
//                the runs of two builds at one seed line up, so `diff` shows what a change turned
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/accuracy_garble.h"
#include "bench/manpage_text.h"
#include "bench/world_text.h"
#include "engine/recode/recode_text.h"
#include "tests/support/page_letters.h"

using namespace world_text;

namespace {


// Kinds of text, for the table by kind.
enum Kind { kFirstCapital, kOneLetterWord, kExclamation, kDialogueLine, kWithSigns, kKinds };
const char* const kKindNames[kKinds] = {"first capital", "one-letter word", "exclamation", "dialogue",
                                        "signs and prices around"};

bool IsCyrillicLetter(char32_t c) { return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451; }
bool IsCyrillicCapital(char32_t c) { return (c >= 0x410 && c <= 0x42F) || c == 0x401; }

std::vector<bool> KindsOf(const std::string& text) {
  std::vector<bool> kinds(kKinds, false);
  const std::vector<char32_t> chars = Chars(text);
  for (char32_t c : chars) {
    if (*ScriptOf(c) == 0 && c != 0x2014) continue;
    kinds[kFirstCapital] = IsCyrillicCapital(c);
    break;
  }
  auto inWord = [](char32_t c) { return *ScriptOf(c) || c == '\'' || c == 0x2019 || c == '-' || c == '.'; };
  for (size_t i = 0; i < chars.size(); ++i) {
    const bool before = i == 0 || !inWord(chars[i - 1]);
    const bool after = i + 1 == chars.size() || !inWord(chars[i + 1]);
    if (IsCyrillicLetter(chars[i]) && before && after) kinds[kOneLetterWord] = true;
  }
  kinds[kExclamation] = text.find('!') != std::string::npos;
  static const char* const kOpenings[] = {"Ты ", "Я ", "Вы ", "Мы ", "Чем ", "Что ", "Кто ", "Где ", "— ", "Ты,",
                                          "Я,", "Честн"};
  for (const char* o : kOpenings) kinds[kDialogueLine] = kinds[kDialogueLine] || text.rfind(o, 0) == 0;
  kinds[kDialogueLine] = kinds[kDialogueLine] || (text.find('?') != std::string::npos && chars.size() <= 60);
  return kinds;
}

// A garbling form: a way of making the text wrong, at a number of steps.
struct Form {
  std::string name;
  int steps;
  // The mojibake steps ("uw uw"); empty for the code-page families.
  std::string mojibake;
  char saved = 'w';  // the page the last program saved its characters in
  enum Family { kIconvPages, kOwnTables, kMojibake, kStrayBytes, kShownPages } family;
};

std::vector<Form> Forms() {
  std::vector<Form> forms;
  for (int steps = 1; steps <= 3; ++steps) {
    forms.push_back({"code pages (iconv)", steps, "", 'w', Form::kIconvPages});
    forms.push_back({"code pages (own tables)", steps, "", 'w', Form::kOwnTables});
  }
  // A text shown through another 8-bit page than Windows-1251 and given on as characters: a terminal
  // or an editor that read KOI8-R as DOS 866, Windows-1251 as KOI8-R.
  for (int steps = 1; steps <= 2; ++steps)
    forms.push_back({"code pages shown through another page", steps, "", 'w', Form::kShownPages});
  struct M {
    const char* name;
    const char* steps;
    char saved;
  };
  const M mojibake[] = {
      {"UTF-8 read as Windows-1251", "uw", 'w'},  {"UTF-8 read as Windows-1252", "ul", 'l'},
      {"UTF-8 read as KOI8-R", "uk", 'k'},        {"UTF-8 read as DOS 866", "ua", 'a'},
      {"UTF-8 read as ISO 8859-5", "ui", 'i'},    {"UTF-8 read as Mac Cyrillic", "um", 'm'},
      {"UTF-8 read as Windows-1251 twice", "uw uw", 'w'}, {"UTF-8 read as Windows-1251, then 1252", "uw ul", 'l'},
      {"Windows-1251 read as Windows-1252", "wl", 'l'}, {"KOI8-R read as Windows-1252", "kl", 'l'},
      {"DOS 866 read as Windows-1252", "al", 'l'},       {"ISO 8859-5 read as Windows-1252", "il", 'l'},
      {"Mac Cyrillic read as Windows-1252", "ml", 'l'},
  };
  for (const M& m : mojibake) {
    const int own = m.steps[2] ? 2 : 1;
    for (int steps = own; steps <= 3; ++steps) forms.push_back({m.name, steps, m.steps, m.saved, Form::kMojibake});
  }
  forms.push_back({"UTF-8 with 1-3 stray bytes, as bytes", 1, "uw", 'w', Form::kStrayBytes});
  return forms;
}

// Writes the characters in `stored` and reads the bytes back as `read`, step by step ("kw aw"), by the
// engine's page tables (bytes a page leaves undefined read as their C1 controls, as Windows reads them).
bool Misread(std::string& utf8, const std::string& steps) {
  for (size_t i = 0; i + 1 < steps.size(); i += 3) {
    std::string bytes;
    if (!page_letters::Encode(steps[i], utf8, bytes)) return false;
    utf8 = page_letters::Decode(steps[i + 1], bytes);
  }
  return true;
}

// A random path of `steps` readings whose last shows the bytes through another page than Windows-1251,
// each reading starting from another page than the one the text was last read as.
std::vector<Reading> ShownPath(int steps, std::mt19937& rng) {
  static const char kShownPages[] = {'w', 'k', 'a', 'i', 'm'};
  std::uniform_int_distribution<int> page(0, 4);
  std::vector<Reading> path;
  while (static_cast<int>(path.size()) < steps) {
    const Reading r{kShownPages[page(rng)], kShownPages[page(rng)]};
    if (r.stored == r.read || (static_cast<int>(path.size()) == steps - 1 && r.read == 'w')) continue;
    if (!path.empty() && path.back().read == r.stored) continue;
    path.push_back(r);
  }
  return path;
}

std::string StepsOf(const std::vector<Reading>& path) {
  std::string s;
  for (const Reading& r : path) s += std::string(s.empty() ? "" : " ") + r.stored + r.read;
  return s;
}

// The system's own byte tables along a path: each reading writes the bytes (in the page they were last
// read as) in the stored page and reads them as the other; at the end the bytes are taken to
// Windows-1251. "wk ai " and the like, identities left out.
std::string OwnTableChain(const std::vector<Reading>& path) {
  std::string chain;
  char page = 'w';
  for (const Reading& r : path) {
    if (page != r.stored) chain += std::string(1, page) + r.stored + " ";
    page = r.read;
  }
  if (page != 'w') chain += std::string(1, page) + "w ";
  return chain;
}

// The tables that undo a chain: "wk ik " -> "ki kw ".
std::string InverseChain(const std::string& chain) {
  std::string out;
  for (size_t i = chain.size(); i >= 3; i -= 3) out += std::string(1, chain[i - 2]) + chain[i - 3] + " ";
  return out;
}

// The same chain in the codes of the published tables: "kw " -> "rc ".
std::string Published(const std::string& chain) {
  std::string out = chain;
  for (char& c : out) {
    switch (c) {
      case 'a': c = 'd'; break;
      case 'i': c = 's'; break;
      case 'k': c = 'r'; break;
      case 'w': c = 'c'; break;
      case 'm': c = 'x'; break;
      default: break;
    }
  }
  return out;
}

struct Garbled {
  std::string chars;  // the garbled text as characters (UTF-8); empty when it is no text
  std::string bytes;  // as the bytes the last program saved
  std::string how;    // the readings, for the failures
  std::string target;  // what a byte run is to give, when not the text in Windows-1251
  std::vector<bool> free;  // per byte of `target`: a stray byte, which the repair may give as any byte
};

// The result is the target, bytes marked free aside.
bool Matches(const std::string& result, const std::string& target, const std::vector<bool>& free) {
  if (result.size() != target.size()) return false;
  for (size_t i = 0; i < target.size(); ++i)
    if (result[i] != target[i] && !(i < free.size() && free[i])) return false;
  return true;
}

// True for UTF-8 mojibake alone, which takes a text Windows-1251 cannot hold (an emoji, ×, √) as well:
// it comes back as characters only.
bool TakesAnyText(const Form& form) {
  return form.family == Form::kMojibake && form.mojibake[0] == 'u' &&
         form.steps == (form.mojibake.size() > 2 ? 2 : 1);
}

bool GarbleAs(const Form& form, const std::string& original, std::mt19937& rng, Garbled& g) {
  std::string cp1251;
  if (!page_letters::Encode('w', original, cp1251) && !TakesAnyText(form)) return false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (form.family == Form::kIconvPages) {
      const std::vector<Reading> path = RandomPath(form.steps, rng);
      if (!::Garble(cp1251, path, g.bytes) || g.bytes == cp1251) continue;
      g.chars = page_letters::Decode('w', g.bytes);
      g.how = StepsOf(path) + " (iconv; undone by " + Published(InverseChain(OwnTableChain(path))) + ")";
      return true;
    }
    if (form.family == Form::kShownPages) {
      // The characters the last page shows (iconv), and the bytes its program saves in that page.
      const std::vector<Reading> path = ShownPath(form.steps, rng);
      std::string unicode = original, bytes;
      bool ok = true;
      for (const Reading& r : path)
        ok = ok && IconvConvert(IconvName(r.stored), "UTF-8", unicode, bytes) &&
             IconvConvert("UTF-8", IconvName(r.read), bytes, unicode);
      if (!ok || unicode == original) continue;
      g.chars = unicode;
      g.bytes = bytes;
      g.how = StepsOf(path) + " (iconv, shown as characters)";
      return true;
    }
    if (form.family == Form::kOwnTables) {
      const std::vector<Reading> path = RandomPath(form.steps, rng);
      const std::string chain = OwnTableChain(path);
      g.bytes = RecodeVariant(cp1251, chain, 0, 0).text;
      // Only garbling the tables can undo: a table that drops a byte of the text makes no case.
      if (g.bytes == cp1251 || RecodeVariant(g.bytes, InverseChain(chain), 0, 0).text != cp1251) continue;
      g.chars = page_letters::Decode('w', g.bytes);
      g.how = StepsOf(path) + " (tables " + chain + "; undone by " + InverseChain(chain) + ")";
      return true;
    }
    if (form.family == Form::kStrayBytes) {
      // Bytes no UTF-8 holds, between characters; "uw" leaves them where they are.
      static const unsigned char kStray[] = {0xFF, 0xFE, 0xC0, 0xC1, 0xF8};
      const std::vector<char32_t> chars = Chars(original);
      std::vector<size_t> at;
      const int n = std::uniform_int_distribution<int>(1, 3)(rng);
      for (int i = 0; i < n; ++i) at.push_back(std::uniform_int_distribution<size_t>(0, chars.size())(rng));
      std::sort(at.begin(), at.end());
      g.bytes.clear();
      g.target.clear();
      g.chars.clear();
      g.free.clear();
      g.how = "stray bytes at";
      size_t next = 0;
      for (size_t i = 0; i <= chars.size(); ++i) {
        while (next < at.size() && at[next] == i) {
          const size_t which = std::uniform_int_distribution<size_t>(0, std::size(kStray) - 1)(rng);
          const char stray = static_cast<char>(kStray[which]);
          g.bytes += stray;
          g.target += stray;
          g.free.push_back(true);
          g.how += " " + std::to_string(i);
          ++next;
        }
        if (i == chars.size()) break;
        std::string utf8, byte;
        AppendUtf8(utf8, chars[i]);
        g.bytes += utf8;
        page_letters::Encode('w', utf8, byte);
        g.target += byte;
        g.free.resize(g.target.size(), false);
      }
      return true;
    }
    const int own = form.mojibake.size() > 2 ? 2 : 1;
    const std::string under = form.steps > own ? StepsOf(RandomPath(form.steps - own, rng)) : "";
    std::string chars = original;
    if (!Misread(chars, under) || !Misread(chars, form.mojibake)) continue;
    if (!page_letters::Encode(form.saved, chars, g.bytes)) continue;
    g.chars = chars;
    g.how = under.empty() ? form.mojibake : under + " " + form.mojibake;
    return true;
  }
  return false;
}

// Where a result first differs from the target (bytes read as Windows-1251).
std::string Difference(const std::string& came, const std::string& expected, bool bytes) {
  if (!bytes) return "\n   " + FirstDifference(came, expected);
  return "\n   " + FirstDifference(page_letters::Decode('w', came), page_letters::Decode('w', expected));
}

struct Cell {
  int runs = 0, exact = 0;
  int letters = 0;  // every Cyrillic letter back in its place, signs aside
};

// Every Cyrillic letter of the target back at its place (both as characters; bytes read as
// Windows-1251), whatever became of the signs between them.
bool LettersBack(const std::string& came, const std::string& target, bool bytes) {
  const std::vector<char32_t> a = Chars(bytes ? page_letters::Decode('w', came) : came);
  const std::vector<char32_t> b = Chars(bytes ? page_letters::Decode('w', target) : target);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i] && IsCyrillicLetter(b[i])) return false;
  return true;
}

std::string CellText(const Cell& c) {
  if (c.runs == 0) return "-";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.1f%% %d/%d", 100.0 * c.exact / c.runs, c.exact, c.runs);
  return buf;
}

// The share of exact repairs aimed at, by family row ("code pages, 2 steps") and length: one step
// 99.5 %, two 99 %, three 97 %; UTF-8 mojibake alone 99 % for a word or a line, 100 % for longer texts.
double AimedShare(const std::string& family, int bucket) {
  const bool mojibake = family.rfind("UTF-8 mojibake", 0) == 0;
  const char steps = family[family.size() - (family.back() == 's' ? 7 : 6)];
  if (mojibake && steps == '1') return bucket <= kLine ? 99.0 : 100.0;
  return steps == '1' ? 99.5 : steps == '2' ? 99.0 : 97.0;
}

struct Options {
  size_t size = 8;
  unsigned seed = 20270101;
  size_t show = 2;
  bool summary = false, whole = false, sources = false;
  std::string form;  // only forms whose name holds this
  std::string runsFile;  // --runs: one line per run, for comparing two builds
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--size" && more) o.size = static_cast<size_t>(std::atoi(argv[++i]));
    else if (a == "--seed" && more) o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--show" && more) o.show = static_cast<size_t>(std::atoi(argv[++i]));
    else if (a == "--summary") o.summary = true;
    else if (a == "--whole") o.whole = true;
    else if (a == "--sources") o.sources = true;
    else if (a == "--form" && more) o.form = argv[++i];
    else if (a == "--runs" && more) o.runsFile = argv[++i];
    else return false;
  }
  return true;
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Russian texts by length: every one Windows-1251 holds whole, with at least three Cyrillic letters. The kinds
// (first capital, one-letter word, ...) are over-represented by a pool of their own per length.
struct Pools {
  std::vector<std::string> all[kBuckets];
  std::vector<std::string> kinds[kBuckets];  // texts of some kind other than a first capital alone
};

void Add(Pools& pools, const std::string& raw) {
  const std::string text = Trimmed(raw);
  std::string cp1251;
  if (text.empty() || ScriptOfText(text) != "Cyrillic" || !page_letters::Encode('w', text, cp1251)) return;
  // A text of one or two letters: any reading is as likely as another.
  if (std::count_if(cp1251.begin(), cp1251.end(), [](char c) { return IsLetter(static_cast<unsigned char>(c)); }) < 3)
    return;
  const int b = BucketOf(text);
  if (b < 0) return;
  pools.all[b].push_back(text);
  const std::vector<bool> kinds = KindsOf(text);
  if (kinds[kOneLetterWord] || kinds[kExclamation] || kinds[kDialogueLine]) pools.kinds[b].push_back(text);
}

Pools GatherTexts(std::mt19937& rng) {
  Pools pools;
  for (const std::string& file : CataloguesOf("ru")) {
    // Names of regions and of rare languages by the thousand are no interface strings.
    const std::string name = file.substr(file.rfind('/') + 1);
    if (name.rfind("iso_3166-2", 0) == 0 || name.rfind("iso_3166_2", 0) == 0 || name.rfind("iso_639-3", 0) == 0 ||
        name.rfind("iso_639_3", 0) == 0 || name.rfind("iso_639-5", 0) == 0 || name.rfind("iso_639_5", 0) == 0)
      continue;
    std::string joined;
    for (const std::string& raw : CatalogueStrings(file)) {
      const std::string text = Trimmed(AsShown(raw, rng));
      Add(pools, text);
      if (BucketOf(text) != kSentence) continue;
      joined += (joined.empty() ? "" : " ") + text;
      if (CharCount(joined) > 200) {
        Add(pools, CutChars(joined, kMaxParagraph));
        joined.clear();
      }
    }
  }
  std::vector<std::string> paragraphs = HelpPageParagraphs("ru");
  for (const std::string& f : HeldOutRussianFiles())
    for (std::string& p : HeldOutParagraphs(f)) paragraphs.push_back(std::move(p));
  std::string page;  // neighbouring paragraphs, one a line, joined into a page
  for (const std::string& p : paragraphs) {
    Add(pools, CutChars(p, kMaxParagraph));
    // Its sentences, each a text of its own.
    size_t begin = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      if ((p[i] == '.' || p[i] == '!' || p[i] == '?') && p[i + 1] == ' ') {
        Add(pools, p.substr(begin, i + 1 - begin));
        begin = i + 2;
      }
    }
    std::string cp1251;
    if (!page_letters::Encode('w', p, cp1251)) continue;
    page += (page.empty() ? "" : "\n") + p;
    if (CharCount(page) > 2500) {
      Add(pools, CutChars(page, kMaxPage));
      page.clear();
    }
  }
  for (const std::string& d : DialogueLines()) Add(pools, d);
  for (int b = 0; b < kBuckets; ++b)
    for (auto* pool : {&pools.all[b], &pools.kinds[b]}) {
      std::sort(pool->begin(), pool->end());
      pool->erase(std::unique(pool->begin(), pool->end()), pool->end());
    }
  return pools;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseOptions(argc, argv, opt)) {
    std::fprintf(stderr, "usage: %s [--size N] [--seed S] [--summary] [--show N] [--whole] [--form TEXT] [--runs FILE] "
                 "[--sources]\n",
                 argv[0]);
    return 2;
  }
  InitDetectionTables();
  const auto start = std::chrono::steady_clock::now();
  std::mt19937 gatherRng(opt.seed);
  const Pools pools = GatherTexts(gatherRng);
  if (opt.sources) {
    for (const std::string& f : FilesRead()) std::printf("%s\n", f.c_str());
    return 0;
  }
  size_t found = 0;
  for (const auto& p : pools.all) found += p.size();
  if (found == 0) {
    std::fprintf(stderr, "no Russian texts: install the catalogues and debian-faq-ru (scripts/deps.sh test bench)\n");
    return 1;
  }

  FILE* runsOut = nullptr;
  if (!opt.runsFile.empty() && !(runsOut = std::fopen(opt.runsFile.c_str(), "w"))) {
    std::perror(opt.runsFile.c_str());
    return 1;
  }
  const std::vector<Form> forms = Forms();
  std::vector<std::array<Cell, kBuckets>> byForm(forms.size());
  std::map<int, std::array<Cell, kBuckets>> bySteps;            // code pages and mojibake together
  std::map<std::string, std::array<Cell, kBuckets>> byFamily;   // "code pages, 2 steps", "UTF-8 mojibake, 1 step"
  std::array<std::array<Cell, kBuckets>, kKinds> byKind{};
  std::array<Cell, kBuckets> byWay[2]{};  // bytes, characters
  std::vector<std::string> failures;
  int runs = 0;
  // Frames of signs and prices that Windows-1251 holds, so that the text still has one exact target.
  // (UTF-8 mojibake alone takes every frame: a text with signs Windows-1251 lacks comes back as
  // characters only.)
  std::vector<std::string> frames;
  for (const std::string& frame : SignFrames()) {
    std::string bytes;
    if (page_letters::Encode('w', Framed(frame, ""), bytes)) frames.push_back(frame);
  }
  for (size_t f = 0; f < forms.size(); ++f) {
    const Form& form = forms[f];
    if (form.name.find(opt.form) == std::string::npos) continue;
    // Each form draws from a generator of its own, so that --form gives the same texts.
    const std::string formKey = form.name + std::to_string(form.steps);
    std::mt19937 rng(opt.seed ^ static_cast<unsigned>(std::hash<std::string>()(formKey)));
    const bool utf8 = form.mojibake[0] == 'u';
    const std::string family = std::string(form.family == Form::kMojibake     ? utf8 ? "UTF-8 mojibake"
                                                                                     : "a page read as Windows-1252"
                                           : form.family == Form::kStrayBytes ? "UTF-8 with stray bytes"
                                           : form.family == Form::kShownPages ? "code pages shown through a page"
                                                                              : "code pages") +
                               ", " + std::to_string(form.steps) + (form.steps > 1 ? " steps" : " step");
    for (int b = 0; b < kBuckets; ++b) {
      const auto& all = pools.all[b];
      const auto& ofKinds = pools.kinds[b];
      if (all.empty()) continue;
      size_t shown = 0;
      // Pages are repaired as a rule, and take longest: a quarter as many.
      const size_t count = b == kPage ? std::max<size_t>(1, opt.size / 4) : opt.size;
      for (size_t k = 0; k < count; ++k) {
        // Every other text is one of the kinds, where the length has any.
        const auto& pool = (k % 2 == 1 && !ofKinds.empty()) ? ofKinds : all;
        std::string original = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
        // Every fourth text stands among signs and prices.
        const bool framed = k % 4 == 3 && !frames.empty();
        const std::vector<std::string>& choice = TakesAnyText(form) ? SignFrames() : frames;
        if (framed) original = Framed(choice[std::uniform_int_distribution<size_t>(0, choice.size() - 1)(rng)],
                                      original);
        Garbled g;
        if (!GarbleAs(form, original, rng, g)) continue;
        std::string target1251 = g.target;
        // A text Windows-1251 cannot hold has no byte target: it runs as characters only.
        const bool bytesToo = !target1251.empty() || page_letters::Encode('w', original, target1251);
        std::vector<bool> textKinds = KindsOf(original);
        textKinds[kWithSigns] = framed;
        for (int asText = g.chars.empty() ? 0 : 1; asText >= (bytesToo ? 0 : 1); --asText) {
          const std::string& input = asText ? g.chars : g.bytes;
          const std::string& target = asText ? original : target1251;
          const bench_text::Outcome o = bench_text::RunAccurate(input, asText);
          // UTF-8 read through a page and saved in that page gives the UTF-8 file back: a correct
          // UTF-8 file, right left as it is (as the programs leave a UTF-8 file they read as text)
          // or recoded into Windows-1251; either holds the text's characters.
          const bool ownUtf8 = !asText && input == original;
          const bool exact = asText ? o.result == target : Matches(o.result, target, g.free) || (ownUtf8 && o.result == input);
          ++runs;
          for (Cell* c : {&byForm[f][b], &bySteps[form.steps][b], &byFamily[family][b], &byWay[asText][b]}) {
            ++c->runs;
            c->exact += exact;
            c->letters += exact || LettersBack(o.result, target, !asText);
          }
          if (runsOut) {
            const char* outcome = exact ? "exact" : LettersBack(o.result, target, !asText) ? "letters" : "MISSED";
            std::fprintf(runsOut, "%s\t%d\t%s\t%s\t%s\t%s\t%s\n", form.name.c_str(), form.steps, BucketName(b),
                         asText ? "characters" : "bytes", outcome, o.variant.c_str(),
                         Printable(original, std::string::npos).c_str());
          }
          for (int kind = 0; kind < kKinds; ++kind) {
            if (!textKinds[kind]) continue;
            ++byKind[kind][b].runs;
            byKind[kind][b].exact += exact;
          }
          if (exact || shown >= opt.show) continue;
          ++shown;
          const size_t limit = opt.whole ? std::string::npos : 100;
          failures.push_back(form.name + ", " + std::to_string(form.steps) + " step(s), " + BucketName(b) + ", as " +
                             (asText ? "characters" : "bytes") + ": garbled " + g.how + ", chose [" + o.variant +
                             "] (" + (o.verdict == RunVerdict::Repaired ? "repaired" : "not repaired") +
                             ")\n      input: " + Printable(input, limit) + "\n       came: " +
                             Printable(o.result, limit) + "\n   expected: " + Printable(target, limit) +
                             Difference(o.result, target, !asText));
        }
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (runsOut) std::fclose(runsOut);

  std::printf("Repairs of Russian: %d runs (seed %u, %zu texts per form, steps and length, each as characters and "
              "as saved bytes), %.1f s\n", runs, opt.seed, opt.size, seconds);
  std::printf("texts found: ");
  for (int b = 0; b < kBuckets; ++b) std::printf("%s%s %zu", b ? ", " : "", BucketName(b), pools.all[b].size());
  std::printf("; cells: exact repairs (every character back)\n\n");
  auto header = [](const char* first) {
    std::printf("%-44s", first);
    for (int b = 0; b < kBuckets; ++b) std::printf(" %18s", BucketName(b));
    std::printf("\n");
  };
  auto row = [](const std::string& name, const std::array<Cell, kBuckets>& cells) {
    std::printf("%-44s", name.c_str());
    for (const Cell& c : cells) std::printf(" %18s", CellText(c).c_str());
    std::printf("\n");
  };
  if (!opt.summary) {
    header("form, steps");
    for (size_t f = 0; f < forms.size(); ++f)
      if (forms[f].name.find(opt.form) != std::string::npos)
        row(forms[f].name + ", " + std::to_string(forms[f].steps), byForm[f]);
    std::printf("\n");
  }
  header("family, steps");
  for (const auto& [name, cells] : byFamily) row(name, cells);
  // The shares the decision is held to, each length on its own; "-" where a length falls short.
  std::printf("\n%-44s", "the shares aimed at (each length)");
  for (int b = 0; b < kBuckets; ++b) std::printf(" %18s", BucketName(b));
  std::printf("\n");
  for (const auto& [name, cells] : byFamily) {
    std::printf("%-44s", name.c_str());
    for (int b = 0; b < kBuckets; ++b) {
      const double aim = AimedShare(name, b);
      const Cell& c = cells[b];
      char buf[40];
      if (c.runs == 0) std::snprintf(buf, sizeof buf, "-");
      else std::snprintf(buf, sizeof buf, "%s %5.1f%%", 100.0 * c.exact >= aim * c.runs ? "met" : "SHORT", aim);
      std::printf(" %18s", buf);
    }
    std::printf("\n");
  }
  std::printf("\n");
  header("family, steps: every letter back");
  for (const auto& [name, cells] : byFamily) {
    std::array<Cell, kBuckets> letters = cells;
    for (Cell& c : letters) c.exact = c.letters;
    row(name, letters);
  }
  std::printf("\n");
  header("steps (all forms)");
  for (const auto& [steps, cells] : bySteps) row(std::to_string(steps), cells);
  row("given as characters", byWay[1]);
  row("given as bytes", byWay[0]);
  std::printf("\n");
  header("kind of text (all forms)");
  for (int kind = 0; kind < kKinds; ++kind) row(kKindNames[kind], byKind[kind]);
  if (!opt.summary && !failures.empty()) {
    std::printf("\nFailures (at most %zu per form, steps and length):\n", opt.show);
    for (const std::string& f : failures) std::printf("  %s\n", f.c_str());
  }
  return 0;
}
