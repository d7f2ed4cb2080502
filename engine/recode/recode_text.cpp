// Whole-document recoding: consecutive byte tables (of either family) are composed into one table and
// applied in one pass; the length-changing filters then work on the text by themselves.
#include "engine/recode/recode_text.h"

#include <cstring>
#include <new>

#include "engine/pages/composed_table.h"
#include "engine/pages/quoted_printable.h"
#include "engine/pages/transliteration.h"
#include "engine/pages/utf8_filters.h"

namespace {

unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

int ByteTableRun(const int slots[kChainSlots], int s) {
  int run = 0;
  while (s + run < kChainSlots && IsByteTable(slots[s + run])) ++run;
  return run;
}

void RecodeTextInto(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj,
                    RecodeResult& result) {
  result.complete = true;
  result.keptUtf8 = 0;
  std::string& text = result.text;
  int s = 0;
  // A run of byte tables as one composed table; the first one also copies the source in.
  auto tableRun = [&](const unsigned char* from) {
    const int run = ByteTableRun(slots, s);
    unsigned char table[256];
    ComposeTables(table, slots + s, run, false);
    TranslateBytes(table, from, Bytes(text), text.size());
    s += run;
  };
  try {
    text.resize(source.size());  // keeps the storage of an earlier result
    if (IsByteTable(slots[0])) {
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
    if (IsByteTable(id)) {
      tableRun(Bytes(text));
      continue;
    }
    try {
      std::size_t written = 0;
      if (id == kFilterQw) {  // these three never lengthen: in place
        DecodeQuotedPrintableBlock(Bytes(text), text.size(), true, Bytes(text), written);
        text.resize(written);
      } else if (id == kFilterUw) {
        Utf8ToWin(Bytes(text), text.size(), true, false, Bytes(text), written, result.keptUtf8);
        text.resize(written);
      } else if (id == kFilterLw) {
        LatinToCyrillicState state;
        LatinToCyrillicBlock(state, wAsVe, noSj, Bytes(text), text.size(), true, Bytes(text), written);
        text.resize(written);
      } else if (id == kFilterWl || id == kFilterWu) {
        std::string out;
        if (id == kFilterWl) {
          out.reserve(text.size() + text.size() / 2 + 16);
          AppendCyrillicToLatin(out, Bytes(text), text.size(), false);
        } else {
          out.reserve(text.size() * 2 + 16);
          AppendWinAsUtf8(out, Bytes(text), text.size(), false);
        }
        text.swap(out);
        break;  // nothing is applied after "wl" or "wu"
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
