// A chain of byte-table filters is itself a byte table: one 256-entry table for the whole chain.
#pragma once

#include <cstddef>

// What the chain of `count` byte-table filters (ids 0..21) does to each byte value, as ApplyChain does
// it (with `blankControls`, bytes below 15 become blanks).
void ComposeTables(unsigned char out[256], const int* ids, int count, bool blankControls);

// out[i] = table[in[i]] for `size` bytes; `out` may be `in`.
void TranslateBytes(const unsigned char table[256], const unsigned char* in, unsigned char* out, std::size_t size);
