// Recoding through fixed blocks against the whole-text recoding, with blocks so small that every
// escape, pair and UTF-8 sequence straddles a block edge somewhere.
#include <sys/mman.h>

#include <climits>
#include <random>
#include <string>
#include <string_view>

#include "engine/recode/recode_stream.h"
#include "engine/recode/recode_text.h"
#include "engine/pages/transliteration.h"
#include "tests/engine/test_support.h"
#include "tests/engine/test_texts.h"

namespace {

// Compares RecodeStream, which works in fixed blocks, with RecodeText on the whole input; both
// must give the same bytes and the same count of characters kept as UTF-8. Stream feeds the
// source, finishes, and gathers the output for comparison. Small blocks with fixed and random
// chains test the edges, and later tests cover default blocks, a refusing sink and a source longer
// than an int can count.
struct Streamed {
  std::string text;
  std::size_t kept = 0;
  bool ok = false;
};

// Fed in pieces of `feed` bytes (0: all at once) through blocks of `block` bytes.
Streamed Stream(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj, std::size_t block,
                std::size_t feed = 0) {
  Streamed out;
  RecodeStream stream(slots, wAsVe, noSj,
                      [&](std::string_view piece) {
                        // The sink may be called many times, so pieces are appended; returning
                        // true lets the stream go on.
                        out.text.append(piece);
                        return true;
                      },
                      block);
  bool ok = true;
  if (feed == 0) {
    ok = stream.Feed(source);
  } else {
    // substr shortens the last piece by itself, and a refused piece ends the loop.
    for (std::size_t at = 0; at < source.size() && ok; at += feed) ok = stream.Feed(source.substr(at, feed));
  }
  // Finish runs only if every feed succeeded. The count is read after it, so characters settled at
  // the very end are included.
  out.ok = ok && stream.Finish();
  out.kept = stream.KeptUtf8();
  return out;
}

// Turns the slots back into codes for the failure message, stopping at the first empty slot.
std::string ChainText(const int slots[kChainSlots]) {
  std::string chain;
  for (int s = 0; s < kChainSlots && slots[s] != kNoFilter; ++s) chain += std::string(FilterCode(slots[s])) + " ";
  return chain;
}

// The engine asks for this setting through a reader function, so the tests switch it by changing
// the variable.
int g_separate = 0;
int ReadSeparate() { return g_separate; }

}  // namespace

// Sequences placed at every offset against every small block size, for each filter that carries.
TEST(RecodeStream, SequencesAcrossEveryBlockEdge) {
  struct Case {
    const char* variant;
    std::string unit;
  };
  // Several units end in the middle of a sequence, such as "=4" or a lone 0xD0.
  const Case cases[] = {
      {"qw", "=C3=A9 =\r\n=3D=4"},
      {"qw kw", "x=F0=D2=C9=D7=C5=D4="},
      {"lw", "Shchuka sh zh\\ English\\ e'to ^~ _@ \\\\a q~ s\\hema '"},
      {"lw", std::string("a\\\0b^\0", 6)},
      {"uw", "\xD0\x9F\xD1\x80\xF0\x9F\x98\x80\xE2\x84\x96\xC2\xBD\xD0"},
      {"uw uw", "\xD0\xA0\xD1\x9F\xD0\xA1\xD1\x82"},
      {"wl", "\xD0\xF0\xE8 world \xCC\xE8\xF0"},
      {"kw wu", "\xF0\xD2\xC9\xD7\xC5\xD4"},
      {"qw uw lw", "=D0=9F Privet=\r\n=C2=BD sh"},
  };
  SetSeparateEnglishReader(&ReadSeparate);
  for (int separate = 0; separate < 2; ++separate) {
    g_separate = separate;
    for (const Case& c : cases) {
      int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
      std::string parsed = c.variant;
      ASSERT_GT(ParseVariant(slots, parsed, nullptr, false), 0) << c.variant;
      for (std::size_t offset = 0; offset < 8; ++offset) {
        // The leading x characters shift the unit against the block edges. The unit stands twice,
        // so an unfinished ending meets the start of the next copy as well as the end of the text.
        const std::string text = std::string(offset, 'x') + c.unit + c.unit;
        const RecodeResult whole = RecodeText(text, slots, 0, 0);
        for (std::size_t block = 1; block <= 9; ++block) {
          const Streamed s = Stream(text, slots, 0, 0, block);
          ASSERT_TRUE(s.ok);
          ASSERT_TRUE(SameBytes(s.text, whole.text))
              << c.variant << " offset " << offset << " block " << block << " Sparate english " << separate
              << "\n  input \"" << HexBytes(text) << "\"";
          EXPECT_EQ(s.kept, whole.keptUtf8);
        }
      }
    }
  }
  // The reader stays set in the engine beyond this test, so it is taken out again.
  SetSeparateEnglishReader(nullptr);
}

// Random chains of every filter over random texts: the stream gives exactly RecodeText's bytes.
TEST(RecodeStream, SameAsWholeTextOnRandomInputs) {
  std::mt19937 rng;
  const int lengthChanging[] = {kFilterQw, kFilterLw, kFilterWl, kFilterUw, kFilterWu};
  // The zero byte needs an explicit length, since a view built from the plain literal would be
  // empty.
  static const std::string_view parts[] = {"=C0", "=e0", "=", "=3D", "=\r\n", "Privet ", "sh", "\\ ", "\\", "'", "~",
                                           "^", "_", "\xE0\xE1", "\xD0\x9F", "\xD1", "\xE2\x84", "\x96",
                                           "\xF0\x9F\x98\x80", std::string_view("\0", 1), "\n", "q", "W"};
  SetSeparateEnglishReader(&ReadSeparate);
  for (int trial = 0; trial < VELTRIX_TEST_TRIALS; ++trial) {
    // Seeding anew for each trial lets a failure be replayed from the printed seed alone, without
    // the trials before it.
    rng.seed(static_cast<unsigned>(1234 + trial));
    g_separate = static_cast<int>(rng() % 2);
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int s = 0; s < count; ++s) {
      // About one slot in three changes the length; the others take any byte table, from either
      // family. Slots past the count stay kNoFilter and so end the chain.
      slots[s] = rng() % 3 == 0 ? lengthChanging[rng() % std::size(lengthChanging)]
                                : static_cast<int>(rng() % kByteTableCount);
    }
    std::string text;
    if (rng() % 2) {
      text = RandomBytes(rng, rng() % 2000);
    } else {
      // Joined fragments produce escapes, transliteration signs and broken UTF-8 far more often
      // than random bytes would.
      for (int i = static_cast<int>(rng() % 400); i > 0; --i) text += parts[rng() % std::size(parts)];
    }
    const int wAsVe = static_cast<int>(rng() % 2), noSj = static_cast<int>(rng() % 2);
    // Half the trials use blocks of 1 to 8 bytes, where nearly every sequence is split; the rest
    // go up to 700.
    const std::size_t block = 1 + rng() % (rng() % 2 ? 8 : 700);
    // Zero feeds the whole text at once; otherwise the pieces are 1 to 50 bytes and need not line
    // up with the blocks.
    const std::size_t feed = rng() % 3 == 0 ? 0 : 1 + rng() % 50;
    const RecodeResult whole = RecodeText(text, slots, wAsVe, noSj);
    const Streamed s = Stream(text, slots, wAsVe, noSj, block, feed);
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(SameBytes(s.text, whole.text))
        << "seed " << 1234 + trial << " chain \"" << ChainText(slots) << "\" block " << block << " feed " << feed
        << " W as Ve " << wAsVe << " No Sj " << noSj << " Sparate english " << g_separate << "\n  input \""
        << HexBytes(text) << "\"";
    EXPECT_EQ(s.kept, whole.keptUtf8);
  }
  SetSeparateEnglishReader(nullptr);
}

TEST(RecodeStream, DefaultBlocksOverALargeDocument) {
  std::mt19937 rng(1234);
  // Three full blocks and a tail of 17 bytes, hence at least four pieces from the sink below.
  const std::string text = RandomBytes(rng, 3 * kRecodeBlockBytes + 17);
  for (const char* variant : {"kw", "wk ka ai iw", "rc cr xc", "kw qw", "uw wk", "wl", "kw wu", ""}) {
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    std::string parsed = variant;
    ParseVariant(slots, parsed, nullptr, false);
    std::size_t pieces = 0;
    std::string out;
    ASSERT_TRUE(RecodeThroughBlocks(text, slots, 0, 0, [&](std::string_view p) {
      ++pieces;
      out.append(p);
      return true;
    }));
    EXPECT_TRUE(SameBytes(out, RecodeText(text, slots, 0, 0).text)) << variant;
    EXPECT_GE(pieces, 4u) << variant << ": written block by block";
  }
}

TEST(RecodeStream, ASinkThatRefusesStopsTheRecoding) {
  const int slots[kChainSlots] = {FilterIdOfCode("kw"), kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int calls = 0;
  // The sink accepts its first piece and refuses the second. With blocks of four bytes "abcd" is
  // the first, and the next feed brings the refusal.
  RecodeStream stream(slots, 0, 0, [&](std::string_view) { return ++calls < 2; }, 4);
  EXPECT_TRUE(stream.Feed("abcd"));
  EXPECT_FALSE(stream.Feed("efghijkl"));
  // A refusal is final: later calls fail without reaching the sink, so the count stays at 2.
  EXPECT_FALSE(stream.Feed("mnop"));
  EXPECT_FALSE(stream.Finish());
  EXPECT_EQ(calls, 2);
  // A refusing sink can be told apart from a failed allocation.
  EXPECT_FALSE(stream.OutOfMemory());
}

// A document over 2 GiB goes through "qw" whole: lengths are not limited to an int. The source is
// untouched anonymous memory (the kernel's zero page), so the test needs no 2 GiB of RAM.
TEST(RecodeStream, DocumentsOverTwoGibibytes) {
  // Making INT_MAX a size_t first keeps the addition from overflowing an int; the result is 4096
  // bytes past 2 GiB.
  const std::size_t size = std::size_t{INT_MAX} + 4097;
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) GTEST_SKIP() << "no address space for a 2 GiB mapping";
  const std::string_view source(static_cast<const char*>(map), size);
  for (const char* variant : {"qw"}) {
    int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    std::string parsed = variant;
    ParseVariant(slots, parsed, nullptr, false);
    std::size_t written = 0;
    bool allZero = true;
    // The sink only counts and checks the bytes, because storing them would take the memory this
    // test avoids.
    EXPECT_TRUE(RecodeThroughBlocks(source, slots, 0, 0, [&](std::string_view p) {
      written += p.size();
      allZero = allZero && p.find_first_not_of('\0') == std::string_view::npos;
      return true;
    }, std::size_t{1} << 20));
    // Zero bytes are no escapes, so "qw" must return exactly as many as it read.
    EXPECT_EQ(written, size) << variant << ": every zero byte is kept";
    EXPECT_TRUE(allZero) << variant;
  }
  // The checks above are EXPECTs, which do not leave the test, so the mapping is released even
  // after a failure.
  munmap(map, size);
}
