// What the command-line tests share: the built program's runs, texts in every page, a fresh settings
// folder per test.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_cli.h"
#include "../platform/temp_dir.h"


// glibc's conversion, independent of the program's own tables.
inline std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t left = in.size(), room = out.size();
  char* dst = out.data();
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

inline const std::string kRussian =
    "Когда текст попадает не в ту кодовую страницу, вместо русских букв на экране появляется "
    "бессмыслица. Эта программа сама находит, как его прочитать: она пробует цепочки перекодировок "
    "и выбирает ту, после которой в тексте больше всего знакомых слов. Ещё раз: так ли это?\n"
    "Да, это так, и он был там же, где все они.\n";

inline CliOptions WithInput(const std::string& input) {
  CliOptions o;
  o.input = input;
  return o;
}

inline CliOptions OnTerminal(const std::string& answer) {
  CliOptions o;
  o.terminal = true;
  o.terminalAnswer = answer;
  return o;
}

// Words of Cyrillic letters in Windows-1251 that read as nothing, garbled or not: a text that looks
// damaged and has no repair.
inline std::string Noise() {
  std::string noise;
  for (int i = 0; i < 300; ++i) noise += static_cast<char>(i % 6 ? 0xC0 + (i * 37) % 64 : ' ');
  return noise;
}

inline std::string Koi8() { return Iconv("KOI8-R", "UTF-8", kRussian); }
inline std::string Win1251() { return Iconv("CP1251", "UTF-8", kRussian); }

class CliTest : public FreshHome {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(dir_ / name, bytes);
    return dir_ / name;
  }
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      size_t nl = text.find('\n', at);
      if (nl == std::string::npos) nl = text.size();
      lines.push_back(text.substr(at, nl - at));
      at = nl + 1;
    }
    return lines;
  }
  static bool Has(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
  }
};

