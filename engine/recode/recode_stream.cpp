/*
 * Recodes a byte source of unknown length by cutting it into blocks and sending each through a
 * list of stages built once from the chain. Feed gathers bytes until a block is full, Push takes
 * the block through the stages and hands what comes out to the sink, and Finish sends the short
 * remainder marked as final so that the stages let go of what they held back. A refusal by the
 * sink or a failed allocation is remembered in the shared state, and later calls then return false
 * without recoding.
 */
#include "engine/recode/recode_stream.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/pages/composed_table.h"
#include "engine/pages/quoted_printable.h"
#include "engine/recode/recode_text.h"
#include "engine/pages/transliteration.h"
#include "engine/pages/utf8_filters.h"

namespace {

enum class Kind { Table, Qw, Lw, Uw, Wl, Wu };

// A step of the chain with what it must remember from one block to the next; `kind` tells which of
// the other members are in use.
struct Stage {
  Kind kind = Kind::Table;
  PairTable table;                  // Table
  std::string carry;                // bytes held back for the next block
  LatinToCyrillicState lw;          // Lw
  CyrillicToLatinState wl;          // Wl
};

unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

struct RecodeStream::State {
  std::vector<Stage> stages;
  RecodeSink sink;
  std::size_t blockBytes = kRecodeBlockBytes;
  int wAsVe = 0, noSj = 0;
  std::string pending;   // source bytes short of a block
  std::string block;     // the block on its way through the stages
  std::string grown;     // the output of "wl" or "wu"
  std::size_t keptUtf8 = 0;
  bool failed = false, outOfMemory = false, finished = false;

  // One stage over `block`; what the stage holds back stays in its carry.
  void Run(Stage& st, bool final) {
    // Held-back bytes come before the new ones in the source, so they are put in front: "=4" kept
    // from one block and "1" opening the next are decoded together as "=41".
    if (!st.carry.empty()) {
      st.carry.append(block);
      block.swap(st.carry);
      st.carry.clear();
    }
    unsigned char* p = Bytes(block);
    const std::size_t n = block.size();
    std::size_t consumed = n, written = n;
    switch (st.kind) {
      case Kind::Table:
        st.table.Apply(p, p, n);
        return;
      case Kind::Qw:
        consumed = DecodeQuotedPrintableBlock(p, n, final, p, written);
        break;
      case Kind::Uw:
        consumed = Utf8ToWin(p, n, final, false, p, written, keptUtf8);
        break;
      case Kind::Lw:
        consumed = LatinToCyrillicBlock(st.lw, wAsVe, noSj, p, n, final, p, written);
        break;
      case Kind::Wl:
      case Kind::Wu:
        grown.clear();
        if (st.kind == Kind::Wl) {
          AppendCyrillicToLatinBlock(st.wl, grown, p, n);
        } else {
          AppendWinAsUtf8(grown, p, n, false);
        }
        // Swapping leaves the old block's storage in `grown` for the next round.
        block.swap(grown);
        return;
    }
    // These write in place and never past what they consumed, so the held-back bytes are intact.
    st.carry.assign(block, consumed, n - consumed);
    // Shrinking waits until the carry is copied, because the held-back tail may lie past
    // `written`: with 10 bytes in, 8 consumed and 4 written, bytes 8 and 9 go to the carry and 4
    // stay.
    block.resize(written);
  }

  // The stages from `first` on over `block`, then the sink.
  bool Push(bool final, std::size_t first = 0) {
    if (failed) return false;
    try {
      // An empty block still visits the stages, since on the final call a later one may have a
      // carry to flush.
      for (std::size_t i = first; i < stages.size(); ++i) Run(stages[i], final);
      if (!block.empty() && !sink(block)) failed = true;
    } catch (const std::bad_alloc&) {
      failed = outOfMemory = true;
    }
    return !failed;
  }
};

RecodeStream::RecodeStream(const int slots[kChainSlots], int wAsVe, int noSj, RecodeSink sink,
                           std::size_t blockBytes)
    : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.sink = std::move(sink);
  // With a block size of zero the loop in Feed would take no bytes and not end.
  s.blockBytes = blockBytes ? blockBytes : 1;
  s.wAsVe = wAsVe;
  s.noSj = noSj;
  for (int i = 0; i < kChainSlots;) {
    const int id = slots[i];
    Stage st;
    if (IsByteTable(id)) {
      const int run = ByteTableRun(slots, i);
      unsigned char table[256];
      ComposeTables(table, slots + i, run, false);
      st.table.Build(table);
      i += run;
    } else if (id == kFilterQw || id == kFilterLw || id == kFilterUw) {
      st.kind = id == kFilterQw ? Kind::Qw : id == kFilterLw ? Kind::Lw : Kind::Uw;
      ++i;
    } else if (id == kFilterWl || id == kFilterWu) {
      st.kind = id == kFilterWl ? Kind::Wl : Kind::Wu;
      if (id == kFilterWl) st.wl = StartCyrillicToLatin();
      s.stages.push_back(std::move(st));
      break;  // nothing is applied after "wl" or "wu"
    } else {
      break;  // an empty slot ends the chain
    }
    s.stages.push_back(std::move(st));
  }
}

RecodeStream::~RecodeStream() = default;

bool RecodeStream::Feed(std::string_view bytes) {
  State& s = *m_state;
  if (s.failed) return false;
  try {
    while (!bytes.empty()) {
      // Allowed only while nothing is pending, or these bytes would overtake earlier ones. The
      // first table is applied here, so Push starts at stage 1.
      if (s.pending.empty() && bytes.size() >= s.blockBytes && !s.stages.empty() &&
          s.stages[0].kind == Kind::Table) {
        // A whole block straight from the source through the first table: one copy fewer.
        s.block.resize(s.blockBytes);
        s.stages[0].table.Apply(reinterpret_cast<const unsigned char*>(bytes.data()), Bytes(s.block), s.blockBytes);
        bytes.remove_prefix(s.blockBytes);
        if (!s.Push(false, 1)) return false;
        continue;
      }
      // At least one byte fits, as a full `pending` is sent off at once. With blocks of 4, a piece
      // of 3 waits, and one byte of the next piece completes the block.
      const std::size_t room = s.blockBytes - s.pending.size();
      const std::size_t take = bytes.size() < room ? bytes.size() : room;
      s.pending.append(bytes.data(), take);
      bytes.remove_prefix(take);
      if (s.pending.size() < s.blockBytes) break;
      s.block.swap(s.pending);
      s.pending.clear();
      if (!s.Push(false)) return false;
    }
  } catch (const std::bad_alloc&) {
    s.failed = s.outOfMemory = true;
  }
  return !s.failed;
}

bool RecodeStream::Finish() {
  State& s = *m_state;
  // A repeated call recodes nothing and reports whether the stream has failed.
  if (s.finished || s.failed) return !s.failed;
  s.finished = true;
  // Pushed even when nothing is pending, for the sake of the carries inside the stages.
  s.block.swap(s.pending);
  s.pending.clear();
  return s.Push(true);
}

bool RecodeStream::OutOfMemory() const { return m_state->outOfMemory; }

std::size_t RecodeStream::KeptUtf8() const { return m_state->keptUtf8; }

bool RecodeThroughBlocks(std::string_view source, const int slots[kChainSlots], int wAsVe, int noSj,
                         const RecodeSink& sink, std::size_t blockBytes, std::size_t* keptUtf8) {
  RecodeStream stream(slots, wAsVe, noSj, sink, blockBytes);
  const bool ok = stream.Feed(source) && stream.Finish();
  // Filled in on failure too, with the count reached by then.
  if (keptUtf8) *keptUtf8 = stream.KeptUtf8();
  return ok;
}
