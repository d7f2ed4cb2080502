// Today's mojibake: Russian text from Debian's manual pages and FAQ, garbled by the forms of our time
// (UTF-8 read as Windows-1251, -1252, KOI8-R or DOS 866, UTF-8 read as Windows-1251 twice,
// Windows-1251, KOI8-R or DOS 866 read as Windows-1252), alone and on top of one and two wrong
// code-page readings, given to the accurate detection as characters (a UTF-8 text) and as the bytes a
// program saved; the share repaired exactly (every character back), by length.
//
//   build/bench/mojibake_bench [TEXTS_PER_BUCKET]   (default 6)
//   build/bench/mojibake_bench --sources            (the files the texts are read from)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/manpage_text.h"
#include "tests/support/page_letters.h"

using namespace bench_text;

namespace {

using page_letters::Encode;
using page_letters::Decode;

// Writes the text in `stored` and reads the bytes back as `read`, step by step. False when a character
// has no place on the way.
bool Misread(std::string& utf8, const std::string& steps) {
  for (size_t i = 0; i + 1 < steps.size(); i += 3) {
    std::string bytes;
    if (!Encode(steps[i], utf8, bytes)) return false;
    utf8 = Decode(steps[i + 1], bytes);
  }
  return true;
}

struct Form {
  const char* name;
  const char* steps;  // "ul" is UTF-8 read as Windows-1252; steps are separated by a blank
  char saved;         // the page the garbling program saved its characters in
};
const Form kForms[] = {
    {"UTF-8 read as Windows-1251", "uw", 'w'},
    {"UTF-8 read as Windows-1252", "ul", 'l'},
    {"UTF-8 read as KOI8-R", "uk", 'k'},
    {"UTF-8 read as DOS 866", "ua", 'a'},
    {"UTF-8 read as Windows-1251 twice", "uw uw", 'w'},
    {"Windows-1251 read as Windows-1252", "wl", 'l'},
    {"KOI8-R read as Windows-1252", "kl", 'l'},
    {"DOS 866 read as Windows-1252", "al", 'l'},
};
// The code-page misreadings under the forms: none, one, two.
const char* const kUnder[] = {"", "kw", "aw", "kw kw", "kw mw"};
int Depth(const char* under) { return under[0] == 0 ? 0 : std::string(under).size() > 2 ? 2 : 1; }

struct Count {
  int runs = 0, exact = 0;
  std::vector<std::string> misses;
};

void Print(const std::string& label, const Count& c) {
  if (c.runs == 0) return;
  std::printf("%-58s %5d  exact %6.1f %%\n", label.c_str(), c.runs, 100.0 * c.exact / c.runs);
  for (const std::string& m : c.misses) std::printf("    missed: %s\n", m.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const bool sources = argc > 1 && std::string(argv[1]) == "--sources";
  const size_t perBucket = argc > 1 && !sources ? static_cast<size_t>(std::atoi(argv[1])) : 6;
  if (!LanguageInstalled("ru")) {
    std::printf("skipped: /usr/share/man/ru is empty (install manpages-ru, scripts/deps.sh test)\n");
    return 0;
  }
  InitDetectionTables();
  std::vector<std::string> paragraphs = LanguageParagraphs("ru", 200);
  if (sources) {
    for (const std::string& f : ManPagesRead()) std::printf("%s\n", f.c_str());
    return 0;
  }
  // Texts that Windows-1251 holds whole, so that the exact original is the target.
  auto fits = [](const std::string& t) {
    std::string b;
    return Utf8ToPage(CodePage::Win1251, t, b).ok();
  };
  Count total[kLengths][3];
  for (int length = 0; length < kLengths; ++length) {
    std::vector<std::string> texts;
    for (const std::string& t : CutTexts(paragraphs, length, perBucket * 3, 12))
      if (fits(t) && texts.size() < perBucket) texts.push_back(t);
    for (const Form& form : kForms) {
      Count byDepth[3];
      for (const char* under : kUnder) {
        for (const std::string& original : texts) {
          std::string chars = original;
          if (!Misread(chars, under) || !Misread(chars, form.steps)) continue;
          const int d = Depth(under);
          // As characters: a UTF-8 text.
          for (int asText = 1; asText >= 0; --asText) {
            std::string input = chars, target = original;
            if (!asText) {
              if (!Encode(form.saved, chars, input)) continue;
              Encode('w', original, target);
            }
            const Outcome o = RunAccurate(input, asText);
            ++byDepth[d].runs;
            ++total[length][d].runs;
            if (o.result == target) {
              ++byDepth[d].exact;
              ++total[length][d].exact;
            } else if (byDepth[d].misses.size() < 1) {
              byDepth[d].misses.push_back(std::string(asText ? "chars" : "bytes") + (under[0] ? " over " : "") + under +
                                          ": [" + o.variant + "] " + original.substr(0, 60));
            }
          }
        }
      }
      for (int d = 0; d < 3; ++d)
        Print(std::string(LengthName(length)) + " " + form.name + (d ? d == 1 ? " +1" : " +2" : ""), byDepth[d]);
      std::fflush(stdout);
    }
  }
  std::printf("\nshare repaired exactly, characters and saved bytes together:\n");
  std::printf("%-18s %14s %14s %14s\n", "", "form alone", "+1 misreading", "+2 misreadings");
  for (int length = 0; length < kLengths; ++length) {
    std::printf("%-18s", LengthName(length));
    for (int d = 0; d < 3; ++d) {
      const Count& c = total[length][d];
      if (c.runs) std::printf(" %6.1f %% %5d", 100.0 * c.exact / c.runs, c.runs);
      else std::printf(" %14s", "-");
    }
    std::printf("\n");
  }
  return 0;
}
