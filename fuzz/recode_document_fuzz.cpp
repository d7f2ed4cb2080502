// Whole-document recoding along any chain, four ways on the same bytes: the whole chain at once, one
// filter at a time, through small blocks fed in pieces of any size, and the window's chain
// application. The first three must give the same bytes; the window, which holds the text and a
// closing zero, must show the start of the same result.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "engine/recode/recode_stream.h"
#include "engine/recode/recode_text.h"
#include "engine/pages/transliteration.h"
#include "fuzz/fuzz_support.h"

namespace {

int g_separateEnglish = 0;
int SeparateEnglish() { return g_separateEnglish; }

bool ChainEndsAfter(int id) {
  static const int wu = FilterIdOfCode("wu");
  return id == kFilterWl || (wu != kNoFilter && id == wu);
}

std::string Describe(const int slots[kChainSlots], std::string_view text) {
  std::string d = "chain";
  for (int s = 0; s < kChainSlots; ++s) d += " " + std::to_string(slots[s]);
  return d + " text " + std::string(text);
}

// Up to the first zero.
std::string_view UpToZero(std::string_view s) { return s.substr(0, std::min(s.find('\0'), s.size())); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  int slots[kChainSlots];
  fuzz::ChooseChain(in, slots);
  const uint8_t options = in.Byte();
  const int wAsVe = options & 1, noSj = (options >> 1) & 1;
  g_separateEnglish = (options >> 2) & 1;
  SetSeparateEnglishReader(&SeparateEnglish);
  const size_t blockBytes = 1 + in.Byte() % 64;
  const uint8_t pieceSeed = in.Byte();
  const std::string text(in.Rest());
  const std::string what = Describe(slots, text);

  const RecodeResult whole = RecodeText(text, slots, wAsVe, noSj);
  FUZZ_CHECK(whole.complete, what);

  // One filter at a time, each on the result of the one before.
  std::string step = text;
  bool zeroInside = text.find('\0') != std::string::npos;
  for (int s = 0; s < kChainSlots && slots[s] != kNoFilter; ++s) {
    const int one[kChainSlots] = {slots[s], kNoFilter, kNoFilter, kNoFilter, kNoFilter};
    step = RecodeText(step, one, wAsVe, noSj).text;
    zeroInside = zeroInside || step.find('\0') != std::string::npos;
    if (ChainEndsAfter(slots[s])) break;
  }
  FUZZ_CHECK(whole.text == step, what + " whole " + whole.text + " steps " + step);
  // Through blocks, the source fed in pieces of 1 to 16 bytes.
  std::string streamed;
  RecodeStream stream(slots, wAsVe, noSj, [&](std::string_view piece) {
    streamed.append(piece);
    return true;
  }, blockBytes);
  bool fed = true;
  for (size_t at = 0, k = 0; at < text.size(); ++k) {
    const size_t piece = std::min<size_t>(text.size() - at, 1 + ((pieceSeed + k * 7) % 16));
    fed = fed && stream.Feed(std::string_view(text).substr(at, piece));
    at += piece;
  }
  FUZZ_CHECK(fed && stream.Finish() && !stream.OutOfMemory(), what);
  FUZZ_CHECK(streamed == whole.text, what + " blocks of " + std::to_string(blockBytes) + " give " + streamed);

  // Byte tables keep the length.
  bool tablesOnly = true;
  for (int s = 0; s < kChainSlots; ++s) tablesOnly = tablesOnly && (slots[s] == kNoFilter || (slots[s] >= 0 && slots[s] < kTableCount));
  if (tablesOnly) FUZZ_CHECK(whole.text.size() == text.size(), what);

  // The window: the text and its closing zero, recoded in place. Where no step meets a zero inside the
  // text (the window takes one for the end of the text), what the window shows up to its first zero is
  // the start of the document's result.
  if (!zeroInside && text.size() < 1 << 20) {
    const int len = static_cast<int>(text.size()) + 1;
    std::vector<unsigned char> window(text.begin(), text.end());
    window.push_back(0);
    int n = 0;
    while (n < kChainSlots && slots[n] != kNoFilter) ++n;
    ApplyChain(window.data(), window.data(), n, slots, len, false, wAsVe, noSj);
    const std::string shown = std::string(UpToZero(std::string_view(reinterpret_cast<const char*>(window.data()),
                                                                    window.size())));
    const std::string_view expected = std::string_view(whole.text).substr(0, len - 1);
    FUZZ_CHECK(shown == expected, what + " window " + shown + " document " + std::string(expected));
  }
  return 0;
}
