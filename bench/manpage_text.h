// Texts for the mojibake and no-harm benchmarks, cut at run time from Debian's translated manual pages
// (/usr/share/man/LANG, packages manpages-LANG; of Russian, the pages the models were not counted
// from): the roff markup stripped, paragraphs joined, texts cut to three lengths. Also: the engine's
// run on a text or a byte source.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/detector.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filter_algebra.h"
#include "engine/accurate/accurate_detection.h"
#include "engine/pages/unicode_pages.h"
#include "engine/recode/ways_in.h"

namespace bench_text {

inline std::string Gunzip(const std::string& path) {
  std::string out;
  const std::string command = "gzip -dc '" + path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

// A roff text line without its escapes: fonts, sizes, strings dropped; a few named characters kept.
inline std::string StripRoffLine(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c != '\\' || i + 1 >= line.size()) {
      out += c;
      continue;
    }
    const char e = line[++i];
    auto skipName = [&] {  // (xx, [name] or x after an escape letter
      if (i + 1 >= line.size()) return std::string();
      if (line[i + 1] == '(') {
        std::string name = line.substr(i + 2, 2);
        i += 3;
        return name;
      }
      if (line[i + 1] == '[') {
        const size_t close = line.find(']', i + 2);
        if (close == std::string::npos) return std::string();
        std::string name = line.substr(i + 2, close - i - 2);
        i = close;
        return name;
      }
      return std::string(1, line[++i]);
    };
    switch (e) {
      case '-': out += '-'; break;
      case 'e': out += '\\'; break;
      case ' ': case '~': out += ' '; break;
      case 'f': case '*': case 'n': skipName(); break;
      case 's':
        if (i + 1 < line.size() && (line[i + 1] == '+' || line[i + 1] == '-')) ++i;
        while (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') ++i;
        break;
      case '(': {
        --i;
        const std::string name = skipName();
        if (name == "em") out += "\u2014";
        else if (name == "en") out += "\u2013";
        else if (name == "aq") out += '\'';
        else if (name == "dq") out += '"';
        else if (name == "Fo") out += "\u00AB";
        else if (name == "Fc") out += "\u00BB";
        else if (name == "lq") out += "\u201C";
        else if (name == "rq") out += "\u201D";
        break;
      }
      case '[': {
        --i;
        skipName();
        break;
      }
      default: break;  // \& \| \^ \c \, \/ and the rest: nothing
    }
  }
  return out;
}

// Paragraphs of running text of a manual page (UTF-8): text lines between the requests.
inline std::vector<std::string> ManPageParagraphs(const std::string& page) {
  std::vector<std::string> out;
  std::string current;
  auto end = [&] {
    if (!current.empty()) out.push_back(current);
    current.clear();
  };
  size_t pos = 0;
  while (pos < page.size()) {
    size_t nl = page.find('\n', pos);
    if (nl == std::string::npos) nl = page.size();
    const std::string line = page.substr(pos, nl - pos);
    pos = nl + 1;
    if (line.empty() || line[0] == '.' || line[0] == '\'') {
      end();
      continue;
    }
    const std::string text = StripRoffLine(line);
    if (text.empty()) continue;
    current += (current.empty() ? "" : " ") + text;
  }
  end();
  return out;
}

inline std::vector<std::string> SortedFiles(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        files.push_back(dir + "/" + n);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The files the texts were read from, for the benchmarks' --sources.
inline std::set<std::string>& ManPagesRead() {
  static std::set<std::string> files;
  return files;
}

// The Russian manual pages the models were not counted from: in path order over every section, links
// left out, the odd-numbered ones (tools/make_ngram_model.sh takes the even-numbered).
inline std::set<std::string> HeldOutRussianPages() {
  std::vector<std::string> pages;
  if (DIR* d = opendir("/usr/share/man/ru")) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n.rfind("man", 0) != 0) continue;
      for (const std::string& f : SortedFiles("/usr/share/man/ru/" + n, ".gz")) {
        struct stat st {};
        if (lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) pages.push_back(f);
      }
    }
    closedir(d);
  }
  std::sort(pages.begin(), pages.end());
  std::set<std::string> out;
  for (size_t i = 1; i < pages.size(); i += 2) out.insert(pages[i]);
  return out;
}

// The manual pages of a language whose texts are taken, at most `maxFiles` pages of sections 1, 8, 5
// and 7 (of Russian, only the pages the models were not counted from).
inline std::vector<std::string> LanguageFiles(const std::string& lang, size_t maxFiles) {
  std::vector<std::string> out;
  const bool russian = lang == "ru";
  const std::set<std::string> heldOut = russian ? HeldOutRussianPages() : std::set<std::string>();
  for (const char* section : {"man1", "man8", "man5", "man7"}) {
    for (const std::string& f : SortedFiles("/usr/share/man/" + lang + "/" + section, ".gz")) {
      if (russian && !heldOut.count(f)) continue;
      if (out.size() >= maxFiles) return out;
      out.push_back(f);
    }
  }
  return out;
}

// Paragraphs of those pages.
inline std::vector<std::string> LanguageParagraphs(const std::string& lang, size_t maxFiles) {
  std::vector<std::string> out;
  for (const std::string& f : LanguageFiles(lang, maxFiles)) {
    ManPagesRead().insert(f);
    const std::string page = Gunzip(f);
    if (!IsValidUtf8(page)) continue;
    for (std::string& p : ManPageParagraphs(page)) out.push_back(std::move(p));
  }
  return out;
}

inline bool LanguageInstalled(const std::string& lang) {
  return !SortedFiles("/usr/share/man/" + lang + "/man1", ".gz").empty();
}

inline std::vector<char32_t> Chars(const std::string& utf8) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const int n = DecodeUtf8(p + i, utf8.size() - i, c);
    if (n == 0) return {};
    out.push_back(c);
    i += static_cast<size_t>(n);
  }
  return out;
}

inline std::string Utf8Of(const std::vector<char32_t>& chars) {
  std::string out;
  for (char32_t c : chars) AppendUtf8(out, c);
  return out;
}

inline bool IsCyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }
inline bool IsLetterAboveAscii(char32_t c) { return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || IsCyrillic(c); }

// The length buckets, in characters.
enum Length { kShort, kMedium, kLong, kLengths };
inline const char* LengthName(int l) { return l == kShort ? "short (<80)" : l == kMedium ? "medium (80-300)" : "long (>300)"; }
constexpr size_t kMinShort = 24, kMaxShort = 79, kMaxMedium = 300, kMaxLong = 1400;

// Cuts `chars` at a blank to at most `limit` characters.
inline std::vector<char32_t> CutAtBlank(const std::vector<char32_t>& chars, size_t limit) {
  if (chars.size() <= limit) return chars;
  size_t at = limit;
  while (at > 0 && chars[at] != ' ') --at;
  return std::vector<char32_t>(chars.begin(), chars.begin() + static_cast<long>(at));
}

// Up to `perBucket` texts of each length from the paragraphs, each holding at least `minLetters`
// letters above ASCII (Cyrillic for a Cyrillic language), spread over the paragraphs.
inline std::vector<std::string> CutTexts(const std::vector<std::string>& paragraphs, int length, size_t perBucket,
                                         int minLetters) {
  std::vector<std::string> out;
  auto letters = [](const std::vector<char32_t>& t) {
    int n = 0;
    for (char32_t c : t) n += IsLetterAboveAscii(c);
    return n;
  };
  const size_t step = std::max<size_t>(1, paragraphs.size() / (perBucket * 3 + 1));
  std::vector<char32_t> joined;
  for (size_t i = 0; i < paragraphs.size() && out.size() < perBucket; i += (length == kLong ? 1 : step)) {
    std::vector<char32_t> p = Chars(paragraphs[i]);
    if (p.empty()) continue;
    std::vector<char32_t> text;
    if (length == kShort) {
      text = CutAtBlank(p, kMaxShort);
      if (text.size() < kMinShort) continue;
    } else if (length == kMedium) {
      if (p.size() < 100) continue;
      text = CutAtBlank(p, kMaxMedium);
    } else {
      if (!joined.empty()) joined.push_back('\n');
      joined.insert(joined.end(), p.begin(), p.end());
      if (joined.size() <= kMaxMedium + 100) continue;
      text = CutAtBlank(joined, kMaxLong);
      joined.clear();
      i += step;
    }
    if (letters(text) < minLetters) continue;
    out.push_back(Utf8Of(text));
  }
  return out;
}


struct Outcome {
  RunVerdict verdict = RunVerdict::NothingToRepair;
  std::string result;  // the repair (as UTF-8 for a text, as bytes for bytes), or the input unchanged
  std::string variant;  // the first line's
};

inline Outcome RunAccurate(const std::string& input, bool asText) {
  const Detector detector(input, asText ? SourceKind::Text : SourceKind::Bytes);
  const DetectResult run = detector.Run(DetectOptions());  // the accurate detection, as shipped
  Outcome o;
  o.verdict = run.verdict;
  o.result = input;
  if (o.verdict == RunVerdict::Repaired && !run.candidates.empty()) {
    const std::string& line = run.candidates.front().line;
    o.variant = VariantOfLine(line);
    if (asText) o.result = RecodeTextThroughLine(*detector.Ways(), line, 0, 0).utf8;
    else o.result = RecodeBytesThrough(input, VariantOfListedLine(line), 0, 0);
  }
  return o;
}

}  // namespace bench_text
