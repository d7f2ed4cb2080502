// A listed sample is 199 bytes and a comma, so the text is a row of 200-byte blocks. A search for a
// new sample can only match at a block start (the same sample again) or straddle a comma of the text
// at a position where the new sample itself has a comma. Every sample of a run comes from its sample
// through byte tables, which keep the bytes below 0x80 in place and send bytes of 0x80 and above to
// such bytes again; so the samples share their layout (which positions are high, and the low bytes),
// and a straddling match is possible only at the offsets where that layout repeats itself. Those
// offsets are found once; the index holds the window at a block start and at each such offset, so a
// lookup is one hash probe and the answer is that of the substring search.
#include "engine/faithful/listed_samples.h"

#include <cstring>

#include "engine/pages/filters.h"

namespace {

constexpr int kBlock = kLineSampleBytes + 1;
constexpr unsigned char kHigh = 0x80;  // layout mark of a byte of 0x80 or above

std::uint64_t HashOf(const unsigned char* p) {
  std::uint64_t h = 0x243F6A8885A308D3ull;
  int i = 0;
  for (; i + 8 <= kLineSampleBytes; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 31;
  }
  for (; i < kLineSampleBytes; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  h ^= h >> 29;
  return h * 0xBF58476D1CE4E5B9ull;
}

// True when every table keeps bytes of 0x80 and above at 0x80 and above (so the layout is shared).
bool TablesKeepHighHalf() {
  for (const auto& table : g_codePageTables) {
    for (unsigned char b : table) {
      if (b < 0x80) return false;
    }
  }
  return true;
}

}  // namespace

void ListedSamples::Reset() {
  text_.clear();
  offsets_.clear();
  haveLayout_ = false;
  literal_ = false;
  covered_ = 0;
  slots_.assign(1024, Slot{});
  used_ = 0;
}

void ListedSamples::FindOffsets(const unsigned char* sample) {
  for (int j = 0; j < kLineSampleBytes; ++j) layout_[j] = sample[j] >= 0x80 ? kHigh : sample[j];
  haveLayout_ = true;
  offsets_.clear();
  // A match at block offset o covers bytes o..198 of one block, its comma, and bytes 0..o-2 of the next.
  for (int o = 1; o < kBlock; ++o) {
    const int comma = kLineSampleBytes - o;
    bool possible = layout_[comma] == ',';
    for (int j = 0; possible && j < comma; ++j) possible = layout_[j] == layout_[o + j];
    for (int j = comma + 1; possible && j < kLineSampleBytes; ++j) possible = layout_[j] == layout_[j - kBlock + o];
    if (possible) offsets_.push_back(o);
  }
}

void ListedSamples::Synchronise(const unsigned char* sample) {
  if (slots_.empty() || (text_.empty() && (covered_ != 0 || literal_ || haveLayout_))) {
    Reset();  // first use, or emptied from outside
  }
  if (literal_) return;
  static const bool tablesKeepHighHalf = TablesKeepHighHalf();
  if (text_.size() != covered_ || !tablesKeepHighHalf) {
    literal_ = true;
    return;
  }
  if (!haveLayout_) {
    FindOffsets(sample);
    return;
  }
  for (int j = 0; j < kLineSampleBytes; ++j) {
    const unsigned char mark = sample[j] >= 0x80 ? kHigh : sample[j];
    if (mark != layout_[j]) {
      literal_ = true;  // a sample of another layout: the shared-layout reasoning no longer holds
      return;
    }
  }
}

bool ListedSamples::Contains(const unsigned char* sample) {
  Synchronise(sample);
  if (literal_) {
    return text_.find(reinterpret_cast<const char*>(sample), 0, kLineSampleBytes) != std::string::npos;
  }
  const std::uint64_t hash = HashOf(sample);
  const std::size_t mask = slots_.size() - 1;
  const unsigned char* text = reinterpret_cast<const unsigned char*>(text_.data());
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.start == 0) return false;
    if (slot.hash == hash && std::memcmp(text + slot.start - 1, sample, kLineSampleBytes) == 0) return true;
  }
}

void ListedSamples::Append(const unsigned char* sample) {
  Synchronise(sample);
  text_.append(reinterpret_cast<const char*>(sample), kLineSampleBytes);
  text_.push_back(',');
  if (literal_) return;
  covered_ = text_.size();
  const std::size_t blocks = covered_ / kBlock;
  const std::size_t last = (blocks - 1) * kBlock;
  Insert(static_cast<std::uint32_t>(last));
  // Windows that end within the new block: offset 1 of this block, the others of the block before.
  for (int o : offsets_) {
    if (o == 1) {
      Insert(static_cast<std::uint32_t>(last + 1));
    } else if (blocks >= 2) {
      Insert(static_cast<std::uint32_t>(last - kBlock + o));
    }
  }
}

void ListedSamples::Insert(std::uint32_t start) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const unsigned char* text = reinterpret_cast<const unsigned char*>(text_.data());
  const std::uint64_t hash = HashOf(text + start);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].start != 0) i = (i + 1) & mask;
  slots_[i] = Slot{hash, start + 1};
  ++used_;
}

void ListedSamples::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.start == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].start != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}
