// Whole-document recoding: consecutive byte tables are composed into one table and applied in one
// pass; "qw", "lw" and "wl" then work on the text by themselves and change its length.
#include "engine/recode_text.h"

#include <climits>
#include <cstring>
#include <new>

#include "engine/composed_table.h"
#include "engine/quoted_printable.h"
#include "engine/transliteration.h"

namespace {

unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

void RecodeTextInto(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj,
                    RecodeResult& result) {
  result.complete = true;
  std::string& text = result.text;
  int s = 0;
  // A run of byte tables as one composed table; the first one also copies the source in.
  auto tableRun = [&](const unsigned char* from) {
    int run = 0;
    while (s + run < kChainSlots && slots[s + run] >= 0 && slots[s + run] < kTableCount) ++run;
    unsigned char table[256];
    ComposeTables(table, slots + s, run, false);
    TranslateBytes(table, from, Bytes(text), text.size());
    s += run;
  };
  try {
    text.resize(source.size());  // keeps the storage of an earlier result
    if (slots[0] >= 0 && slots[0] < kTableCount) {
      tableRun(reinterpret_cast<const unsigned char*>(source.data()));
    } else if (!source.empty()) {
      std::memcpy(text.data(), source.data(), source.size());
    }
  } catch (const std::bad_alloc&) {
    text.clear();
    result.complete = false;
    return;
  }
  while (s < kChainSlots) {
    const int id = slots[s];
    if (id >= 0 && id < kTableCount) {
      tableRun(Bytes(text));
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
}

RecodeResult RecodeText(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj) {
  RecodeResult result;
  RecodeTextInto(source, slots, wAsVe, noSj, result);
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
