// The windows read UTF-8 through Qt and the command line through the engine's codec: both count an
// ill-formed byte as one U+FFFD, so a text reads alike in both programs.
#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <random>
#include <string>

#include "engine/pages/utf8.h"

namespace {

std::u32string QtCodePoints(const std::string& bytes) {
  const QList<uint> ucs4 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUcs4();
  return std::u32string(ucs4.begin(), ucs4.end());
}

TEST(Utf8Agreement, IllFormedBytesReadAsQtReadsThem) {
  const std::string cases[] = {
      "\xC0\xAF",         "\xE0\x80\xAF",     "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80",
      "\xE2\x80x",        "\xF0\x9F\x98x",    "a\xD0",        "\x80\xBF",         "\xCF\xF0\xE8",
      "\xF0\x9F\x98\x80", "\xD0\x9F\xD1\x80", "\xEF\xBF\xBD",
  };
  for (const std::string& c : cases) EXPECT_TRUE(Utf8ToCodePoints(c) == QtCodePoints(c)) << c;
  std::mt19937 random(1251);
  std::uniform_int_distribution<int> length(1, 10), byte(0, 255), high(0x80, 0xFF);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string s;
    const int n = length(random);
    for (int k = 0; k < n; ++k) s += static_cast<char>(k % 3 == 0 ? byte(random) : high(random));
    ASSERT_TRUE(Utf8ToCodePoints(s) == QtCodePoints(s)) << trial;
  }
}

}  // namespace
