// A chain of byte-table filters is itself a byte table: one 256-entry table for the whole chain.
#pragma once

// What the chain of `count` byte-table filters (ids 0..21) does to each byte value, as ApplyChain does
// it (with `blankControls`, bytes below 15 become blanks).
void ComposeTables(unsigned char out[256], const int* ids, int count, bool blankControls);

// Applies `table` to `size` bytes in place.
void ApplyTable(const unsigned char table[256], unsigned char* text, unsigned long size);
