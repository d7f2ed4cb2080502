// engine/pages/: the code pages and filters: the byte tables of both families, the Unicode pages and
// the UTF-8 codec, transliteration both ways, quoted-printable, and the filter algebra.
// Filter codes, ids, names, the byte tables and the chain over a fixed window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Filter ids: 0..21 select one of the system's own byte tables, 22..41 one of the published ones;
// the length-changing filters are negative.
constexpr int kFilterWu = -6;    // "wu" Win->Utf8 (ends a chain)
constexpr int kFilterUw = -5;    // "uw" Utf8->Win
constexpr int kFilterQw = -4;    // "qw" Quoted-printable->Win
constexpr int kFilterLw = -3;    // "lw" Latinica->Win
constexpr int kFilterWl = -2;    // "wl" Win->Latinica (ends a chain)
constexpr int kNoFilter = -1;    // empty chain slot
constexpr int kTableCount = 22;  // the system's own byte tables, ids 0..21: the faithful search's filters
constexpr int kFirstPublished = kTableCount;  // published tables, ids 22..41
constexpr int kPublishedCount = 20;
constexpr int kByteTableCount = kTableCount + kPublishedCount;  // both families, ids 0..41
constexpr int kFilterCount = 47;
constexpr int kChainSlots = 5;

struct FilterInfo {
  const char* code;  // two case-sensitive characters, source then target
  int id;
  const char* name;  // display name, the same in both languages
};

// The system's 25 filters first (ids 0..21, then "qw", "lw", "wl"), then the 20 published tables in
// id order 22..41, then "uw" and "wu".
extern const FilterInfo g_filters[kFilterCount];

// Entry k of table t replaces source byte 0x80 + k (the system's own 22 tables).
extern const unsigned char g_codePageTables[kTableCount][128];

inline bool IsByteTable(int id) { return id >= 0 && id < kByteTableCount; }
inline bool IsPublishedTable(int id) { return id >= kFirstPublished && id < kByteTableCount; }
// The 128 replacement bytes of any byte-table id 0..41 (nullptr for other ids).
const unsigned char* ByteTable(int id);
// The published table between the same two pages as the system's Cyrillic table `id` (0..19): id + 22.
constexpr int PublishedCounterpart(int id) { return id + kFirstPublished; }

// Filter id of a two-character code, or kNoFilter.
int FilterIdOfCode(std::string_view code);
// Code and display name of a filter id (nullptr for an id that is no filter).
const char* FilterCode(int id);
const char* FilterName(int id);
inline bool IsLengthChanging(int id) { return id >= kFilterWu && id <= kFilterWl; }
// Nothing is applied after "wl" or "wu".
inline bool EndsChain(int id) { return id == kFilterWl || id == kFilterWu; }

// Every filter a user may pick, in the order lists show them: the system's 25 as the scheme editor
// has always listed them, then the published tables, then "uw" and "wu".
const std::vector<int>& UserFilterIds();

// Parses a variant string ("kw wl") into five chain slots; the caller fills the slots with -1 first.
// Afterwards `variant` holds the chain names ("Koi->Win  Win->Latinica  ") or, with `normalise`,
// the five tokens joined by four blanks. Returns the number of recognised filters (0..5).
// `hasLengthChanging` is set when a recognised filter is "qw", "lw", "wl", "uw" or "wu".
int ParseVariant(int slots[kChainSlots], std::string& variant, int* hasLengthChanging, bool normalise);

// Recodes a fixed window of `len` bytes (the last one always becomes zero after a byte table).
// `source` must have `len` readable bytes. `blankControls` turns bytes below 15 into blanks.
// After "qw" and "uw" the bytes behind the shortened text are zero, so a later filter reads no
// leftovers; "lw" and "wl" end the window's text at its first zero byte.
// "lw" takes the transliteration switches `wAsVe` and `noSj`.
void ApplyChain(unsigned char* window, const unsigned char* source, int n, const int slots[kChainSlots],
                int len, bool blankControls, int wAsVe, int noSj);
