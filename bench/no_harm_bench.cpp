// No harm: correct texts of other languages, each as UTF-8 and in its own 8-bit page, and correct
// Russian of every length in UTF-8 and Windows-1251, run through the accurate detection; the share the
// run leaves unchanged (its verdict anything but "Repaired"). Texts are cut from Debian's translated
// manual pages at run time; a language whose package is missing is skipped with a message.
//
//   build/bench/no_harm_bench [TEXTS_PER_BUCKET [whole]]   (default 12; "whole" prints changed texts whole)
//   build/bench/no_harm_bench --sources                     (the files the texts are read from)
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/manpage_text.h"
#include "tests/support/iconv_garble.h"

using namespace bench_text;

namespace {

bool g_showWhole = false;  // print the whole of each changed text

struct Language {
  const char* code;      // /usr/share/man/CODE
  const char* name;
  const char* package;
  bool cyrillic;
  std::vector<const char*> pages;  // iconv names of its own 8-bit pages
};

const Language kLanguages[] = {
    {"de", "German", "manpages-de", false, {"CP1252", "ISO-8859-1"}},
    {"fr", "French", "manpages-fr", false, {"CP1252", "ISO-8859-1"}},
    {"es", "Spanish", "manpages-es", false, {"CP1252", "ISO-8859-1"}},
    {"pl", "Polish", "manpages-pl", false, {"CP1250", "ISO-8859-2"}},
    {"cs", "Czech", "manpages-cs", false, {"CP1250", "ISO-8859-2"}},
    {"uk", "Ukrainian", "manpages-uk", true, {"CP1251", "KOI8-U"}},
    {"sr", "Serbian", "manpages-sr", true, {"CP1251"}},
    {"ru", "Russian", "manpages-ru", true, {"CP1251"}},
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

struct Tally {
  int runs = 0;
  int unchanged = 0;
  std::map<std::string, int> verdicts;
  std::vector<std::string> harmed;  // the first few texts that were "repaired"
  void Add(const std::string& text, const Outcome& o) {
    ++runs;
    ++verdicts[VerdictName(o.verdict)];
    if (o.verdict != RunVerdict::Repaired) {
      ++unchanged;
    } else if (harmed.size() < 2) {
      harmed.push_back((g_showWhole ? text : text.substr(0, 70)) + "  -> [" + o.variant + "]");
    }
  }
};

// Single Russian words of at least four letters, taken from the texts.
std::vector<std::string> RussianWords(const std::vector<std::string>& paragraphs, size_t count) {
  std::vector<std::string> out;
  const size_t step = std::max<size_t>(1, paragraphs.size() / (count + 1));
  for (size_t i = 0; i < paragraphs.size() && out.size() < count; i += step) {
    std::vector<char32_t> word;
    for (char32_t c : Chars(paragraphs[i]) ) {
      if (IsCyrillic(c)) {
        word.push_back(c);
        continue;
      }
      if (word.size() >= 4) break;
      word.clear();
    }
    if (word.size() >= 4) out.push_back(Utf8Of(word));
  }
  return out;
}

void Report(const std::string& label, const Tally& t, int& allRuns, int& allUnchanged) {
  if (t.runs == 0) return;
  allRuns += t.runs;
  allUnchanged += t.unchanged;
  std::string verdicts;
  for (const auto& [name, n] : t.verdicts) verdicts += " " + name + " " + std::to_string(n);
  std::printf("%-42s %4d texts  unchanged %6.1f %%  (%s )\n", label.c_str(), t.runs, 100.0 * t.unchanged / t.runs,
              verdicts.c_str());
  for (const std::string& h : t.harmed) std::printf("    changed: %s\n", h.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool sources = argc > 1 && std::string(argv[1]) == "--sources";
  const size_t perBucket = argc > 1 && !sources ? static_cast<size_t>(std::atoi(argv[1])) : 12;
  g_showWhole = argc > 2 && std::string(argv[2]) == "whole";
  InitDetectionTables();
  int allRuns = 0, allUnchanged = 0;
  for (const Language& lang : kLanguages) {
    if (!LanguageInstalled(lang.code)) {
      std::printf("%s skipped: /usr/share/man/%s is empty (install %s, scripts/deps.sh test)\n", lang.name, lang.code,
                  lang.package);
      continue;
    }
    if (sources) {
      for (const std::string& f : LanguageFiles(lang.code, 400)) std::printf("%s\n", f.c_str());
      continue;
    }
    const std::vector<std::string> paragraphs = LanguageParagraphs(lang.code, 400);
    for (int length = 0; length < kLengths; ++length) {
      const std::vector<std::string> texts = CutTexts(paragraphs, length, perBucket, lang.cyrillic ? 8 : 1);
      Tally utf8;
      for (const std::string& t : texts) utf8.Add(t, RunAccurate(t, true));
      Report(std::string(lang.name) + " UTF-8 " + LengthName(length), utf8, allRuns, allUnchanged);
      for (const char* page : lang.pages) {
        Tally bytes;
        for (const std::string& t : texts) {
          std::string encoded;
          if (!IconvConvert(page, "UTF-8", t, encoded)) continue;  // a character the page lacks
          bytes.Add(t, RunAccurate(encoded, false));
        }
        Report(std::string(lang.name) + " " + page + " " + LengthName(length), bytes, allRuns, allUnchanged);
      }
    }
    if (std::string(lang.code) == "ru") {
      Tally words, wordsText;
      for (const std::string& w : RussianWords(paragraphs, perBucket * 2)) {
        std::string encoded;
        if (IconvConvert("CP1251", "UTF-8", w, encoded)) words.Add(w, RunAccurate(encoded, false));
        wordsText.Add(w, RunAccurate(w, true));
      }
      Report("Russian UTF-8 single words", wordsText, allRuns, allUnchanged);
      Report("Russian CP1251 single words", words, allRuns, allUnchanged);
    }
  }
  if (sources) return 0;
  if (allRuns) std::printf("\nall: %d runs, left unchanged %.2f %%\n", allRuns, 100.0 * allUnchanged / allRuns);
  return 0;
}
