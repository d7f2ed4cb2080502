// The chain parser on any string: slots hold known filters only, the names it leaves match them, and
// the codes of the parsed chain parse back to the same chain.
#include <string>

#include "engine/pages/filters.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Parsed {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int count = 0;
  int lengthChanging = -1;
  std::string variant;
};

Parsed Parse(const std::string& text, bool normalise) {
  Parsed p;
  p.variant = text;
  p.count = ParseVariant(p.slots, p.variant, &p.lengthChanging, normalise);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Parsed p = Parse(text, false);
  FUZZ_CHECK(p.count >= 0 && p.count <= kChainSlots, text);

  std::string names, codes;
  bool lengthChanging = false;
  for (int s = 0; s < kChainSlots; ++s) {
    if (s >= p.count) {
      FUZZ_CHECK(p.slots[s] == kNoFilter, text);  // slots past the count are left as they were
      continue;
    }
    const char* code = FilterCode(p.slots[s]);
    const char* name = FilterName(p.slots[s]);
    FUZZ_CHECK(code != nullptr && name != nullptr, text);
    names += std::string(name) + "  ";
    codes += (s ? " " : "") + std::string(code);
    lengthChanging = lengthChanging || IsLengthChanging(p.slots[s]);
  }
  FUZZ_CHECK(p.variant == names, text);
  FUZZ_CHECK(p.lengthChanging == (lengthChanging ? 1 : 0), text);

  // The codes of what was read are read back as the same chain.
  const Parsed again = Parse(codes, false);
  FUZZ_CHECK(again.count == p.count, text);
  for (int s = 0; s < kChainSlots; ++s) FUZZ_CHECK(again.slots[s] == p.slots[s], text);

  // Normalising changes the text left behind, never the chain.
  const Parsed normalised = Parse(text, true);
  FUZZ_CHECK(normalised.count == p.count, text);
  for (int s = 0; s < kChainSlots; ++s) FUZZ_CHECK(normalised.slots[s] == p.slots[s], text);
  return 0;
}
