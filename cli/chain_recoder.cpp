/*
 * Wraps a RecodeStream whose callback collects output in ready_, which Feed and Finish append to
 * the caller's string and then clear. Feed takes the blocks in document order; Finish follows the
 * last one.
 */
#include "cli/chain_recoder.h"

#include "engine/pages/filters.h"
#include "engine/recode/recode_stream.h"

ChainRecoder::ChainRecoder(const std::string& variant, int wAsVe, int noSj) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string names = variant;
  ParseVariant(slots, names, nullptr, false);
  // The callback captures this, so the object must keep its address while stream_ lives.
  stream_ = std::make_unique<RecodeStream>(slots, wAsVe, noSj, [this](std::string_view bytes) {
    ready_.append(bytes);
    return true;
  });
}

ChainRecoder::~ChainRecoder() = default;

bool ChainRecoder::Feed(std::string_view block, std::string& out) {
  const bool ok = stream_->Feed(block);
  out.append(ready_);
  ready_.clear();
  return ok;
}

bool ChainRecoder::Finish(std::string& out) {
  const bool ok = stream_->Finish();
  out.append(ready_);
  ready_.clear();
  return ok && !stream_->OutOfMemory();
}

size_t ChainRecoder::KeptUtf8() const { return stream_->KeptUtf8(); }
