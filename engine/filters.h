// Filter codes, ids, names, the 22 byte tables and the chain over a fixed window.
#pragma once

#include <string>
#include <string_view>

// Filter ids: 0..21 select a byte table; the three length-changing filters are negative.
constexpr int kFilterQw = -4;    // "qw" Quoted-printable->Win
constexpr int kFilterLw = -3;    // "lw" Latinica->Win
constexpr int kFilterWl = -2;    // "wl" Win->Latinica
constexpr int kNoFilter = -1;    // empty chain slot
constexpr int kTableCount = 22;  // byte-table filters, ids 0..21
constexpr int kFilterCount = 25;
constexpr int kChainSlots = 5;

struct FilterInfo {
  const char* code;  // two case-sensitive characters, source then target
  int id;
  const char* name;  // display name, the same in both languages
};

// All 25 filters in id order 0..21, then "qw", "lw", "wl".
extern const FilterInfo g_filters[kFilterCount];

// Entry k of table t replaces source byte 0x80 + k.
extern const unsigned char g_codePageTables[kTableCount][128];

// Filter id of a two-character code, or kNoFilter.
int FilterIdOfCode(std::string_view code);
// Code and display name of a filter id (nullptr for an id that is no filter).
const char* FilterCode(int id);
const char* FilterName(int id);
inline bool IsLengthChanging(int id) { return id == kFilterQw || id == kFilterLw || id == kFilterWl; }

// Parses a variant string ("kw wl") into five chain slots; the caller fills the slots with -1 first.
// Afterwards `variant` holds the chain names ("Koi->Win  Win->Latinica  ") or, with `normalise`,
// the five tokens joined by four blanks. Returns the number of recognised filters (0..5).
int ParseVariant(int slots[kChainSlots], std::string& variant, int* hasLengthChanging, bool normalise);

// Recodes a fixed window of `len` bytes (the last one always becomes zero after a byte table).
// `source` must have `len` readable bytes. `blankControls` turns bytes below 15 into blanks.
void ApplyChain(unsigned char* window, const unsigned char* source, int n, const int slots[kChainSlots],
                int len, bool blankControls);
