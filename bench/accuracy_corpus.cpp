#include "bench/accuracy_corpus.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

constexpr const char* kFaq = "/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz";
constexpr const char* kManPages = "/usr/share/man/ru/man*/*.gz";
// Sentences are joined into texts of at least these sizes in turn; sentences shorter than the short
// bucket's limit are texts on their own too.
constexpr size_t kTextBytes[] = {100, 200, 700, 100, 200, 1800};
constexpr size_t kShortBytes = 80;

// tools/russian_text.py of the source tree: plain Windows-1251 text of a Debian file.
std::string ExtractorPath() { return std::string(VELTRIX_SOURCE_DIR) + "/tools/russian_text.py"; }

std::string PlainText(const std::string& path) {
  char name[] = "/tmp/veltrix-corpus-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return "";
  close(fd);
  const std::string command = "python3 '" + ExtractorPath() + "' '" + path + "' '" + name + "'";
  std::string out;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(name, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(name);
  return out;
}

int CyrillicLetters(const std::string& w) {
  int n = 0;
  for (unsigned char c : w) n += c >= 0xC0 || c == 0xA8 || c == 0xB8;
  return n;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Paragraphs (runs of non-blank lines), each on one line with single blanks.
std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    if (line.empty()) {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current += (current.empty() ? "" : " ") + line;
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// Sentences of a paragraph: up to and with ". ", "! " or "? ".
std::vector<std::string> Sentences(const std::string& paragraph) {
  std::vector<std::string> out;
  size_t begin = 0;
  for (size_t i = 0; i + 1 < paragraph.size(); ++i) {
    const char c = paragraph[i];
    if ((c == '.' || c == '!' || c == '?') && paragraph[i + 1] == ' ') {
      out.push_back(paragraph.substr(begin, i + 1 - begin));
      begin = i + 2;
    }
  }
  if (begin < paragraph.size()) out.push_back(paragraph.substr(begin));
  return out;
}

// Manual pages that are tables of a character set (a letter, its codes and its name per line): no text.
bool IsCharacterTable(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const char* prefix : {"ascii.", "armscii-8.", "cp1251.", "cp1252.", "iso_8859", "iso-8859", "koi8-",
                             "charsets.", "utf-8.", "unicode."})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

std::vector<std::string> HeldOutFiles() {
  std::vector<std::string> files;
  if (std::ifstream(kFaq)) files.push_back(kFaq);
  glob_t g{};
  std::vector<std::string> pages;
  if (glob(kManPages, 0, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc; ++i) {
      struct stat st {};
      // Links name pages of other packages (alternatives) or the same page twice.
      if (lstat(g.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode)) pages.push_back(g.gl_pathv[i]);
    }
    globfree(&g);
  }
  std::sort(pages.begin(), pages.end());
  for (size_t i = 1; i < pages.size(); i += 2) files.push_back(pages[i]);
  return files;
}

std::vector<CorpusText> BuildCorpus(int minLetters) {
  std::vector<CorpusText> out;
  size_t turn = 0;
  for (const std::string& file : HeldOutFiles()) {
    if (IsCharacterTable(file)) continue;
    for (const std::string& paragraph : Paragraphs(PlainText(file))) {
      const std::vector<std::string> sentences = Sentences(paragraph);
      auto add = [&](const std::string& text) {
        if (CyrillicLetters(text) >= minLetters) out.push_back({text, file});
      };
      // Each short sentence is a text of its own; whole sentences are also joined until the text
      // reaches the next size of kTextBytes: a text always starts where a sentence does.
      for (const std::string& sentence : sentences)
        if (sentence.size() < kShortBytes) add(sentence);
      std::string current;
      for (const std::string& sentence : sentences) {
        current += (current.empty() ? "" : " ") + sentence;
        if (current.size() < kTextBytes[turn % std::size(kTextBytes)]) continue;
        if (current.size() >= kShortBytes) add(current);
        ++turn;
        current.clear();
      }
    }
  }
  return out;
}
