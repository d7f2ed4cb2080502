// Whole-document recoding: consecutive byte tables are composed into one table and applied in one
// pass; "qw", "lw" and "wl" then work on the text by themselves and change its length.
#include "engine/recode_text.h"

#include <climits>
#include <new>

#include "engine/composed_table.h"
#include "engine/quoted_printable.h"
#include "engine/transliteration.h"

namespace {

unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

RecodeResult RecodeText(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj) {
  RecodeResult result;
  std::string& text = result.text;
  try {
    text.assign(source.data(), source.size());
  } catch (const std::bad_alloc&) {
    result.complete = false;
    return result;
  }
  int s = 0;
  while (s < kChainSlots) {
    const int id = slots[s];
    if (id >= 0 && id < kTableCount) {
      int run = 0;
      while (s + run < kChainSlots && slots[s + run] >= 0 && slots[s + run] < kTableCount) ++run;
      unsigned char table[256];
      ComposeTables(table, slots + s, run, false);
      ApplyTable(table, Bytes(text), text.size());
      s += run;
      continue;
    }
    try {
      if ((id == kFilterQw || id == kFilterLw) && text.size() > static_cast<std::size_t>(INT_MAX - 2)) {
        throw std::bad_alloc();  // these filters count in int
      }
      if (id == kFilterQw) {
        // decodes in place; the zero it writes after the output lands inside the string or on its end
        const int decoded = DecodeQuotedPrintable(Bytes(text), Bytes(text), static_cast<int>(text.size()), false);
        text.resize(static_cast<std::size_t>(decoded));
      } else if (id == kFilterLw) {
        std::string out(text.size() + 1, '\0');
        const int written = LatinToCyrillic(wAsVe, noSj, Bytes(out), Bytes(text),
                                            static_cast<int>(text.size()) + 2, false);
        out.resize(static_cast<std::size_t>(written));
        text.swap(out);
      } else if (id == kFilterWl) {
        std::string out;
        out.reserve(text.size() + text.size() / 2 + 16);
        AppendCyrillicToLatin(out, Bytes(text), text.size(), false);
        text.swap(out);
        break;  // nothing is applied after "wl"
      } else {
        break;  // an empty slot ends the chain
      }
    } catch (const std::bad_alloc&) {
      result.complete = false;  // the text stays as far as it was recoded
      break;
    }
    ++s;
  }
  return result;
}

RecodeResult RecodeVariant(std::string_view source, const std::string& variant, int wAsVe, int noSj,
                           int* filters) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = variant;
  const int count = ParseVariant(slots, parsed, nullptr, false);
  if (filters) *filters = count;
  return RecodeText(source, slots, wAsVe, noSj);
}
