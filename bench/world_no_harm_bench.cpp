// No harm in any script: correct texts of many languages and scripts, from one word to a page, run
// through the accurate detection as the programs run it; how many come back changed. Texts are the
// installed gettext catalogues' interface strings (as shown: accelerators dropped, %d and %s filled),
// translated manual pages, Debian's translated guides, a program's translated help pages and, for Russian,
// the files the models were not counted from; also every Russian letter alone, short dialogue lines,
// short cells of tables and forms (names in parts, initials, places), and Russian quoting other scripts. Each alone and framed by common signs, digits and prices; each
// given as a UTF-8 text (the programs' default), as its UTF-8 bytes (veltrix-cli --bytes) and as bytes
// of each page of its language that holds it. "changed": the verdict is "Repaired" and the characters
// are not the text's (a byte source recoded to the same characters in Windows-1251 is "recoded", no
// harm).
//
//   world_no_harm_bench [--size N] [--pages N] [--seed S] [--summary] [--show N] [--whole]
//                       [--lang a,b,...] [--runs FILE] [--sources]
//   --size N     texts per language and length (default 2; each is run alone and framed by signs)
//   --pages N    texts per language of a page's length (default 1, at most the size)
//   --show N     changed texts printed per script and length (default 4)
//   --summary    the table by script and length only
//   --runs FILE  one line per run (language, given as, length, outcome, chain, text), tab-separated:
//                the runs of two builds at one seed line up, so `diff` shows what a change turned
//   --sources    print the files the texts would be read from, and nothing else
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/manpage_text.h"
#include "bench/world_text.h"

using namespace world_text;

namespace {

struct Language {
  const char* locale;  // /usr/share/locale/LOCALE and /usr/share/man/LOCALE
  const char* name;
  const char* script;  // as ScriptOfText names it
  std::vector<const char*> pages;  // iconv names of the 8-bit pages that hold it
};

const std::vector<const char*> kCyrillicPages = {"CP1251", "KOI8-U"};

const Language kLanguages[] = {
    // Latin with diacritics.
    {"de", "German", "Latin", {"CP1252", "ISO-8859-1"}},
    {"fr", "French", "Latin", {"CP1252", "ISO-8859-15"}},
    {"es", "Spanish", "Latin", {"CP1252"}},
    {"it", "Italian", "Latin", {"CP1252"}},
    {"pt_BR", "Portuguese", "Latin", {"CP1252"}},
    {"ca", "Catalan", "Latin", {"CP1252"}},
    {"sv", "Swedish", "Latin", {"CP1252"}},
    {"da", "Danish", "Latin", {"CP1252"}},
    {"fi", "Finnish", "Latin", {"CP1252"}},
    {"is", "Icelandic", "Latin", {"CP1252"}},
    {"ga", "Irish", "Latin", {"CP1252"}},
    {"pl", "Polish", "Latin", {"CP1250", "ISO-8859-2"}},
    {"cs", "Czech", "Latin", {"CP1250", "ISO-8859-2"}},
    {"sk", "Slovak", "Latin", {"CP1250"}},
    {"hu", "Hungarian", "Latin", {"CP1250"}},
    {"ro", "Romanian", "Latin", {"CP1250", "ISO-8859-16"}},
    {"hr", "Croatian", "Latin", {"CP1250"}},
    {"sl", "Slovenian", "Latin", {"CP1250"}},
    {"sr@latin", "Serbian (Latin)", "Latin", {"CP1250"}},
    {"tr", "Turkish", "Latin", {"CP1254", "ISO-8859-9"}},
    {"az", "Azerbaijani", "Latin", {"CP1254"}},
    {"lt", "Lithuanian", "Latin", {"CP1257", "ISO-8859-13"}},
    {"lv", "Latvian", "Latin", {"CP1257", "ISO-8859-13"}},
    {"et", "Estonian", "Latin", {"CP1257", "ISO-8859-15"}},
    {"vi", "Vietnamese", "Latin", {"CP1258"}},
    {"eo", "Esperanto", "Latin", {"ISO-8859-3"}},
    {"nl", "Dutch", "Latin", {"CP1252"}},
    {"nb", "Norwegian", "Latin", {"CP1252"}},
    {"gl", "Galician", "Latin", {"CP1252"}},
    {"eu", "Basque", "Latin", {"CP1252"}},
    {"cy", "Welsh", "Latin", {"ISO-8859-14"}},
    {"sq", "Albanian", "Latin", {"CP1250"}},
    {"mt", "Maltese", "Latin", {"ISO-8859-3"}},
    {"ku", "Kurdish", "Latin", {"CP1254"}},
    {"kab", "Kabyle", "Latin", {}},
    {"pt", "Portuguese (Portugal)", "Latin", {"CP1252"}},
    {"nn", "Norwegian Nynorsk", "Latin", {"CP1252"}},
    {"af", "Afrikaans", "Latin", {"CP1252"}},
    {"ast", "Asturian", "Latin", {"CP1252"}},
    {"oc", "Occitan", "Latin", {"CP1252"}},
    {"br", "Breton", "Latin", {"CP1252"}},
    {"fur", "Friulian", "Latin", {"CP1252"}},
    {"wa", "Walloon", "Latin", {"CP1252"}},
    {"id", "Indonesian", "Latin", {}},
    {"ms", "Malay", "Latin", {}},
    {"bs", "Bosnian", "Latin", {"CP1250"}},
    {"tk", "Turkmen", "Latin", {}},
    {"crh", "Crimean Tatar", "Latin", {"CP1254"}},
    {"mi", "Maori", "Latin", {}},
    // Other alphabets and abjads.
    {"el", "Greek", "Greek", {"CP1253", "ISO-8859-7"}},
    {"he", "Hebrew", "Hebrew", {"CP1255", "ISO-8859-8"}},
    {"ar", "Arabic", "Arabic", {"CP1256", "ISO-8859-6"}},
    {"fa", "Persian", "Arabic", {"CP1256"}},
    {"ur", "Urdu", "Arabic", {"CP1256"}},
    {"ug", "Uyghur", "Arabic", {}},
    {"ps", "Pashto", "Arabic", {}},
    {"sd", "Sindhi", "Arabic", {}},
    {"ckb", "Central Kurdish", "Arabic", {}},
    {"pa_PK", "Punjabi (Shahmukhi)", "Arabic", {}},
    {"yi", "Yiddish", "Hebrew", {"CP1255"}},
    {"dv", "Dhivehi", "Thaana", {}},
    {"iu", "Inuktitut", "Canadian", {}},
    {"chr", "Cherokee", "Cherokee", {}},
    {"ka", "Georgian", "Georgian", {"GEORGIAN-PS"}},
    {"hy", "Armenian", "Armenian", {"ARMSCII-8"}},
    {"am", "Amharic", "Ethiopic", {}},
    {"ti", "Tigrinya", "Ethiopic", {}},
    {"tig", "Tigre", "Ethiopic", {}},
    {"byn", "Blin", "Ethiopic", {}},
    // Brahmic scripts.
    {"hi", "Hindi", "Devanagari", {}},
    {"mr", "Marathi", "Devanagari", {}},
    {"ne", "Nepali", "Devanagari", {}},
    {"mai", "Maithili", "Devanagari", {}},
    {"bn", "Bengali", "Bengali", {}},
    {"as", "Assamese", "Bengali", {}},
    {"pa", "Punjabi", "Gurmukhi", {}},
    {"gu", "Gujarati", "Gujarati", {}},
    {"or", "Odia", "Oriya", {}},
    {"ta", "Tamil", "Tamil", {}},
    {"te", "Telugu", "Telugu", {}},
    {"kn", "Kannada", "Kannada", {}},
    {"ml", "Malayalam", "Malayalam", {}},
    {"si", "Sinhala", "Sinhala", {}},
    {"th", "Thai", "Thai", {"CP874", "TIS-620"}},
    {"lo", "Lao", "Lao", {}},
    {"km", "Khmer", "Khmer", {}},
    {"my", "Burmese", "Myanmar", {}},
    {"dz", "Dzongkha", "Tibetan", {}},
    // East Asia: their multi-byte pages, which many files are still saved in.
    {"zh_CN", "Chinese (simplified)", "Han", {"GBK"}},
    {"zh_TW", "Chinese (traditional)", "Han", {"BIG5"}},
    {"zh_HK", "Chinese (Hong Kong)", "Han", {"BIG5-HKSCS"}},
    {"ja", "Japanese", "Japanese", {"SHIFT_JIS", "EUC-JP"}},
    {"ko", "Korean", "Korean", {"EUC-KR"}},
    // Cyrillic.
    {"ru", "Russian", "Cyrillic", {"CP1251", "KOI8-R", "CP866", "ISO-8859-5", "MAC-CYRILLIC"}},
    {"uk", "Ukrainian", "Cyrillic", kCyrillicPages},
    {"be", "Belarusian", "Cyrillic", kCyrillicPages},
    {"bg", "Bulgarian", "Cyrillic", kCyrillicPages},
    {"sr", "Serbian", "Cyrillic", {"CP1251", "KOI8-U", "ISO-8859-5"}},
    {"mk", "Macedonian", "Cyrillic", {"CP1251", "KOI8-U", "ISO-8859-5"}},
    {"kk", "Kazakh", "Cyrillic", {"CP1251", "KOI8-U", "RK1048", "PT154"}},
    {"uz@cyrillic", "Uzbek (Cyrillic)", "Cyrillic", kCyrillicPages},
    {"ky", "Kyrgyz", "Cyrillic", {"CP1251", "KOI8-U", "PT154"}},
    {"tt", "Tatar", "Cyrillic", kCyrillicPages},
    {"ba", "Bashkir", "Cyrillic", kCyrillicPages},
    {"tg", "Tajik", "Cyrillic", {"CP1251", "KOI8-U", "KOI8-T"}},
    {"mn", "Mongolian", "Cyrillic", kCyrillicPages},
    {"cv", "Chuvash", "Cyrillic", kCyrillicPages},
    {"ab", "Abkhaz", "Cyrillic", kCyrillicPages},
};

constexpr size_t kMaxCatalogues = 14;   // catalogues read per language (chosen by the seed)
constexpr size_t kMaxManPages = 24;     // manual pages read per language

struct Options {
  size_t size = 2;
  unsigned seed = 20270101;
  bool summary = false;
  bool whole = false;
  bool sources = false;
  size_t show = 4;
  size_t pages = 1;  // texts per language of a page's length (their runs take longest)
  std::vector<std::string> only;
  std::string runsFile;  // --runs: one line per run, for comparing two builds
};

// The pool of texts of a language by length bucket.
using Pools = std::vector<std::vector<std::string>>;

bool Wanted(const Language& lang, const std::string& text) {
  if (LettersAboveAscii(text) == 0) return false;
  return ScriptOfText(text) == lang.script;
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

void AddToPool(Pools& pools, const Language& lang, const std::string& text) {
  if (!Wanted(lang, text)) return;
  const int b = BucketOf(text);
  if (b >= 0) pools[b].push_back(text);
}

Pools GatherTexts(const Language& lang, std::mt19937& rng) {
  Pools pools(kBuckets);
  std::vector<std::string> catalogues = CataloguesOf(lang.locale);
  std::shuffle(catalogues.begin(), catalogues.end(), rng);
  if (catalogues.size() > kMaxCatalogues) catalogues.resize(kMaxCatalogues);
  std::sort(catalogues.begin(), catalogues.end());
  for (const std::string& file : catalogues) {
    std::string joined, page;  // neighbouring strings of a catalogue, joined into a paragraph and a page
    for (const std::string& raw : CatalogueStrings(file)) {
      const std::string text = Trimmed(AsShown(raw, rng));
      if (text.empty()) continue;
      AddToPool(pools, lang, text);
      if (BucketOf(text) < kSentence || !Wanted(lang, text)) continue;
      joined += (joined.empty() ? "" : " ") + text;
      if (CharCount(joined) > 200) {
        AddToPool(pools, lang, CutChars(joined, kMaxParagraph));
        page += (page.empty() ? "" : "\n") + joined;
        joined.clear();
        if (CharCount(page) > 2500) {
          AddToPool(pools, lang, CutChars(page, kMaxPage));
          page.clear();
        }
      }
    }
  }
  std::vector<std::string> paragraphs;
  if (std::string(lang.locale) == "ru") {
    for (const std::string& f : HeldOutRussianFiles())
      for (std::string& p : HeldOutParagraphs(f)) paragraphs.push_back(std::move(p));
  } else {
    paragraphs = ManPageParagraphsOf(lang.locale, kMaxManPages, rng);
  }
  for (std::string& p : HelpPageParagraphs(lang.locale)) paragraphs.push_back(std::move(p));
  for (std::string& p : DocumentParagraphsOf(lang.locale)) paragraphs.push_back(std::move(p));
  std::string page;  // neighbouring paragraphs, one a line, joined into a page
  for (const std::string& p : paragraphs) {
    const std::string text = Trimmed(p);
    AddToPool(pools, lang, CutChars(text, kMaxParagraph));
    if (CharCount(text) > 200) AddToPool(pools, lang, CutChars(text, 200));
    if (!Wanted(lang, text)) continue;
    page += (page.empty() ? "" : "\n") + text;
    if (CharCount(page) > 2500) {
      AddToPool(pools, lang, CutChars(page, kMaxPage));
      page.clear();
    }
  }
  for (auto& pool : pools) {
    std::sort(pool.begin(), pool.end());
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
  }
  return pools;
}

// The Cyrillic pages other than Windows-1251: bytes in them are rightly recoded to Windows-1251.
bool IsOtherCyrillicPage(const std::string& page) {
  for (const char* p : {"KOI8-R", "KOI8-U", "RK1048", "PT154", "KOI8-T", "CP866", "ISO-8859-5", "MAC-CYRILLIC"})
    if (page == p) return true;
  return false;
}

// The text's UTF-8 with every character Windows-1251 holds as its byte there, the rest left as it is:
// what reading UTF-8 bytes as such is to give.
std::string Utf8AsWin1251(const std::string& text) {
  std::string out;
  for (char32_t c : Chars(text)) {
    std::string utf8, byte;
    AppendUtf8(utf8, c);
    out += Convert("CP1251", "UTF-8", utf8, byte) ? byte : utf8;
  }
  return out;
}

// True when `result`, a byte run's repair of `text` given in `page`, holds the text's own characters in
// Windows-1251: UTF-8 bytes read as such; bytes of another Cyrillic page recoded to every letter of the
// text (a sign the tables move elsewhere is not counted against the decision).
bool IsRecoding(const std::string& page, const std::string& text, const std::string& result) {
  if (page == "UTF-8") return result == Utf8AsWin1251(text);
  if (!IsOtherCyrillicPage(page)) return false;
  std::string chars;
  if (!Convert("UTF-8", "CP1251", result, chars)) return false;
  const std::vector<char32_t> got = Chars(chars), want = Chars(text);
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < want.size(); ++i)
    if (got[i] != want[i] && *ScriptOf(want[i])) return false;
  return true;
}

// The languages whose words are set into Russian texts.
const char* const kMixedWith[] = {"el", "he", "ar", "hi", "zh_CN", "ja", "ko", "ka", "de", "uk"};

// Texts of Russian with a word or a line of another language in it, by length: the other text after a
// colon, in quotes or brackets, or before a dash.
Pools MixedTexts(const Pools& russian, const Pools& other, size_t perBucket, std::mt19937& rng) {
  static const char* const kJoins[] = {"%R: %O", "%R «%O»", "%R (%O)", "%O — %R", "%R “%O”", "%R %O"};
  Pools out(kBuckets);
  auto pick = [&rng](const std::vector<std::string>& pool) {
    return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
  };
  // Joined, two words make a line: every text is a line or longer.
  for (int b = kLine; b < kPage; ++b) {
    const int ownBucket = b - 1;  // the Russian part, a length shorter
    if (russian[ownBucket].empty() || (other[kWord].empty() && other[kLine].empty())) continue;
    for (size_t tries = 0; out[b].size() < perBucket && tries < perBucket * 20; ++tries) {
      const auto& otherPool = other[kWord].empty() || (tries % 2 == 1 && !other[kLine].empty()) ? other[kLine]
                                                                                                  : other[kWord];
      std::string join = kJoins[std::uniform_int_distribution<size_t>(0, std::size(kJoins) - 1)(rng)];
      const std::string r = pick(russian[ownBucket]), o = pick(otherPool);
      join.replace(join.find("%R"), 2, r);
      join.replace(join.find("%O"), 2, o);
      const int bucket = BucketOf(join);
      if (bucket >= 0 && out[bucket].size() < perBucket) out[bucket].push_back(join);
    }
  }
  return out;
}

struct Cell {
  int runs = 0, changed = 0, recoded = 0;
  int same = 0;  // "Repaired" to the very text it was given
  std::map<std::string, int> verdicts;
};

struct Row {
  Cell cells[kBuckets];
  Cell Total() const {
    Cell t;
    for (const Cell& c : cells) {
      t.runs += c.runs;
      t.changed += c.changed;
      t.recoded += c.recoded;
      t.same += c.same;
      for (const auto& [v, n] : c.verdicts) t.verdicts[v] += n;
    }
    return t;
  }
};

const char* VerdictName(RunVerdict v) {
  switch (v) {
    case RunVerdict::Repaired: return "repaired";
    case RunVerdict::CorrectAsItStands: return "correct";
    case RunVerdict::NothingToRepair: return "nothing";
    case RunVerdict::Hopeless: return "hopeless";
  }
  return "";
}

struct Bench {
  Options opt;
  std::map<std::string, Row> byScript;
  std::map<std::string, Row> byWay;  // UTF-8 text, UTF-8 bytes, a page's bytes; alone or among signs
  std::vector<std::pair<std::string, Row>> byLanguage;  // "Greek CP1253", in run order
  std::map<std::string, std::vector<std::string>> shown;  // script/bucket: changed texts printed
  std::map<std::string, int> changedCount;
  int runs = 0;
  std::map<std::string, double> timeMs;  // by way given and length
  FILE* runsOut = nullptr;

  // One run of `input` (the text itself, or its bytes in `page`); `text` is what it must come back as.
  void Run(const Language& lang, const std::string& path, const char* page, int bucket, const std::string& text,
           const std::string& input, bool asText, Row& row) {
    const auto t0 = std::chrono::steady_clock::now();
    const bench_text::Outcome o = bench_text::RunAccurate(input, asText);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const std::string kind = asText ? "UTF-8 text" : std::string(page) == "UTF-8" ? "UTF-8 bytes" : "8-bit page";
    timeMs[kind + " " + BucketName(bucket)] += ms;
    ++runs;
    Cell& cell = row.cells[bucket];
    Cell& scriptCell = byScript[lang.script].cells[bucket];
    const bool framed = path.find("+signs") != std::string::npos;
    Cell& wayCell = byWay[kind + (framed ? " +signs" : "")].cells[bucket];
    bool changed = false, recoded = false;
    const bool same = o.verdict == RunVerdict::Repaired && o.result == (asText ? text : input);
    if (o.verdict == RunVerdict::Repaired && !same) {
      // A byte source comes out in Windows-1251: the text's own characters there are no harm.
      recoded = !asText && IsRecoding(page, text, o.result);
      changed = !recoded;
    }
    for (Cell* c : {&cell, &scriptCell, &wayCell}) {
      ++c->runs;
      ++c->verdicts[VerdictName(o.verdict)];
      c->changed += changed;
      c->recoded += recoded;
      c->same += same;
    }
    if (runsOut) {
      const char* outcome = changed ? "CHANGED" : recoded ? "recoded" : same ? "same" : VerdictName(o.verdict);
      std::fprintf(runsOut, "%s\t%s\t%s\t%s\t%s\t%s\n", lang.name, path.c_str(), BucketName(bucket), outcome,
                   o.variant.c_str(), Printable(text, std::string::npos).c_str());
    }
    if (!changed) return;
    const std::string key = std::string(lang.script) + " " + BucketName(bucket);
    ++changedCount[key];
    auto& list = shown[key];
    if (list.size() >= opt.show) return;
    const size_t limit = opt.whole ? std::string::npos : 90;
    std::string line = std::string(lang.name) + " " + path + " [" + o.variant + "]\n        text: " +
                       Printable(text, limit);
    if (!asText) line += "\n          in: " + Printable(input, limit);
    line += "\n        came: " + Printable(o.result, limit);
    const std::string cameChars = asText ? o.result : PageToUtf8(CodePage::Win1251, o.result);
    if (!asText) line += "\n     as 1251: " + Printable(cameChars, limit);
    line += "\n        " + FirstDifference(cameChars, text);
    list.push_back(line);
  }

  void RunLanguage(const Language& lang, const Pools& pools, size_t perBucket, std::mt19937& rng) {
    std::vector<std::pair<std::string, Row>> rows;
    auto rowOf = [&](const std::string& path) -> Row& {
      for (auto& [name, row] : rows)
        if (name == path) return row;
      rows.emplace_back(path, Row{});
      return rows.back().second;
    };
    const auto& frames = SignFrames();
    for (int b = 0; b < kBuckets; ++b) {
      std::vector<std::string> pool = pools[b];
      std::shuffle(pool.begin(), pool.end(), rng);
      const size_t limit = b == kPage ? std::min(perBucket, opt.pages) : perBucket;
      if (pool.size() > limit) pool.resize(limit);
      for (const std::string& base : pool) {
        const size_t first = std::uniform_int_distribution<size_t>(0, frames.size() - 1)(rng);
        for (int framed = 0; framed < 2; ++framed) {
          const std::string text = framed ? Framed(frames[first], base) : base;
          const std::string tag = framed ? " +signs" : "";
          Run(lang, "UTF-8" + tag, "UTF-8", b, text, text, true, rowOf("UTF-8" + tag));
          Run(lang, "UTF-8 bytes" + tag, "UTF-8", b, text, text, false, rowOf("UTF-8 bytes" + tag));
          for (const char* page : lang.pages) {
            // Framed: the first frame, from the chosen one on, whose signs the page holds.
            std::string chars = text, bytes;
            bool held = Convert(page, "UTF-8", chars, bytes);
            for (size_t k = 1; framed && !held && k < frames.size(); ++k) {
              chars = Framed(frames[(first + k) % frames.size()], base);
              held = Convert(page, "UTF-8", chars, bytes);
            }
            if (!held) continue;
            Run(lang, std::string(page) + tag, page, b, chars, bytes, false, rowOf(std::string(page) + tag));
          }
        }
      }
    }
    for (auto& [path, row] : rows) byLanguage.emplace_back(std::string(lang.name) + " " + path, row);
  }
};

std::string CellText(const Cell& c) {
  if (c.runs == 0) return "-";
  return std::to_string(c.changed) + "/" + std::to_string(c.runs);
}

std::string VerdictsText(const Cell& c) {
  std::string s;
  for (const auto& [v, n] : c.verdicts) s += " " + v + " " + std::to_string(n);
  if (c.recoded) s += " (recoded " + std::to_string(c.recoded) + ")";
  if (c.same) s += " (to the same text " + std::to_string(c.same) + ")";
  return s;
}

void PrintHeader(const char* first) {
  std::printf("%-46s", first);
  for (int b = 0; b < kBuckets; ++b) std::printf(" %11s", BucketName(b));
  std::printf(" %11s  verdicts\n", "all");
}

void PrintRow(const std::string& name, const Row& row) {
  std::printf("%-46s", name.c_str());
  for (const Cell& c : row.cells) std::printf(" %11s", CellText(c).c_str());
  const Cell t = row.Total();
  std::printf(" %11s %s\n", CellText(t).c_str(), VerdictsText(t).c_str());
}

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
    else if (a == "--runs" && more) o.runsFile = argv[++i];
    else if (a == "--pages" && more) o.pages = static_cast<size_t>(std::atoi(argv[++i]));
    else if (a == "--lang" && more) {
      std::string list = argv[++i];
      for (size_t from = 0; from <= list.size();) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        if (comma > from) o.only.push_back(list.substr(from, comma - from));
        from = comma + 1;
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  if (!ParseOptions(argc, argv, bench.opt)) {
    std::fprintf(stderr,
                 "usage: %s [--size N] [--pages N] [--seed S] [--summary] [--show N] [--whole] [--lang a,b,...]\n"
                 "       [--runs FILE] [--sources]\n",
                 argv[0]);
    return 2;
  }
  const Options& opt = bench.opt;
  InitDetectionTables();
  if (!opt.runsFile.empty() && !(bench.runsOut = std::fopen(opt.runsFile.c_str(), "w"))) {
    std::perror(opt.runsFile.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  // Each language draws from a generator of its own, so that --lang gives the same texts.
  auto rngOf = [&opt](const std::string& name) {
    return std::mt19937(opt.seed ^ static_cast<unsigned>(std::hash<std::string>()(name)));
  };
  std::vector<std::string> missing;
  std::map<std::string, Pools> gathered;  // of Russian and the languages mixed with it
  int texts = 0;
  for (const Language& lang : kLanguages) {
    if (!opt.only.empty() && std::find(opt.only.begin(), opt.only.end(), lang.locale) == opt.only.end()) continue;
    std::mt19937 rng = rngOf(lang.name);
    const Pools pools = GatherTexts(lang, rng);
    size_t found = 0;
    for (int b = 0; b < kBuckets; ++b)
      found += std::min(pools[b].size(), b == kPage ? std::min(opt.size, opt.pages) : opt.size);
    if (found == 0) {
      missing.push_back(std::string(lang.name) + " (" + lang.locale + ")");
      continue;
    }
    texts += static_cast<int>(found);
    if (!opt.sources) bench.RunLanguage(lang, pools, opt.size, rng);
    if (std::string(lang.locale) == "ru" ||
        std::any_of(std::begin(kMixedWith), std::end(kMixedWith),
                    [&](const char* m) { return lang.locale == std::string(m); }))
      gathered[lang.locale] = pools;
  }
  // Russian with words of another script in it, as documents and messages quote names and titles.
  if (!opt.sources && gathered.count("ru")) {
    for (const char* other : kMixedWith) {
      if (!gathered.count(other)) continue;
      const Language* lang = nullptr;
      for (const Language& l : kLanguages)
        if (std::string(l.locale) == other) lang = &l;
      const std::string name = std::string("Russian with ") + lang->name + ",";
      std::mt19937 rng = rngOf(name);
      const Pools mixed = MixedTexts(gathered["ru"], gathered[other], opt.size, rng);
      for (const auto& p : mixed) texts += static_cast<int>(p.size());
      const Language mixedLang = {"ru", name.c_str(), "Mixed", {}};
      bench.RunLanguage(mixedLang, mixed, opt.size, rng);
    }
  }
  if (!opt.sources && (opt.only.empty() || std::find(opt.only.begin(), opt.only.end(), "ru") != opt.only.end())) {
    // Every Russian letter alone, as a one-letter file or a one-letter selection is.
    const Language letters = {"ru", "Russian letter", "Cyrillic", {"CP1251"}};
    Pools pools(kBuckets);
    for (char32_t c = 0x410; c <= 0x44F; ++c) pools[kWord].push_back(Utf8Of({c}));
    pools[kWord].push_back("Ё");
    pools[kWord].push_back("ё");
    texts += static_cast<int>(pools[kWord].size());
    std::mt19937 rng = rngOf(letters.name);
    bench.RunLanguage(letters, pools, pools[kWord].size(), rng);
    // Short lines of dialogue, every one.
    const Language dialogue = {"ru", "Russian dialogue", "Cyrillic", {"CP1251", "KOI8-R"}};
    Pools lines(kBuckets);
    for (const std::string& d : DialogueLines())
      if (BucketOf(d) >= 0) lines[BucketOf(d)].push_back(d);
    size_t most = 0;
    for (const auto& l : lines) {
      most = std::max(most, l.size());
      texts += static_cast<int>(l.size());
    }
    std::mt19937 rngDialogue = rngOf(dialogue.name);
    bench.RunLanguage(dialogue, lines, most, rngDialogue);
    // Short cells of tables and forms, every one.
    const Language cells = {"ru", "Russian names and cells", "Cyrillic", {"CP1251", "KOI8-R"}};
    Pools cellPools(kBuckets);
    for (const std::string& c : ShortCells())
      if (BucketOf(c) >= 0) cellPools[BucketOf(c)].push_back(c);
    size_t mostCells = 0;
    for (const auto& l : cellPools) {
      mostCells = std::max(mostCells, l.size());
      texts += static_cast<int>(l.size());
    }
    std::mt19937 rngCells = rngOf(cells.name);
    bench.RunLanguage(cells, cellPools, mostCells, rngCells);
  }
  if (opt.sources) {
    for (const std::string& f : FilesRead()) std::printf("%s\n", f.c_str());
    return 0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (bench.runsOut) std::fclose(bench.runsOut);

  std::printf("No harm: %d texts, %d runs (seed %u, %zu texts per language and length, each alone and framed by "
              "signs; UTF-8 text, UTF-8 bytes, 8-bit pages), %.1f s\n", texts, bench.runs, opt.seed, opt.size, seconds);
  std::printf("cells: changed/runs (changed: \"Repaired\" to other characters)\n\n");
  if (!opt.summary) {
    PrintHeader("language, given as");
    for (const auto& [name, row] : bench.byLanguage) PrintRow(name, row);
    std::printf("\n");
  }
  PrintHeader("script");
  Row all;
  for (const auto& [script, row] : bench.byScript) {
    PrintRow(script, row);
    for (int b = 0; b < kBuckets; ++b) {
      Cell& a = all.cells[b];
      const Cell& c = row.cells[b];
      a.runs += c.runs;
      a.changed += c.changed;
      a.recoded += c.recoded;
      a.same += c.same;
      for (const auto& [v, n] : c.verdicts) a.verdicts[v] += n;
    }
  }
  PrintRow("all", all);
  std::printf("\n");
  PrintHeader("given as");
  for (const auto& [way, row] : bench.byWay) PrintRow(way, row);
  if (!opt.summary) {
    std::printf("\ntime of the runs (s):");
    for (const auto& [kind, ms] : bench.timeMs) std::printf("  %s %.1f", kind.c_str(), ms / 1000);
    std::printf("\n");
  }
  if (!missing.empty()) {
    std::printf("\nno texts found (no catalogues or manual pages installed; scripts/deps.sh bench):");
    for (const std::string& m : missing) std::printf(" %s;", m.c_str());
    std::printf("\n");
  }
  if (!opt.summary && !bench.shown.empty()) {
    std::printf("\nChanged texts (at most %zu per script and length):\n", opt.show);
    for (const auto& [key, list] : bench.shown) {
      std::printf("  %s: %d changed\n", key.c_str(), bench.changedCount[key]);
      for (const std::string& line : list) std::printf("    %s\n", line.c_str());
    }
  }
  return 0;
}
