// Whole-document recoding against a plain per-byte, per-filter form.
#include <random>
#include <string>
#include <vector>

#include "engine/quoted_printable.h"
#include "engine/recode_text.h"
#include "engine/transliteration.h"
#include "tests/engine/test_support.h"
#include "tests/engine/test_texts.h"

namespace {

// The chain applied filter by filter over the whole text, each as plainly as it is described.
std::string PlainRecode(std::string text, const int slots[kChainSlots], int wAsVe, int noSj) {
  for (int s = 0; s < kChainSlots; ++s) {
    const int id = slots[s];
    if (id == kNoFilter) break;
    if (id >= 0) {
      for (char& c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80) c = static_cast<char>(g_codePageTables[id][b - 0x80]);
      }
    } else if (id == kFilterQw) {
      std::vector<unsigned char> buf(text.begin(), text.end());
      buf.push_back(0);
      const int n = DecodeQuotedPrintable(buf.data(), buf.data(), static_cast<int>(text.size()), false);
      text.assign(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
    } else if (id == kFilterLw) {
      std::vector<unsigned char> in(text.begin(), text.end());
      in.push_back(0);
      std::vector<unsigned char> out(text.size() + 1, 0);
      const int n = LatinToCyrillic(wAsVe, noSj, out.data(), in.data(), static_cast<int>(text.size()) + 2, false);
      text.assign(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
    } else if (id == kFilterWl) {
      std::vector<unsigned char> out(text.size() * 4 + 1, 0);
      const int n = CyrillicToLatin(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<int>(text.size()), false);
      text.assign(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
      break;
    }
  }
  return text;
}

int g_separate = 0;
int ReadSeparate() { return g_separate; }

}  // namespace

TEST(RecodeText, Cases) {
  struct Case {
    const char* what;
    std::string variant, source, expected;
  };
  const Case cases[] = {
      {"no filter: unchanged", "", "abc\xC0", "abc\xC0"},
      {"bad code: unchanged", "zz kw", "abc\xC0", "abc\xC0"},
      {"one table", "kw", "\xF0\xD2\xC9\xD7\xC5\xD4\r\n", W1251("Привет\r\n")},
      {"controls are never blanked", "kw wk", std::string("\x01\x02\0\t\xC1", 5), std::string("\x01\x02\0\t\xC1", 5)},
      {"no terminating zero at a fixed place", "wk", std::string(1000, '\xE0'), std::string(1000, '\xC1')},
      {"qw shortens", "qw kw", "=F0=D2=C9=D7=C5=D4", W1251("Привет")},
      {"lw", "lw", "Privet, mir!", W1251("Привет, мир!")},
      {"wl lengthens and ends the chain", "kw wl lw", "\xF0\xD2\xC9\xD7\xC5\xD4", "Privet"},
      {"wl stops at a zero", "wl", std::string("\xE0\0\xE1", 3), "a"},
      {"qw keeps zeros", "qw", "a=00b", std::string("a\0b", 3)},
      {"five slots", "wk kw wk kw wk kw", "\xE0", "\xC1"},
  };
  for (const Case& c : cases) {
    int filters = -1;
    const RecodeResult r = RecodeVariant(c.source, c.variant, 0, 0, &filters);
    EXPECT_TRUE(r.complete);
    EXPECT_BYTES(r.text, c.expected) << c.what;
  }
}

TEST(RecodeText, SlotsAfterAnEmptyOneAreNotApplied) {
  const int slots[kChainSlots] = {FilterIdOfCode("wk"), kNoFilter, FilterIdOfCode("wk"), kNoFilter, kNoFilter};
  EXPECT_BYTES(RecodeText("\xE0", slots, 0, 0).text, "\xC1");
}

TEST(RecodeText, SameAsPlainFormOnRandomInputs) {
  std::mt19937 rng(1234);
  const int lengthChanging[] = {kFilterQw, kFilterLw, kFilterWl};
  SetSeparateEnglishReader(&ReadSeparate);
  for (int trial = 0; trial < VELTRIX_TEST_TRIALS; ++trial) {
    rng.seed(static_cast<unsigned>(1234 + trial));
    g_separate = static_cast<int>(rng() % 2);
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    const int count = static_cast<int>(rng() % 6);
    std::string chain;
    for (int s = 0; s < count; ++s) {
      slots[s] = rng() % 4 == 0 ? lengthChanging[rng() % 3] : static_cast<int>(rng() % kTableCount);
      chain += std::string(FilterCode(slots[s])) + " ";
    }
    std::string text;
    switch (rng() % 4) {
      case 0: text = RandomBytes(rng, rng() % 3000); break;
      case 1: text = RandomRussianText(rng, 1 + static_cast<int>(rng() % 200)); break;
      case 2: {  // quoted-printable and Latin letters
        static const char* const parts[] = {"=C0", "=e0", "=", "=3D", "Privet ", "sh", "\\ ", "\\", "'", "~", "^",
                                            "_", "=\r\n", "\xE0\xE1", "q", "W", "\n"};
        for (int i = static_cast<int>(rng() % 300); i > 0; --i) text += parts[rng() % std::size(parts)];
        break;
      }
      default: text = RandomBytes(rng, rng() % 40); break;
    }
    const int wAsVe = static_cast<int>(rng() % 2), noSj = static_cast<int>(rng() % 2);
    const RecodeResult r = RecodeText(text, slots, wAsVe, noSj);
    ASSERT_TRUE(SameBytes(r.text, PlainRecode(text, slots, wAsVe, noSj)))
        << "seed " << 1234 + trial << " chain \"" << chain << "\" W as Ve " << wAsVe << " No Sj " << noSj
        << " Sparate english " << g_separate << "\n  input \"" << HexBytes(text) << "\"";
  }
  SetSeparateEnglishReader(nullptr);
}

// Large documents take the two-bytes-at-a-time path; a kept result buffer gives the same bytes.
TEST(RecodeText, LargeDocumentsAndAKeptBuffer) {
  std::mt19937 rng(1234);
  RecodeResult kept;
  for (std::size_t size : {std::size_t{300001}, std::size_t{70000}, std::size_t{65535}, std::size_t{5}, std::size_t{0},
                           std::size_t{131072}}) {
    const std::string text = RandomBytes(rng, size);
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    const int count = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < count; ++s) slots[s] = static_cast<int>(rng() % kTableCount);
    if (size == 70000) slots[count] = kFilterQw;
    const std::string expected = PlainRecode(text, slots, 0, 0);
    EXPECT_TRUE(SameBytes(RecodeText(text, slots, 0, 0).text, expected)) << "size " << size;
    RecodeTextInto(text, slots, 0, 0, kept);
    EXPECT_TRUE(kept.complete);
    EXPECT_TRUE(SameBytes(kept.text, expected)) << "size " << size << " into a kept buffer";
  }
}
