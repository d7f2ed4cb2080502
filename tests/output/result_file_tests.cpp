// The result written to a file: a repair that reads an 8-bit file as its page keeps, in UTF-8, the
// characters of that page that Windows-1251 lacks; written in Windows-1251 they stay as the table
// puts them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/pages/filters.h"
#include "gui_test_support.h"
#include "output/result_file.h"
#include "platform/file_io.h"

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Written(const std::string& source, const char* variant, OutputEncoding encoding, const std::string& path) {
  int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string names = variant;
  ParseVariant(chain, names, nullptr, false);
  ResultSource s;
  s.bytes = source;
  s.chain = chain;
  OutputFile out;
  const ResultWrite w = WriteResultFile(s, encoding, path, out);
  EXPECT_EQ(w.result, WriteResult::Ok) << variant;
  EXPECT_TRUE(out.Commit());
  return ReadWhole(path);
}

TEST(ResultFile, ARepairReadAsItsPageKeepsWhatWindows1251Lacks) {
  const std::string path = std::string(VELTRIX_TEST_OUTPUT_DIR) + "/result-as-page.txt";
  const struct {
    const char* page;
    const char* published;
    std::string text;  // with characters of the page that Windows-1251 lacks
  } pages[] = {{"KOI8-R", "rc", "Итог ║ 25° ■ √2 ≤ 3 ÷ 2\n"}, {"CP866", "dc", "Итог ║ 25° ■ √2 ∙ конец\n"}};
  for (const auto& p : pages) {
    const std::string source = Iconv(p.text, p.page, "UTF-8");
    EXPECT_EQ(Written(source, p.published, OutputEncoding::Utf8, path), p.text) << p.page;
    // Windows-1251 has no place for them: the letters are read through the table as before.
    const std::string win = Written(source, p.published, OutputEncoding::Win1251, path);
    EXPECT_EQ(win.substr(0, 5), Iconv("Итог ", "CP1251", "UTF-8")) << p.page;
  }
}

}  // namespace
