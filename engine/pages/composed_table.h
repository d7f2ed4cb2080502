// A chain of byte-table filters is itself a byte table: one 256-entry table for the whole chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the chain of `count` byte-table filters (ids 0..41, either family) does to each byte value, as
// ApplyChain does it (with `blankControls`, bytes below 15 become blanks).
void ComposeTables(unsigned char out[256], const int* ids, int count, bool blankControls);

// out[i] = table[in[i]] for `size` bytes; `out` may be `in`.
void TranslateBytes(const unsigned char table[256], const unsigned char* in, unsigned char* out, std::size_t size);

// A table made once for many calls (a document in blocks): it looks up two bytes at a time.
struct PairTable {
  unsigned char bytes[256] = {};
  std::vector<std::uint16_t> pairs;  // indexed by two bytes as they lie in memory

  void Build(const unsigned char table[256]);
  // out[i] = bytes[in[i]] for `size` bytes; `out` may be `in`.
  void Apply(const unsigned char* in, unsigned char* out, std::size_t size) const;
};
