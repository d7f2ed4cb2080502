// Letters given back where a page lost a byte: Russian of the held-out files (the models were not
// counted from them), cut into texts of one, three and ten sentences, written in UTF-8 and read
// through Windows-1251 (which lacks 0x98: "И") or Windows-1252 (which lacks 0x81, 0x8D, 0x8F, 0x90,
// 0x9D: "с", "э", "я", "Ё", "А", "Н"), each byte the page lacks dropped, written as "?" or as U+FFFD.
// Only texts in which every sentence lost a byte are taken, of sentences whose every character
// Windows-1251 holds (a sign it lacks, such as "╫", stays as its UTF-8 bytes read through the page). Reports, by page, form and length, the
// share of lost letters given back right, the share that stand as U+FFFD (not told), those given back
// wrong, and the texts repaired exactly.
//
//   lost_letters_bench [--size N] [--seed S] [--show N]
//   --size N  texts per page, form and length (default 60)
//   --show N  failures printed per row (default 0)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/manpage_text.h"
#include "bench/world_text.h"
#include "engine/pages/filter_algebra.h"
#include "engine/pages/unicode_pages.h"

using namespace world_text;

namespace {

enum Loss { kDropped, kQuestion, kReplacement, kLosses };
const char* const kLossNames[kLosses] = {"dropped", "\"?\"", "U+FFFD"};

bool Undefined(CodePage page, unsigned char b) { return b >= 0x80 && b <= 0x9F && CharOfByte(page, b) == b; }

// The text read through `page`, every byte it lacks lost as `loss` says; where each lost letter stood
// (in characters of the original).
std::string ReadLosing(const std::string& utf8, CodePage page, Loss loss, std::vector<size_t>& lostAt) {
  std::string out;
  lostAt.clear();
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if ((b & 0xC0) != 0x80) ++chars;
    if (Undefined(page, b)) {
      lostAt.push_back(chars - 1);
      if (loss == kQuestion) out += '?';
      if (loss == kReplacement) AppendUtf8(out, 0xFFFD);
      continue;
    }
    AppendUtf8(out, CharOfByte(page, b));
  }
  return out;
}

std::vector<std::string> Sentences(const std::string& paragraph) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i + 1 < paragraph.size(); ++i) {
    const char c = paragraph[i];
    if ((c == '.' || c == '!' || c == '?') && paragraph[i + 1] == ' ') {
      out.push_back(paragraph.substr(start, i + 1 - start));
      start = i + 2;
    }
  }
  if (start < paragraph.size()) out.push_back(paragraph.substr(start));
  return out;
}

int CyrillicLetters(const std::string& s) {
  int n = 0;
  for (char32_t c : Chars(s)) n += (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;
  return n;
}

bool LosesAByte(const std::string& sentence, CodePage page) {
  for (unsigned char b : sentence)
    if (Undefined(page, b)) return true;
  return false;
}

struct Row {
  int texts = 0, exact = 0, sentences = 0;
  long lost = 0, right = 0, unknown = 0, wrong = 0;
};

}  // namespace

int main(int argc, char** argv) {
  size_t size = 60;
  unsigned seed = 20270101;
  int show = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--size") && i + 1 < argc) size = std::strtoul(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (!std::strcmp(argv[i], "--show") && i + 1 < argc) show = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [--size N] [--seed S] [--show N]\n", argv[0]);
      return 2;
    }
  }
  InitDetectionTables();
  std::vector<std::string> sentences;
  for (const std::string& f : HeldOutRussianFiles())
    for (const std::string& p : HeldOutParagraphs(f))
      for (std::string& s : Sentences(p))
        if (CyrillicLetters(s) >= 20 && CharCount(s) <= 300 && PageHoldsText(CodePage::Win1251, s))
          sentences.push_back(std::move(s));
  std::printf("%zu held-out Russian sentences\n\n", sentences.size());
  if (sentences.empty()) return 1;
  const CodePage pages[] = {CodePage::Win1251, CodePage::Win1252};
  const size_t lengths[] = {1, 3, 10};
  std::printf("%-13s %-8s %9s %6s %9s %8s %8s %8s %8s %8s\n", "page", "lost as", "sentences", "texts", "lost/sent",
              "right%", "U+FFFD%", "wrong%", "exact%", "");
  Row total;
  for (const CodePage page : pages) {
    std::vector<size_t> losing;
    for (size_t i = 0; i < sentences.size(); ++i)
      if (LosesAByte(sentences[i], page)) losing.push_back(i);
    for (int loss = 0; loss < kLosses; ++loss) {
      for (const size_t length : lengths) {
        std::mt19937 rng(seed + static_cast<unsigned>(page) * 100 + static_cast<unsigned>(loss) * 10 +
                         static_cast<unsigned>(length));
        Row row;
        int shown = 0;
        for (size_t t = 0; t < size && losing.size() >= length; ++t) {
          const size_t from = rng() % (losing.size() - length + 1);
          std::string original;
          for (size_t k = 0; k < length; ++k) original += (k ? " " : "") + sentences[losing[from + k]];
          std::vector<size_t> lostAt;
          const std::string garbled = ReadLosing(original, page, static_cast<Loss>(loss), lostAt);
          const bench_text::Outcome o = bench_text::RunAccurate(garbled, true);
          ++row.texts;
          row.sentences += static_cast<int>(length);
          row.lost += static_cast<long>(lostAt.size());
          const std::vector<char32_t> want = Chars(original), came = Chars(o.result);
          const bool exact = o.result == original;
          row.exact += exact;
          if (came.size() == want.size()) {
            for (size_t at : lostAt) {
              if (came[at] == want[at]) ++row.right;
              else if (came[at] == 0xFFFD) ++row.unknown;
              else ++row.wrong;
            }
          } else {
            row.wrong += static_cast<long>(lostAt.size());  // not repaired as a whole: none given back
          }
          if (!exact && shown < show) {
            ++shown;
            std::printf("  %s\n    %s\n", Printable(garbled, 300).c_str(), FirstDifference(o.result, original).c_str());
          }
        }
        auto pct = [](long a, long b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0.0; };
        char name[32];
        std::snprintf(name, sizeof name, "%s", CodePageName(page));
        std::printf("%-13s %-8s %9d %6d %9.2f %8.2f %8.2f %8.2f %8.2f  (%zu sentence%s)\n", name, kLossNames[loss],
                    row.sentences, row.texts, row.sentences ? static_cast<double>(row.lost) / row.sentences : 0.0,
                    pct(row.right, row.lost), pct(row.unknown, row.lost), pct(row.wrong, row.lost),
                    pct(row.exact, row.texts), length, length == 1 ? "" : "s");
        total.texts += row.texts, total.exact += row.exact, total.lost += row.lost, total.right += row.right;
        total.unknown += row.unknown, total.wrong += row.wrong, total.sentences += row.sentences;
      }
    }
  }
  std::printf("\nall: %ld lost letters, %.2f %% given back right, %.2f %% as U+FFFD, %.2f %% wrong; %d of %d texts exact\n",
              total.lost, total.lost ? 100.0 * static_cast<double>(total.right) / static_cast<double>(total.lost) : 0.0,
              total.lost ? 100.0 * static_cast<double>(total.unknown) / static_cast<double>(total.lost) : 0.0,
              total.lost ? 100.0 * static_cast<double>(total.wrong) / static_cast<double>(total.lost) : 0.0, total.exact,
              total.texts);
  return 0;
}
