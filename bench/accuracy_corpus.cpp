#include "bench/accuracy_corpus.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/iconv_garble.h"

namespace {

constexpr const char* kFortuneDir = "/usr/share/games/fortunes/ru";
constexpr const char* kFaq = "/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz";
// FAQ paragraphs are joined into texts of about these sizes in turn; runs of fortunes of one file
// into texts of about the last size too, for texts over 300 bytes.
constexpr size_t kFaqTextBytes[] = {60, 200, 700, 1800};
constexpr size_t kJoinedFortuneBytes = 900;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadGzip(const std::string& path) {
  std::string out;
  const std::string command = "gzip -dc '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

int CyrillicLetters(const std::string& w) {
  int n = 0;
  for (unsigned char c : w) n += c >= 0xC0 || c == 0xA8 || c == 0xB8;
  return n;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> SplitOn(const std::string& text, const std::string& separatorLine) {
  std::vector<std::string> parts;
  std::string current, line;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    line = text.substr(pos, nl - pos);
    if (Trim(line) == separatorLine) {
      if (!Trim(current).empty()) parts.push_back(Trim(current));
      current.clear();
    } else {
      current += line + "\n";
    }
    pos = nl + 1;
  }
  if (!Trim(current).empty()) parts.push_back(Trim(current));
  return parts;
}

}  // namespace

std::vector<std::string> HeldOutFiles() {
  std::vector<std::string> names;
  if (DIR* d = opendir(kFortuneDir)) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == ".." || n.ends_with(".dat") || n.ends_with(".u8")) continue;
      names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  std::ifstream faq(kFaq);
  if (faq) files.push_back(kFaq);
  for (size_t i = 1; i < names.size(); i += 2) files.push_back(std::string(kFortuneDir) + "/" + names[i]);
  return files;
}

std::vector<CorpusText> BuildCorpus(int minLetters) {
  std::vector<CorpusText> out;
  auto add = [&](const std::string& utf8, const std::string& origin) {
    std::string w;
    if (!IconvConvert("CP1251", "UTF-8", utf8, w) || CyrillicLetters(w) < minLetters) return;
    out.push_back({w, origin});
  };
  for (const std::string& file : HeldOutFiles()) {
    if (file == kFaq) {
      // Paragraphs, joined into texts of several sizes in turn.
      std::vector<std::string> paragraphs = SplitOn(ReadGzip(file), "");
      size_t size = 0;
      std::string current;
      for (const std::string& p : paragraphs) {
        current += (current.empty() ? "" : "\n\n") + p;
        if (current.size() >= kFaqTextBytes[size % std::size(kFaqTextBytes)]) {
          add(current, file);
          current.clear();
          ++size;
        }
      }
    } else {
      std::string joined;
      for (const std::string& fortune : SplitOn(ReadFile(file), "%")) {
        add(fortune, file);
        joined += (joined.empty() ? "" : "\n") + fortune;
        if (joined.size() >= kJoinedFortuneBytes) {
          add(joined, file);
          joined.clear();
        }
      }
    }
  }
  return out;
}
