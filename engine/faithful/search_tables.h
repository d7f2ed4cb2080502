// What the search precomputes per depth: the probe bytes and the sample after every filter and pair
// of filters, and the precision test for every hit count. A chain then costs one lookup per probe byte
// and one per letter of each probe word; only a passing chain recodes its sample.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/pages/filters.h"
#include "engine/faithful/scoring.h"
#include "engine/faithful/word_lists.h"

constexpr int kMaxProbeBytes = kMaxProbeWords * (2 + 3 + 4);

// Per letter position (counted from the end of the word): the letter code shifted into place, or
// kNotALetter for a byte that is no letter after folding. OR-ing a word's entries gives its index in
// the word set, with kNotALetter set when any byte was no letter.
constexpr std::uint32_t kNotALetter = 1u << 20;
struct LetterTables {
  std::uint32_t shifted[4][256];
};

// Hits of one chain, one bit per probe word (bit r for the word of pass r).
struct HitMasks {
  unsigned two = 0, three = 0, four = 0;
};

struct SearchTables {
  const ProbeSample* source = nullptr;  // the probe words and sample the tables are made of
  int passes = 0;  // passes over the probe words: the largest of the three counts
  int bytes = 0;   // probe bytes in use
  int n2 = 0, n3 = 0, n4 = 0;
  int offset2[kMaxProbeWords] = {}, offset3[kMaxProbeWords] = {}, offset4[kMaxProbeWords] = {};
  unsigned char probe[kMaxProbeBytes] = {};
  unsigned char after1[kTableCount][kMaxProbeBytes] = {};
  unsigned char after2[kTableCount][kTableCount][kMaxProbeBytes] = {};  // [later][earlier]
  bool passesAt[10][kMaxProbeWords + 1][kMaxProbeWords + 1][kMaxProbeWords + 1] = {};  // [prec][h4][h3][h2]

  // The sample (blank-controls form) after every filter and pair of filters. Made with the rest, so
  // that the tables are only read while the chains are scored on several threads.
  unsigned char sampleAfter1[kTableCount][kLineSampleBytes] = {};
  unsigned char sampleAfter2[kTableCount][kTableCount][kLineSampleBytes] = {};

  static std::unique_ptr<SearchTables> Build(const ProbeSample& probe);

  // Letter tables for the filters `ids` applied in order to the bytes first.
  static void Letters(LetterTables& out, const int* ids, int count);

  // Counts the hits of one chain into `m` (`after`: the probe bytes after its first filters). Words
  // are taken four-letter first, and counting gives up as soon as the chain cannot pass at
  // `precision` even if every word left were a hit; then it returns false. True: the chain passes
  // with all its hits counted.
  bool Hits(const LetterTables& letters, const unsigned char* after, int precision, HitMasks& m) const {
    const auto& pass = passesAt[precision];
    int h4 = 0, h3 = 0, h2 = 0;
    for (int r = 0; r < n4; ++r) {
      const unsigned char* p = after + offset4[r];
      const std::uint32_t i = letters.shifted[3][p[0]] | letters.shifted[2][p[1]] | letters.shifted[1][p[2]] |
                              letters.shifted[0][p[3]];
      const unsigned hit = TestBit(g_wordPrefix4, (i >> 5) & 0x7FFF) && TestBit(g_wordSet4, i & 0xFFFFF) && i < kNotALetter;
      m.four |= hit << r;
      h4 += hit;
    }
    if (!pass[h4][n3][n2]) return false;
    for (int r = 0; r < n3; ++r) {
      const unsigned char* p = after + offset3[r];
      const std::uint32_t i = letters.shifted[2][p[0]] | letters.shifted[1][p[1]] | letters.shifted[0][p[2]];
      const unsigned hit = TestBit(g_wordSet3, i & 0x7FFF) & ~(i >> 20);
      m.three |= hit << r;
      h3 += hit;
      if (!pass[h4][h3 + n3 - 1 - r][n2]) return false;
    }
    for (int r = 0; r < n2; ++r) {
      const unsigned char* p = after + offset2[r];
      const std::uint32_t i = letters.shifted[1][p[0]] | letters.shifted[0][p[1]];
      const unsigned hit = TestBit(g_wordSet2, i & 0x3FF) & ~(i >> 20);
      m.two |= hit << r;
      h2 += hit;
      if (!pass[h4][h3][h2 + n2 - 1 - r]) return false;
    }
    return pass[h4][h3][h2];
  }

  const unsigned char* SampleAfter1(int f1) const { return sampleAfter1[f1]; }
  const unsigned char* SampleAfter2(int f2, int f1) const { return sampleAfter2[f2][f1]; }
};
