// The lane tables of the accurate search: for each pair of unit slots and each filter of a family, the
// letter-pair model's logP of the pair as the filter leaves it, so that one pass over a sample's pairs
// scores every last filter of a chain at once. They depend on nothing but the tables and the model, so
// they are computed when the program is built (tools/make_search_lanes.cpp) and compiled in.
#pragma once

#include <vector>

#include "engine/accurate/symbols.h"

// A unit after a table: the 128 high bytes, then the five ASCII classes kSymSpace..kSymLatin.
constexpr int kUnitSlots = 128 + (kSymLatin - kSymSpace + 1);

inline int SlotOfByte(unsigned char b) {
  if (b >= 0x80) return b - 0x80;
  return 128 + AsciiRunSymbol(&b, &b + 1, false) - kSymSpace;
}

// Filters of a family rounded up to whole vectors of four.
constexpr int LaneCount(int filters) { return (filters + 3) / 4 * 4; }

// The lane table of a family of byte tables (128 entries each, for 0x80..0xFF):
// [kUnitSlots * kUnitSlots][LaneCount(tables.size())], the entry of slots (a, b) and table f at
// (a * kUnitSlots + b) * lanes + f; padding lanes hold 0.
std::vector<float> ComputeSearchLanes(const std::vector<const unsigned char*>& tables);

// The compiled-in tables of this system's own filters (ids 0..kTableCount-1) and of the published ones
// (kFirstPublished..kByteTableCount-1), as ComputeSearchLanes gives them.
const float* OwnSearchLanes();
const float* PublishedSearchLanes();
