// Whole-document recoding of a 100 MB buffer along one and four byte tables: RecodeText (one composed
// table) next to a per-byte loop that applies each filter in turn, and the same recoding through
// 64 KiB blocks (RecodeStream) next to the whole text at once, also for the length-changing filters
// (each on a document of its own kind: quoted-printable, Latin letters, UTF-8).
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "bench/engine_bench_common.h"
#include "engine/pages/filters.h"
#include "engine/recode/recode_stream.h"
#include "engine/recode/recode_text.h"

namespace {

// Megabytes here are decimal, so the MB/s figures count 1,000,000 bytes each, and kSize /
// kMegabyte is exactly 100 with no remainder lost to integer division.
constexpr std::size_t kMegabyte = 1000 * 1000;
constexpr std::size_t kSize = 100 * kMegabyte;

// Built on the first call and shared by reference afterwards. main calls it in its comparison
// before any benchmark runs, so the cost of building it falls in no timed loop.
const std::string& Document() {
  static const std::string doc = [] {
    const std::string unit = BenchRussianText();
    std::string d;
    d.reserve(kSize);
    while (d.size() + unit.size() <= kSize) d += unit;
    // Whole units rarely end exactly at kSize; the start of one more unit fills the gap, so the
    // size is exactly kSize, which the byte counts of the benchmarks rely on.
    d.append(unit, 0, kSize - d.size());
    return d;
  }();
  return doc;
}

// A byte-table chain in its printed form and as filter numbers applied from left to right. A
// negative number ends the chain, because 0 is a filter number itself, as in the second entry.
struct Chain {
  const char* variant;
  int slots[kChainSlots];
};
// The position in this array is the benchmark argument. Entry 0 must stay the one-table chain,
// since the last summary divides the speeds of entries 1 and 2 by it. A new entry also needs
// kChainCount and the Arg list of RECODE_BENCH extended.
const Chain kChains[] = {
    {"wk", {11, -1, -1, -1, -1}},
    {"wk ka ai iw", {11, 6, 0, 5, -1}},
    {"cr rd dx xc", {33, 28, 39, 34, -1}},  // four published tables
};
constexpr int kChainCount = 3;

// Documents of about 100 MB for the length-changing filters, made once from the Russian one.
std::string Cut(std::string text) {
  // Only ever shortens: a text below kSize keeps its length instead of being padded with zero
  // bytes.
  text.resize(std::min(text.size(), kSize));
  return text;
}
const std::string& QuotedPrintableDocument() {
  static const std::string doc = [] {
    static const char kHex[] = "0123456789ABCDEF";
    std::string d;
    d.reserve(kSize);
    // One source byte adds at most three characters, so the loop stops once three might not fit,
    // and the result is at most two bytes short of kSize. The index wraps round the source, should
    // it run out first.
    for (std::size_t i = 0; d.size() + 3 <= kSize; ++i) {
      const unsigned char b = static_cast<unsigned char>(Document()[i % kSize]);
      if (b < 0x80) {
        d += static_cast<char>(b);
      } else {
        d += '=';
        // High half first, then low: 0xCF gives "=CF", as 0xCF >> 4 is 12 and 0xCF & 15 is 15.
        d += kHex[b >> 4];
        d += kHex[b & 15];
      }
    }
    return d;
  }();
  return doc;
}
const std::string& LatinDocument() {
  // Two thirds of the source (66,666,666 bytes) go in because the recoding lengthens the text. Cut
  // trims whatever passes kSize; a smaller growth leaves a shorter document, so users of it must
  // take its size() and not assume kSize.
  static const std::string doc = Cut(RecodeVariant(Document().substr(0, kSize * 2 / 3), "wl", 0, 0).text);
  return doc;
}
const std::string& Utf8Document() {
  static const std::string doc = Cut(RecodeVariant(Document().substr(0, kSize * 2 / 3), "wu", 0, 0).text);
  return doc;
}

// The document is held as a function, so that each 100 MB text is made when first asked for and
// not while the program's statics are set up.
struct LengthChanging {
  const char* variant;
  const std::string& (*document)();
  const char* what;
};
// The positions are benchmark arguments here too: DenseRange(0, 4) includes both ends and so
// covers exactly these five entries.
const LengthChanging kLengthChanging[] = {
    {"qw", QuotedPrintableDocument, "quoted-printable"},
    {"lw", LatinDocument, "Latin letters"},
    {"wl", Document, "Russian"},
    {"uw", Utf8Document, "UTF-8"},
    {"kw wu", Document, "Russian"},
};

// Every slot is set to kNoFilter before parsing, so that slots the variant does not fill hold no
// leftover stack values.
int SlotsOf(const char* variant, int slots[kChainSlots]) {
  for (int i = 0; i < kChainSlots; ++i) slots[i] = kNoFilter;
  std::string parsed = variant;
  return ParseVariant(slots, parsed, nullptr, false);
}

// The plain form: each byte through each filter in turn, into `out`.
void PerByte(const std::string& source, const int* slots, std::string& out) {
  out.resize(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(source[i]);
    for (int s = 0; s < kChainSlots && slots[s] >= 0; ++s) {
      // The tables cover only the upper half, hence the index b - 0x80. The test is repeated for
      // each filter because one may turn a byte into ASCII, which the later filters must then
      // leave alone.
      if (b >= 0x80) b = ByteTable(slots[s])[b - 0x80];
    }
    out[i] = static_cast<char>(b);
  }
}

// Each iteration gets a fresh 100 MB result (its pages are new to the process every time).
void BM_RecodeTextFresh(benchmark::State& state) {
  const Chain& chain = kChains[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(RecodeText(Document(), chain.slots, 0, 0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.SetLabel(chain.variant);
}
void BM_PerByteLoopFresh(benchmark::State& state) {
  const Chain& chain = kChains[state.range(0)];
  for (auto _ : state) {
    std::string out;
    PerByte(Document(), chain.slots, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.SetLabel(chain.variant);
}
// The recoding work alone: the result buffer is kept from one iteration to the next.
void BM_RecodeText(benchmark::State& state) {
  const Chain& chain = kChains[state.range(0)];
  RecodeResult result;
  for (auto _ : state) {
    // result lives outside the loop, so later iterations can write into memory the process already
    // has; the Fresh variants pay for new pages each time.
    RecodeTextInto(Document(), chain.slots, 0, 0, result);
    benchmark::DoNotOptimize(result.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.SetLabel(chain.variant);
}
void BM_PerByteLoop(benchmark::State& state) {
  const Chain& chain = kChains[state.range(0)];
  std::string out;
  for (auto _ : state) {
    PerByte(Document(), chain.slots, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.SetLabel(chain.variant);
}
// Through 64 KiB blocks into a sink that only looks at each block (as a writer would copy it out):
// the memory stays a few blocks whatever the document's size.
void BM_Stream(benchmark::State& state) {
  const Chain& chain = kChains[state.range(0)];
  for (auto _ : state) {
    std::size_t written = 0;
    RecodeThroughBlocks(Document(), chain.slots, 0, 0, [&](std::string_view block) {
      benchmark::DoNotOptimize(block.data());
      written += block.size();
      return true;
    });
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
  state.SetLabel(chain.variant);
}
void BM_WholeLengthChanging(benchmark::State& state) {
  const LengthChanging& c = kLengthChanging[state.range(0)];
  int slots[kChainSlots];
  SlotsOf(c.variant, slots);
  // Fetched before the timed loop: the first call builds the document, which would otherwise be
  // counted as recoding time.
  const std::string& doc = c.document();
  RecodeResult result;
  for (auto _ : state) {
    RecodeTextInto(doc, slots, 0, 0, result);
    benchmark::DoNotOptimize(result.text.data());
  }
  // Speed is measured on the input, since the output has a different length.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
  state.SetLabel(c.variant);
}
void BM_StreamLengthChanging(benchmark::State& state) {
  const LengthChanging& c = kLengthChanging[state.range(0)];
  int slots[kChainSlots];
  SlotsOf(c.variant, slots);
  const std::string& doc = c.document();
  for (auto _ : state) {
    std::size_t written = 0;
    RecodeThroughBlocks(doc, slots, 0, 0, [&](std::string_view block) {
      benchmark::DoNotOptimize(block.data());
      written += block.size();
      return true;
    });
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
  state.SetLabel(c.variant);
}
#define LENGTH_CHANGING_BENCH(fn)                                                                             \
  BENCHMARK(fn)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)
LENGTH_CHANGING_BENCH(BM_WholeLengthChanging);
LENGTH_CHANGING_BENCH(BM_StreamLengthChanging);

#define RECODE_BENCH(fn)                                                                                       \
  BENCHMARK(fn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly( \
      true)
RECODE_BENCH(BM_RecodeText);
RECODE_BENCH(BM_Stream);
RECODE_BENCH(BM_PerByteLoop);
RECODE_BENCH(BM_RecodeTextFresh);
RECODE_BENCH(BM_PerByteLoopFresh);

}  // namespace

// Correctness comes before speed: each byte-table chain must give the same bytes by all three
// routes, or the program exits with 1 and measures nothing.
int main(int argc, char** argv) {
  for (const Chain& c : kChains) {
    std::string plain;
    PerByte(Document(), c.slots, plain);
    if (RecodeText(Document(), c.slots, 0, 0).text != plain) {
      std::printf("RecodeText and the per-byte loop differ for \"%s\"\n", c.variant);
      return 1;
    }
    std::string streamed;
    RecodeThroughBlocks(Document(), c.slots, 0, 0, [&](std::string_view block) {
      streamed.append(block);
      return true;
    });
    if (streamed != plain) {
      std::printf("RecodeStream and the per-byte loop differ for \"%s\"\n", c.variant);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Converts a median time to decimal MB/s for the kSize documents: 50 ms is 5e7 ns, so 100 / 0.05
  // = 2000 MB/s. A benchmark without a median, for example one filtered out on the command line,
  // yields 0, and the tables below skip such rows.
  auto mbs = [&](const std::string& name) {
    const double ns = reporter.medianNs[name];
    return ns > 0 ? static_cast<double>(kSize / kMegabyte) / (ns / 1e9) : 0.0;
  };
  std::printf("\n100 MB document, median MB/s:\n");
  // The suffix completes the benchmark name: "" selects BM_RecodeText/0, "Fresh" selects
  // BM_RecodeTextFresh/0.
  for (const char* kind : {"", "Fresh"}) {
    std::printf("%s\n", *kind ? "  with a fresh result buffer each time (page faults included):"
                               : "  into a kept result buffer (the recoding work):");
    for (int i = 0; i < kChainCount; ++i) {
      const std::string arg = "/" + std::to_string(i);
      const double recode = mbs(std::string("BM_RecodeText") + kind + arg);
      const double loop = mbs(std::string("BM_PerByteLoop") + kind + arg);
      if (recode <= 0 || loop <= 0) continue;
      std::printf("    %-12s RecodeText %7.0f MB/s, per-byte loop %6.0f MB/s, ratio %.1fx\n", kChains[i].variant,
                  recode, loop, recode / loop);
    }
  }
  std::printf("  through 64 KiB blocks (RecodeStream) next to the whole text at once (kept buffer):\n");
  for (int i = 0; i < kChainCount; ++i) {
    const std::string arg = "/" + std::to_string(i);
    const double stream = mbs("BM_Stream" + arg), whole = mbs("BM_RecodeText" + arg);
    if (stream <= 0 || whole <= 0) continue;
    std::printf("    %-12s stream %7.0f MB/s, whole text %7.0f MB/s, ratio %.2fx\n", kChains[i].variant, stream, whole,
                stream / whole);
  }
  std::printf("  length-changing filters through 64 KiB blocks next to the whole text (input MB/s):\n");
  for (int i = 0; i < static_cast<int>(std::size(kLengthChanging)); ++i) {
    const LengthChanging& c = kLengthChanging[i];
    const std::string arg = "/" + std::to_string(i);
    // mbs assumes 100 MB, but these documents can be shorter, so the speed is worked out from the
    // real size.
    const double size = static_cast<double>(c.document().size()) / kMegabyte;
    const double streamNs = reporter.medianNs["BM_StreamLengthChanging" + arg];
    const double wholeNs = reporter.medianNs["BM_WholeLengthChanging" + arg];
    if (streamNs <= 0 || wholeNs <= 0) continue;
    // Both sides read the same document, so the speed ratio is the inverse ratio of the times: 80
    // ms whole against 100 ms streamed prints 0.80x, and above 1 the stream is faster.
    std::printf("    %-12s on %-16s stream %6.0f MB/s, whole text %6.0f MB/s, ratio %.2fx\n", c.variant, c.what,
                size / (streamNs / 1e9), size / (wholeNs / 1e9), wholeNs / streamNs);
  }
  // The target is only printed for the reader; missing it does not change the exit code. With one
  // table at 2000 MB/s and four at 1800, the line shows 0.90x.
  std::printf("  four tables next to one (target: at least 0.9x):\n");
  for (const char* name : {"BM_RecodeText", "BM_Stream"}) {
    const double one = mbs(std::string(name) + "/0");
    if (one <= 0) continue;
    std::printf("    %-14s \"%s\" %.2fx, \"%s\" %.2fx of \"%s\"\n", name, kChains[1].variant,
                mbs(std::string(name) + "/1") / one, kChains[2].variant, mbs(std::string(name) + "/2") / one,
                kChains[0].variant);
  }
  benchmark::Shutdown();
  return 0;
}
