// Whole-document recoding along a chain, tracking the length that "qw", "lw" and "wl" change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "filters.h"

struct RecodeResult {
  std::string text;        // exactly the recoded bytes
  bool complete = true;    // false when a temporary buffer could not be had and the chain stopped early
};

// Applies at most five slots in order, stopping at the first -1 or after "wl".
RecodeResult RecodeText(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj);
// The same into `result`, keeping the storage it already has (a batch of documents needs one buffer).
// `source` must not lie in result.text.
void RecodeTextInto(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj,
                    RecodeResult& result);
// The same for a variant string; `filters` receives the parsed count (0: nothing usable).
RecodeResult RecodeVariant(std::string_view source, const std::string& variant, int wAsVe, int noSj,
                           int* filters = nullptr);
