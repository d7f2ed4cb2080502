#include "engine/pages/other_pages.h"

namespace {

const OtherPage kPages[] = {
#include "engine/model/other_pages.inc"
};

}  // namespace

std::span<const OtherPage> OtherScriptPages() { return kPages; }

std::u32string ReadThroughPage(const OtherPage& page, std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) out.push_back(b < 0x80 ? b : page.upper[b - 0x80]);
  return out;
}
