// Whole-document recoding through fixed blocks: the same bytes as RecodeText for every chain, in
// memory that does not grow with the document.
//
// Each run of byte tables is one composed table and needs nothing from its neighbours. The
// length-changing filters hold back the few bytes whose meaning the next block decides and recode
// them with it:
//   "qw"  at most the last two bytes (an "=" may have its two digits in the next block);
//   "lw"  at most the last byte (its look-ahead is the first byte of the next block), and carries
//         the previous character and the on/off switch;
//   "uw"  at most the last three bytes (a UTF-8 sequence cut by the block edge);
//   "wl"  nothing but its mode (Cyrillic or English runs); "wu" nothing.
// So every filter streams; none needs the whole text.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/pages/filters.h"

constexpr std::size_t kRecodeBlockBytes = std::size_t{1} << 16;

// Receives the recoded bytes piece by piece; returns false to stop (a write that failed).
using RecodeSink = std::function<bool(std::string_view bytes)>;

class RecodeStream {
 public:
  // The chain as ParseVariant leaves it; "Sparate english" is read here, once for the document.
  RecodeStream(const int slots[kChainSlots], int wAsVe, int noSj, RecodeSink sink,
               std::size_t blockBytes = kRecodeBlockBytes);
  ~RecodeStream();
  RecodeStream(const RecodeStream&) = delete;
  RecodeStream& operator=(const RecodeStream&) = delete;

  // Source bytes in pieces of any size. False once the sink has refused or memory ran out; nothing
  // more is recoded then.
  bool Feed(std::string_view bytes);
  // The end of the source: recodes what is still held back. Call once, after the last Feed.
  bool Finish();

  bool OutOfMemory() const;
  // Characters "uw" kept as UTF-8 because Windows-1251 lacks them (see RecodeResult::keptUtf8).
  std::size_t KeptUtf8() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The whole of `source` through a stream of `blockBytes` blocks into `sink`.
bool RecodeThroughBlocks(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj,
                         const RecodeSink& sink, std::size_t blockBytes = kRecodeBlockBytes,
                         std::size_t* keptUtf8 = nullptr);
