// engine/recode/: recoding whole texts and streams along a chain, and the ways a text enters (the
// text crossings): ways in, misread texts undone by their characters, letters a page lost.
// Whole-document recoding along a chain, tracking the length that the length-changing filters change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/pages/filters.h"

struct RecodeResult {
  std::string text;        // exactly the recoded bytes
  bool complete = true;    // false when memory could not be had and the chain stopped early
  // Characters that "uw" found as UTF-8 but Windows-1251 lacks ("½", "😀", "漢"): they are kept in the
  // result as their UTF-8 bytes, never dropped or replaced. A caller that needs pure Windows-1251
  // refuses the result (or tells the user) when this is not zero.
  std::size_t keptUtf8 = 0;
};

// Applies at most five slots in order, stopping at the first -1 or after "wl" or "wu". Zero bytes
// are text like any other; nothing limits the length but memory.
RecodeResult RecodeText(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj);
// The same into `result`, keeping the storage it already has (a batch of documents needs one buffer).
// `source` must not lie in result.text.
void RecodeTextInto(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj,
                    RecodeResult& result);
// The same for a variant string; `filters` receives the parsed count (0: nothing usable).
RecodeResult RecodeVariant(std::string_view source, const std::string& variant, int wAsVe, int noSj,
                           int* filters = nullptr);

// The number of slots from `s` on that hold byte tables (either family), up to the end of the chain.
int ByteTableRun(const int slots[kChainSlots], int s);
