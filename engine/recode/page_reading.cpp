/*
 * Recognises a chain by its effect rather than its spelling: its tables are composed into one
 * 256-byte map, which is compared with the map of each of four single filters. The string form
 * parses the variant and hands the slots to the other form.
 */
#include "engine/recode/page_reading.h"

#include <cstring>

#include "engine/pages/composed_table.h"
#include "engine/pages/filters.h"

bool ChainReadsAsPage(const std::string& variant, CodePage& page) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string parsed = variant;
  if (ParseVariant(slots, parsed, nullptr, false) <= 0) return false;
  return ChainReadsAsPage(slots, page);
}

bool ChainReadsAsPage(const int* slots, CodePage& page) {
  int count = 0;
  while (count < kChainSlots && slots[count] != kNoFilter) {
    // One filter that is no byte table rules the chain out, since a 256-byte map cannot stand for
    // it.
    if (!IsByteTable(slots[count])) return false;
    ++count;
  }
  if (count == 0) return false;
  unsigned char chain[256];
  ComposeTables(chain, slots, count, false);
  struct Published {
    const char* code;
    CodePage page;
  } const published[] = {{"rc", CodePage::Koi8r}, {"dc", CodePage::Ibm866}, {"sc", CodePage::Iso88595},
                         {"xc", CodePage::MacCyrillic}};
  for (const Published& p : published) {
    int id[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    std::string code = p.code;
    if (ParseVariant(id, code, nullptr, false) != 1) continue;
    unsigned char table[256];
    ComposeTables(table, id, 1, false);
    // All 256 entries must agree; `page` is written on a match alone.
    if (std::memcmp(chain, table, sizeof table) == 0) {
      page = p.page;
      return true;
    }
  }
  return false;
}
