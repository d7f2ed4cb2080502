// What the search precomputes per run: the probe bytes after every filter and pair of filters, and
// the precision test for every hit count. A chain then costs one lookup per probe byte.
#pragma once

#include "engine/filters.h"
#include "engine/scoring.h"
#include "engine/word_lists.h"

constexpr int kMaxProbeBytes = kMaxProbeWords * (2 + 3 + 4);
constexpr unsigned char kNoLetter = 0x20;  // letter code of a byte outside А..Я / а..я

struct SearchTables {
  int passes = 0;     // passes over the probe words: the largest of the three counts
  int bytes = 0;      // probe bytes in use
  int offset2[kMaxProbeWords] = {}, offset3[kMaxProbeWords] = {}, offset4[kMaxProbeWords] = {};
  unsigned char probe_[kMaxProbeBytes] = {};
  unsigned char after1_[kTableCount][kMaxProbeBytes] = {};
  unsigned char after2_[kTableCount][kTableCount][kMaxProbeBytes] = {};  // [later][earlier]
  unsigned char letterOf_[256] = {};  // letter code after upper-case folding
  bool passes_[10][kMaxProbeWords + 1][kMaxProbeWords + 1][kMaxProbeWords + 1] = {};  // [prec][h4][h3][h2]

  static SearchTables Build();

  // Letter codes after the filters `ids` (applied in order) and the folding, for every byte value.
  void Outer(unsigned char out[256], const int* ids, int count) const;

  void Letters(const unsigned char outer[256], const unsigned char* after, unsigned char* letters) const {
    for (int k = 0; k < bytes; ++k) letters[k] = outer[after[k]];
  }
  int Hit2(const unsigned char* l, int r) const {
    if (r >= g_nProbe2) return 0;
    const unsigned char* p = l + offset2[r];
    if ((p[0] | p[1]) & kNoLetter) return 0;
    return TestBit(g_wordSet2, static_cast<unsigned>(p[0]) << 5 | p[1]);
  }
  int Hit3(const unsigned char* l, int r) const {
    if (r >= g_nProbe3) return 0;
    const unsigned char* p = l + offset3[r];
    if ((p[0] | p[1] | p[2]) & kNoLetter) return 0;
    return TestBit(g_wordSet3, static_cast<unsigned>(p[0]) << 10 | static_cast<unsigned>(p[1]) << 5 | p[2]);
  }
  int Hit4(const unsigned char* l, int r) const {
    if (r >= g_nProbe4) return 0;
    const unsigned char* p = l + offset4[r];
    if ((p[0] | p[1] | p[2] | p[3]) & kNoLetter) return 0;
    return TestBit(g_wordSet4, static_cast<unsigned>(p[0]) << 15 | static_cast<unsigned>(p[1]) << 10 |
                                   static_cast<unsigned>(p[2]) << 5 | p[3]);
  }
};
