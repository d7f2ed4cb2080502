// Filter codes and names, parsing of variant strings and the chain over a fixed window.
#include "engine/filters.h"

#include <cstring>
#include <new>

#include "engine/detection.h"
#include "engine/engine_messages.h"
#include "engine/quoted_printable.h"
#include "engine/transliteration.h"

// InfoOf finds rows by position, so the order must follow the ids: 0..21, then -4, -3, -2.
const FilterInfo g_filters[kFilterCount] = {
    {"ai", 0, "Alt->Iso"},   {"ak", 1, "Alt->Koi"},   {"aw", 2, "Alt->Win"},
    {"ia", 3, "Iso->Alt"},   {"ik", 4, "Iso->Koi"},   {"iw", 5, "Iso->Win"},
    {"ka", 6, "Koi->Alt"},   {"ki", 7, "Koi->Iso"},   {"kw", 8, "Koi->Win"},
    {"wa", 9, "Win->Alt"},   {"wi", 10, "Win->Iso"},  {"wk", 11, "Win->Koi"},
    {"mw", 12, "Mac->Win"},  {"wm", 13, "Win->Mac"},  {"ma", 14, "Mac->Alt"},
    {"mi", 15, "Mac->Iso"},  {"mk", 16, "Mac->Koi"},  {"am", 17, "Alt->Mac"},
    {"im", 18, "Iso->Mac"},  {"km", 19, "Koi->Mac"},  {"41", 20, "437->1252"},
    {"14", 21, "1252->437"}, {"qw", kFilterQw, "Quoted-printable->Win"},
    {"lw", kFilterLw, "Latinica->Win"},               {"wl", kFilterWl, "Win->Latinica"},
};

namespace {

// The negative ids follow the tables: -3 gives row 22 + 1 = 23, "lw". The empty slot, -1, falls
// between the two ranges and gives nullptr.
const FilterInfo* InfoOf(int id) {
  if (id >= 0 && id < kTableCount) return &g_filters[id];
  if (id >= kFilterQw && id <= kFilterWl) return &g_filters[kTableCount + (id - kFilterQw)];
  return nullptr;
}

}  // namespace

int FilterIdOfCode(std::string_view code) {
  for (const FilterInfo& f : g_filters) {
    if (code == f.code) return f.id;
  }
  return kNoFilter;
}

const char* FilterCode(int id) {
  const FilterInfo* f = InfoOf(id);
  return f ? f->code : nullptr;
}

const char* FilterName(int id) {
  const FilterInfo* f = InfoOf(id);
  return f ? f->name : nullptr;
}

// Splits off up to four tokens at blanks, then looks them up in order and stops at the first that
// is no filter. Slots from there on keep what the caller put in them.
int ParseVariant(int slots[kChainSlots], std::string& variant, int* hasLengthChanging, bool normalise) {
  std::string tokens[kChainSlots];
  std::string_view rest = variant;
  bool split = true;
  for (int t = 0; t < kChainSlots - 1 && split; ++t) {
    const std::size_t blank = rest.find(' ');
    // A blank at the very front ends the splitting. The token then begins with that blank and
    // matches no code, so two blanks in a row end the chain.
    if (blank != std::string_view::npos && blank >= 1) {
      tokens[t] = std::string(rest.substr(0, blank));
      rest.remove_prefix(blank + 1);
    } else {
      // The last token is cut to two characters, so text that follows its code directly is
      // ignored.
      tokens[t] = std::string(rest.substr(0, 2));
      split = false;
    }
  }
  if (split) tokens[kChainSlots - 1] = std::string(rest.substr(0, 2));

  // `rest` points into `variant`, so the tokens must be copied out before this.
  variant.clear();
  if (hasLengthChanging) *hasLengthChanging = 0;
  int count = 0;
  for (; count < kChainSlots; ++count) {
    const int id = FilterIdOfCode(tokens[count]);
    if (id == kNoFilter) break;
    slots[count] = id;
    variant += FilterName(id);
    variant += "  ";
    if (IsLengthChanging(id) && hasLengthChanging) *hasLengthChanging = 1;
  }
  if (normalise) {
    // Replaces the names collected above, and keeps tokens that were not recognised. "kw wl" comes
    // out with three blanks at its end, one for each empty token.
    variant = tokens[0] + ' ' + tokens[1] + ' ' + tokens[2] + ' ' + tokens[3] + ' ' + tokens[4];
  }
  return count;
}

// Each filter works on the result of the one before, within the same `len` bytes. If an allocation
// fails, the window keeps what the earlier filters made of it.
void ApplyChain(unsigned char* window, const unsigned char* source, int n, const int slots[kChainSlots],
                int len, bool blankControls) {
  if (len < 1) return;
  std::memmove(window, source, static_cast<std::size_t>(len));  // the window may be the source
  // The slot array has five entries, so a larger count would read past its end.
  if (n > kChainSlots) n = kChainSlots;
  for (int s = 0; s < n; ++s) {
    const int id = slots[s];
    if (id >= 0 && id < kTableCount) {
      const unsigned char* table = g_codePageTables[id];
      for (int j = 0; j < len - 1; ++j) {
        const unsigned char b = window[j];
        if (b >= 0x80) {
          window[j] = table[b - 0x80];
        } else if (blankControls && b < 15) {
          // A zero byte inside the window becomes a blank too, so the text no longer ends there.
          window[j] = ' ';
        }
      }
      window[len - 1] = 0;
    } else if (id == kFilterQw) {
      DecodeQuotedPrintable(window, window, len - 1, blankControls);
    } else if (id == kFilterLw) {
      // The buffer must start zeroed: LatinToCyrillic appends at the first zero it finds in its
      // output, and the bytes after a shorter result are copied back as zeros.
      unsigned char* temp = new (std::nothrow) unsigned char[static_cast<std::size_t>(len) + 1]();
      if (!temp) {
        ShowAllocationFailure();
        return;
      }
      // LatinToCyrillic reads limit - 2 characters, so len + 1 covers the len - 1 text bytes: a
      // window of 200 gives a limit of 201 and 199 characters.
      LatinToCyrillic(g_bWAsVe.load(), g_bNoSj.load(), temp, window, len + 1, blankControls);
      std::memcpy(window, temp, static_cast<std::size_t>(len));
      delete[] temp;
    } else if (id == kFilterWl) {
      const std::size_t size = 4 * static_cast<std::size_t>(len) + 1;
      unsigned char* temp = new (std::nothrow) unsigned char[size]();
      if (!temp) {
        ShowAllocationFailure();
        return;
      }
      CyrillicToLatin(temp, window, len, blankControls);
      // The Latin text can be longer than its source. What doesn't fit into len - 1 bytes is cut
      // off.
      std::memcpy(window, temp, static_cast<std::size_t>(len - 1));
      window[len - 1] = 0;
      delete[] temp;
      return;  // nothing is applied after "wl"
    } else {
      return;  // an empty slot or no filter: the chain ends
    }
  }
}
