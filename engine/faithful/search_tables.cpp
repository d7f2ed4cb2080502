/*
 * Prepares lookup tables so that a chain can be scored without recoding the probe words each time.
 * Build packs the probe words into one byte row, runs that row and the sample through every table
 * filter and every ordered pair, and then works out the precision test for each hit count. Letters
 * folds further filters into tables of letter codes, which Hits combines with the prepared bytes.
 * Build must finish before the tables are read.
 */
#include "engine/faithful/search_tables.h"

#include <algorithm>

#include "engine/threads/thread_pool.h"

namespace {

unsigned char Through(int id, unsigned char b) { return b >= 0x80 ? g_codePageTables[id][b - 0x80] : b; }

// The blank-controls form of a table filter, as the sample is recoded.
unsigned char SampleThrough(int id, unsigned char b) {
  return b >= 0x80 ? g_codePageTables[id][b - 0x80] : (b < 15 ? ' ' : b);
}

int Percent(int hits, int words) { return words > 0 ? 100 * hits / words : 0; }

}  // namespace

std::unique_ptr<SearchTables> SearchTables::Build(const ProbeSample& probe) {
  auto t = std::make_unique<SearchTables>();
  // Only the address is kept, so the probe must outlive the tables.
  t->source = &probe;
  t->n2 = probe.n2, t->n3 = probe.n3, t->n4 = probe.n4;
  t->passes = std::max({t->n2, t->n3, t->n4});
  auto add = [&t](const unsigned char* word, int m) {
    const int at = t->bytes;
    // Words are packed without their zeros: after two two-letter words the first three-letter word
    // starts at offset 4.
    for (int i = 0; i < m; ++i) t->probe[t->bytes++] = word[i];
    return at;
  };
  for (int r = 0; r < t->n2; ++r) t->offset2[r] = add(probe.probe2[r], 2);
  for (int r = 0; r < t->n3; ++r) t->offset3[r] = add(probe.probe3[r], 3);
  for (int r = 0; r < t->n4; ++r) t->offset4[r] = add(probe.probe4[r], 4);

  for (int f1 = 0; f1 < kTableCount; ++f1) {
    for (int k = 0; k < t->bytes; ++k) t->after1[f1][k] = Through(f1, t->probe[k]);
  }
  for (int f1 = 0; f1 < kTableCount; ++f1) {
    // The sample is padded to at least 200 bytes, so the bytes read here all come before its zero.
    for (int j = 0; j < kLineSampleBytes; ++j) t->sampleAfter1[f1][j] = SampleThrough(f1, probe.sample[j]);
  }
  // The second filter's rows over the pool: each task fills its own.
  SearchTables& tables = *t;
  // The tasks read after1 and sampleAfter1, so both must be complete by now.
  ParallelFor(kTableCount, [&tables](int f2) {
    for (int f1 = 0; f1 < kTableCount; ++f1) {
      for (int k = 0; k < tables.bytes; ++k) tables.after2[f2][f1][k] = Through(f2, tables.after1[f1][k]);
      for (int j = 0; j < kLineSampleBytes; ++j)
        tables.sampleAfter2[f2][f1][j] = SampleThrough(f2, tables.sampleAfter1[f1][j]);
    }
  });
  for (int p = 0; p < 10; ++p) {
    for (int h4 = 0; h4 <= t->n4; ++h4) {
      for (int h3 = 0; h3 <= t->n3; ++h3) {
        for (int h2 = 0; h2 <= t->n2; ++h2) {
          t->passesAt[p][h4][h3][h2] =
              PassesThreshold(probe, p, Percent(h4, t->n4), Percent(h3, t->n3), Percent(h2, t->n2));
        }
      }
    }
  }
  return t;
}

void SearchTables::Letters(LetterTables& out, const int* ids, int count) {
  for (int x = 0; x < 256; ++x) {
    unsigned char y = static_cast<unsigned char>(x);
    for (int i = 0; i < count; ++i) y = Through(ids[i], y);
    // Upper-case folding sends а..я onto А..Я, so every byte of 0xC0 and above is a letter.
    for (int pos = 0; pos < 4; ++pos) {
      // 0xC1 and 0xE1 both give code 1, which at position 2 becomes 1 << 10 = 1024.
      out.shifted[pos][x] = y >= 0xC0 ? static_cast<std::uint32_t>(y & 0x1F) << (5 * pos) : kNotALetter;
    }
  }
}
