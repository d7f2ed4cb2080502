// Whole-document recoding against a plain per-byte, per-filter form.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/quoted_printable.h"
#include "engine/recode/page_reading.h"
#include "engine/recode/recode_text.h"
#include "engine/pages/transliteration.h"
#include "tests/engine/test_support.h"
#include "tests/engine/test_texts.h"

namespace {

// The window forms of "lw" and "wl" end a text at its first zero; in a document each zero ends one
// text and starts the next, and is kept. So literally: each stretch between zeros by itself.
template <typename Form>
std::string EachStretch(const std::string& text, Form&& form) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t zero = text.find('\0', start);
    out += form(text.substr(start, zero == std::string::npos ? std::string::npos : zero - start));
    if (zero == std::string::npos) return out;
    out += '\0';
    start = zero + 1;
  }
}

// "uw" literally: at each byte the shortest run of 2 to 4 bytes that iconv reads as one UTF-8
// character, written as iconv writes it in CP1251 (U+0098 as the byte 0x98, which CP1251 leaves
// undefined), or kept when CP1251 lacks it; any other byte as it is.
std::string PlainUtf8ToWin(const std::string& text) {
  std::string out, converted;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i++];
      continue;
    }
    std::size_t len = 2;
    for (; len <= 4 && i + len <= text.size(); ++len) {
      if (IconvConvert("UTF-8", "UTF-32LE", text.substr(i, len), converted)) break;
    }
    if (len > 4 || i + len > text.size()) {
      out += text[i++];
      continue;
    }
    const std::string sequence = text.substr(i, len);
    if (sequence == "\xC2\x98") out += '\x98';
    else if (IconvConvert("UTF-8", "CP1251", sequence, converted)) out += converted;
    else out += sequence;
    i += len;
  }
  return out;
}

// "wu" literally, byte by byte through iconv (0x98 as U+0098).
std::string PlainWinToUtf8(const std::string& text) {
  std::string out, converted;
  for (char c : text) {
    if (c == '\x98') out += "\xC2\x98";
    else if (IconvConvert("CP1251", "UTF-8", std::string(1, c), converted)) out += converted;
    else ADD_FAILURE() << "iconv has no UTF-8 for " << HexBytes(std::string(1, c));
  }
  return out;
}

// The chain applied filter by filter over the whole text, each as plainly as it is described.
std::string PlainRecode(std::string text, const int slots[kChainSlots], int wAsVe, int noSj) {
  for (int s = 0; s < kChainSlots; ++s) {
    const int id = slots[s];
    if (id == kNoFilter) break;
    if (id >= 0) {
      const unsigned char* table = ByteTable(id);
      for (char& c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x80) c = static_cast<char>(table[b - 0x80]);
      }
    } else if (id == kFilterQw) {
      std::vector<unsigned char> buf(text.begin(), text.end());
      buf.push_back(0);
      const int n = DecodeQuotedPrintable(buf.data(), buf.data(), static_cast<int>(text.size()), false);
      text.assign(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
    } else if (id == kFilterUw) {
      text = PlainUtf8ToWin(text);
    } else if (id == kFilterWu) {
      text = PlainWinToUtf8(text);
      break;
    } else if (id == kFilterLw) {
      text = EachStretch(text, [&](const std::string& t) {
        std::vector<unsigned char> in(t.begin(), t.end());
        in.push_back(0);
        std::vector<unsigned char> out(t.size() + 1, 0);
        const int n = LatinToCyrillic(wAsVe, noSj, out.data(), in.data(), static_cast<int>(t.size()) + 2, false);
        return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
      });
    } else if (id == kFilterWl) {
      text = EachStretch(text, [&](const std::string& t) {
        std::vector<unsigned char> out(t.size() * 4 + 1, 0);
        const int n = CyrillicToLatin(out.data(), reinterpret_cast<const unsigned char*>(t.data()),
                                      static_cast<int>(t.size()), false);
        return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
      });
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
      // a zero byte is a character of the document: the transliterations go on behind it
      {"wl keeps zero bytes", "wl", std::string("\xE0\0\xE1", 3), std::string("a\0b", 3)},
      {"lw keeps zero bytes", "lw", std::string("Privet\0mir", 10), W1251("Привет") + std::string(1, '\0') + W1251("мир")},
      {"lw: backslash before a zero", "lw", std::string("a\\\0b", 4), W1251("а") + std::string(1, '\0') + W1251("б")},
      {"published tables composed with the system's", "kw rc cr", "\xF0\xD2\xC9", W1251("При")},
      {"uw then a table", "uw wk", "\xD0\x9F\xD1\x80", "\xF0\xD2"},
      {"wu ends the chain", "kw wu wk", "\xF0\xD2", "\xD0\x9F\xD1\x80"},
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
  const int lengthChanging[] = {kFilterQw, kFilterLw, kFilterWl, kFilterUw, kFilterWu};
  SetSeparateEnglishReader(&ReadSeparate);
  for (int trial = 0; trial < VELTRIX_TEST_TRIALS; ++trial) {
    rng.seed(static_cast<unsigned>(1234 + trial));
    g_separate = static_cast<int>(rng() % 2);
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    const int count = static_cast<int>(rng() % 6);
    std::string chain;
    for (int s = 0; s < count; ++s) {
      slots[s] = rng() % 4 == 0 ? lengthChanging[rng() % std::size(lengthChanging)]
                                : static_cast<int>(rng() % kByteTableCount);
      chain += std::string(FilterCode(slots[s])) + " ";
    }
    std::string text;
    switch (rng() % 4) {
      case 0:
        text = RandomBytes(rng, rng() % 3000);
        break;
      case 1: text = RandomRussianText(rng, 1 + static_cast<int>(rng() % 200)); break;
      case 2: {  // quoted-printable and Latin letters
        static const std::string_view parts[] = {"=C0", "=e0", "=", "=3D", "Privet ", "sh", "\\ ", "\\", "'", "~", "^",
                                            "_", "=\r\n", "\xE0\xE1", "q", "W", "\n", std::string_view("\0", 1),
                                            "\xD0\x9F", "\xD1", "\x80", "\xE2\x84\x96", "\xF0\x9F\x98\x80"};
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

// The sample a user chooses is what gets written: over the same bytes, the window of ApplyChain
// shows exactly the start of what RecodeText writes, up to the first zero byte (where the window's
// transliterations end its text) or the window's end.
TEST(RecodeText, WindowShowsWhatTheDocumentGets) {
  std::mt19937 rng;
  const int lengthChanging[] = {kFilterQw, kFilterLw, kFilterWl, kFilterUw, kFilterWu};
  static const std::string_view parts[] = {"=5C", "=5E", "=5F", "=C0", "=", "=3D", "=00", "\\", "^", "_", "~", "'",
                                           "\\ ", "Privet ", "sh", "ab", "\xD0\x9F", "\xD1", "\xC2\xBD",
                                           std::string_view("\0", 1), "\xE0\xE1", "x"};
  SetSeparateEnglishReader(&ReadSeparate);
  for (int trial = 0; trial < VELTRIX_TEST_TRIALS * 3; ++trial) {
    rng.seed(static_cast<unsigned>(1234 + trial));
    g_separate = static_cast<int>(rng() % 2);
    const int wAsVe = static_cast<int>(rng() % 2);
    const int noSj = static_cast<int>(rng() % 2);
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    const int count = 1 + static_cast<int>(rng() % 5);
    std::string chain;
    for (int s = 0; s < count; ++s) {
      slots[s] = rng() % 2 == 0 ? lengthChanging[rng() % std::size(lengthChanging)]
                                : static_cast<int>(rng() % kByteTableCount);
      chain += std::string(FilterCode(slots[s])) + " ";
    }
    const int len = 2 + static_cast<int>(rng() % 60);
    std::string text;
    while (static_cast<int>(text.size()) < len - 1) {
      if (rng() % 3 == 0) text += static_cast<char>(rng() % 256);
      else text += parts[rng() % std::size(parts)];
    }
    text.resize(static_cast<std::size_t>(len - 1));
    std::string source = text + '\0';
    std::string window(static_cast<std::size_t>(len), '\x55');
    ApplyChain(reinterpret_cast<unsigned char*>(window.data()), reinterpret_cast<const unsigned char*>(source.data()),
               count, slots, len, false, wAsVe, noSj);
    const std::string shown = window.substr(0, window.find('\0'));
    std::string written = RecodeText(text, slots, wAsVe, noSj).text;
    written = written.substr(0, std::min(written.find('\0'), static_cast<std::size_t>(len - 1)));
    ASSERT_TRUE(SameBytes(shown, written)) << "seed " << 1234 + trial << " chain \"" << chain << "\" window " << len
                                           << " W as Ve " << wAsVe << " No Sj " << noSj
                                           << " Sparate english " << g_separate << "\n  input \"" << HexBytes(text)
                                           << "\"";
  }
  SetSeparateEnglishReader(nullptr);
}

namespace {

// Free memory as the kernel reports it, in bytes (0 when unknown).
std::size_t AvailableMemory() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  std::size_t kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "MemAvailable: %zu kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb * 1024;
}

}  // namespace

// A document over 2 GiB is recoded whole by "qw" (no int length limit). It needs the document and its
// result in memory, so it runs where there is room for them.
TEST(RecodeText, DocumentsOverTwoGibibytes) {
  const std::size_t size = std::size_t{INT_MAX} + 4097;
  if (AvailableMemory() < 4 * size) GTEST_SKIP() << "needs " << 4 * size / (1 << 20) << " MiB of free memory";
  std::string source(size, 'a');
  source.replace(size - 6, 6, "=C0=E0");
  const int slots[kChainSlots] = {kFilterQw, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  RecodeResult result = RecodeText(source, slots, 0, 0);
  source.clear();
  source.shrink_to_fit();
  EXPECT_TRUE(result.complete);
  ASSERT_EQ(result.text.size(), size - 4);
  EXPECT_BYTES(result.text.substr(size - 8), "aa\xC0\xE0");
}

// A chain is taken as reading its bytes as a page only where it is that page's published table into
// Windows-1251; the system's own tables (letters alone) and chains that end in characters are not.
TEST(ChainReadsAsPage, OnlyThePublishedTableOfAPage) {
  const struct {
    const char* variant;
    bool reads;
    CodePage page;
  } cases[] = {{"rc", true, CodePage::Koi8r},     {"dc", true, CodePage::Ibm866},
               {"sc", true, CodePage::Iso88595},  {"xc", true, CodePage::MacCyrillic},
               {"rc ", true, CodePage::Koi8r},    {"kw", false, CodePage::Win1251},
               {"aw", false, CodePage::Win1251},  {"rc wu", false, CodePage::Win1251},
               {"cr", false, CodePage::Win1251},  {"rc kw", false, CodePage::Win1251},
               {"", false, CodePage::Win1251},    {"uw", false, CodePage::Win1251}};
  for (const auto& c : cases) {
    CodePage page = CodePage::Win1251;
    EXPECT_EQ(ChainReadsAsPage(c.variant, page), c.reads) << c.variant;
    if (c.reads) {
      EXPECT_EQ(page, c.page) << c.variant;
    }
  }
}
