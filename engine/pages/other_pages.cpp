/*
 * Holds three groups of 8-bit page tables and turns bytes into characters, one for one, through
 * whichever page the caller passes.
 */
#include "engine/pages/other_pages.h"

namespace {

const OtherPage kScriptPages[] = {
#include "engine/model/other_pages.inc"
};

const OtherPage kLatinPages[] = {
#include "engine/model/latin_pages.inc"
};

const OtherPage kCyrillicPages[] = {
#include "engine/model/cyrillic_pages.inc"
};

}  // namespace

std::span<const OtherPage> OtherScriptPages() { return kScriptPages; }
std::span<const OtherPage> LatinPages() { return kLatinPages; }
std::span<const OtherPage> OtherCyrillicPages() { return kCyrillicPages; }

std::u32string ReadThroughPage(const OtherPage& page, std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  // The unsigned type keeps the index in range: 0x80 reads upper[0] and 0xFF reads upper[127].
  for (unsigned char b : bytes) out.push_back(b < 0x80 ? b : page.upper[b - 0x80]);
  return out;
}
