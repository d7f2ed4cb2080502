// The index of listed samples answers as the substring search of the listed text, also where a sample
// could be found straddling the comma between two listed samples.
#include <random>
#include <string>

#include "engine/faithful/listed_samples.h"
#include "tests/engine/test_support.h"

namespace {

constexpr int kN = kLineSampleBytes;

// A sample of the given layout ('#' marks a high byte) with high bytes drawn from `letters`.
std::string Fill(const std::string& layout, std::mt19937& rng, int letters) {
  std::string s = layout;
  for (char& c : s) {
    if (c == '#') c = static_cast<char>(0xC0 + rng() % letters);
  }
  return s;
}

bool LiteralContains(const std::string& text, const std::string& sample) { return text.find(sample) != std::string::npos; }

bool HasLayout(const std::string& s, const std::string& layout) {
  for (int j = 0; j < kN; ++j) {
    const bool high = static_cast<unsigned char>(s[j]) >= 0x80;
    if (high != (layout[j] == '#') || (!high && s[j] != layout[j])) return false;
  }
  return true;
}

std::string Repeat(const std::string& unit) {
  std::string s;
  while (s.size() < static_cast<std::size_t>(kN)) s += unit;
  return s.substr(0, kN);
}

}  // namespace

TEST(ListedSamples, AnswersAsTheSubstringSearch) {
  std::string text;
  ListedSamples samples(text);
  const std::string layouts[] = {
      Repeat("#,"),            // every other byte a comma: straddling matches at many offsets
      Repeat("##,"),           Repeat("#, "),       Repeat("####, "),
      Repeat("# "),            std::string(kN, '#'), Repeat("#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,#,a"),
      "," + Repeat("#") .substr(1), Repeat("#").substr(1) + ",",
  };
  int straddling = 0;
  for (std::size_t li = 0; li < std::size(layouts); ++li) {
    const std::string& layout = layouts[li];
    ASSERT_EQ(layout.size(), static_cast<std::size_t>(kN));
    for (int letters : {1, 2, 3}) {
      std::mt19937 rng(static_cast<unsigned>(1234 + li * 10 + letters));
      samples.Reset();
      for (int step = 0; step < 300; ++step) {
        std::string needle;
        if (step % 3 == 2 && text.size() > static_cast<std::size_t>(kN)) {
          // A window taken anywhere in the listed text, if it has the layout of the run.
          const std::size_t at = rng() % (text.size() - kN + 1);
          needle = text.substr(at, kN);
          if (!HasLayout(needle, layout)) continue;
          if (at % (kN + 1) != 0) ++straddling;
        } else {
          needle = Fill(layout, rng, letters);
        }
        const bool expected = LiteralContains(text, needle);
        ASSERT_EQ(samples.Contains(reinterpret_cast<const unsigned char*>(needle.data())), expected)
            << "layout " << li << " letters " << letters << " step " << step << "\n  needle \"" << HexBytes(needle)
            << "\"";
        if (!expected) samples.Append(reinterpret_cast<const unsigned char*>(needle.data()));
      }
    }
  }
  EXPECT_GT(straddling, 50);  // the straddling case was really exercised
}

TEST(ListedSamples, ChangedBehindItsBackSearchesTheText) {
  std::string text;
  ListedSamples samples(text);
  samples.Reset();
  const std::string a(kN, 'a'), b(kN, 'b');
  samples.Append(reinterpret_cast<const unsigned char*>(a.data()));
  text = "xx" + b + ",";  // someone rewrote the text
  EXPECT_TRUE(samples.Contains(reinterpret_cast<const unsigned char*>(b.data())));
  EXPECT_FALSE(samples.Contains(reinterpret_cast<const unsigned char*>(a.data())));
  text.clear();  // emptied from outside: a fresh start
  EXPECT_FALSE(samples.Contains(reinterpret_cast<const unsigned char*>(b.data())));
  samples.Append(reinterpret_cast<const unsigned char*>(a.data()));
  EXPECT_TRUE(samples.Contains(reinterpret_cast<const unsigned char*>(a.data())));
  EXPECT_EQ(text, a + ",");
}
