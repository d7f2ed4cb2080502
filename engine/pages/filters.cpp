// Filter codes and names, parsing of variant strings and the chain over a fixed window.
#include "engine/pages/filters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

#include "engine/engine_messages.h"
#include "engine/pages/published_tables.h"
#include "engine/pages/quoted_printable.h"
#include "engine/pages/transliteration.h"
#include "engine/pages/utf8_filters.h"

// The published tables take other letters for the same pages, so that no code of theirs equals one of
// the system's codes even with A-Z folded to a-z (the scheme store compares variants that way):
// "d" DOS 866, "s" ISO 8859-5, "r" KOI8-R, "c" Windows-1251 (cp1251), "x" Mac Cyrillic (x-mac-cyrillic).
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
    // the published tables, in the order of the system's own (id + 22)
    {"ds", 22, "Alt->Iso (std)"}, {"dr", 23, "Alt->Koi (std)"}, {"dc", 24, "Alt->Win (std)"},
    {"sd", 25, "Iso->Alt (std)"}, {"sr", 26, "Iso->Koi (std)"}, {"sc", 27, "Iso->Win (std)"},
    {"rd", 28, "Koi->Alt (std)"}, {"rs", 29, "Koi->Iso (std)"}, {"rc", 30, "Koi->Win (std)"},
    {"cd", 31, "Win->Alt (std)"}, {"cs", 32, "Win->Iso (std)"}, {"cr", 33, "Win->Koi (std)"},
    {"xc", 34, "Mac->Win (std)"}, {"cx", 35, "Win->Mac (std)"}, {"xd", 36, "Mac->Alt (std)"},
    {"xs", 37, "Mac->Iso (std)"}, {"xr", 38, "Mac->Koi (std)"}, {"dx", 39, "Alt->Mac (std)"},
    {"sx", 40, "Iso->Mac (std)"}, {"rx", 41, "Koi->Mac (std)"},
    {"uw", kFilterUw, "Utf8->Win"},                   {"wu", kFilterWu, "Win->Utf8"},
};

namespace {

constexpr int kPartFilters = 25;  // the system's own filters come first in g_filters

const FilterInfo* InfoOf(int id) {
  if (id >= 0 && id < kTableCount) return &g_filters[id];
  if (id >= kFilterQw && id <= kFilterWl) return &g_filters[kTableCount + (id - kFilterQw)];
  if (IsPublishedTable(id)) return &g_filters[kPartFilters + (id - kFirstPublished)];
  if (id == kFilterUw) return &g_filters[kFilterCount - 2];
  if (id == kFilterWu) return &g_filters[kFilterCount - 1];
  return nullptr;
}

// The page of a published code letter.
CodePage PublishedPage(char letter) {
  switch (letter) {
    case 'd': return CodePage::Ibm866;
    case 's': return CodePage::Iso88595;
    case 'r': return CodePage::Koi8r;
    case 'x': return CodePage::MacCyrillic;
    default: return CodePage::Win1251;
  }
}

// Bytes below 15 become blanks, bytes of 0x80 and above go through `table`; the last byte becomes zero.
void ApplyTable(unsigned char* window, const unsigned char* table, int len, bool blankControls) {
  for (int j = 0; j < len - 1; ++j) {
    const unsigned char b = window[j];
    if (b >= 0x80) {
      window[j] = table[b - 0x80];
    } else if (blankControls && b < 15) {
      window[j] = ' ';
    }
  }
  window[len - 1] = 0;
}

}  // namespace

const unsigned char* ByteTable(int id) {
  if (id >= 0 && id < kTableCount) return g_codePageTables[id];
  if (!IsPublishedTable(id)) return nullptr;
  static const std::array<const unsigned char*, kPublishedCount> published = [] {
    std::array<const unsigned char*, kPublishedCount> t{};
    for (int i = 0; i < kPublishedCount; ++i) {
      const char* code = g_filters[kPartFilters + i].code;
      t[i] = PublishedTable(PublishedPage(code[0]), PublishedPage(code[1]));
    }
    return t;
  }();
  return published[id - kFirstPublished];
}

int FilterIdOfCode(std::string_view code) {
  // Codes are two letters: compared as such, without measuring each code first.
  if (code.size() == 2) {
    for (const FilterInfo& f : g_filters)
      if (f.code[0] == code[0] && f.code[0] != '\0' && f.code[1] == code[1] && f.code[1] != '\0' && f.code[2] == '\0')
        return f.id;
    return kNoFilter;
  }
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

const std::vector<int>& UserFilterIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (const char* code : {"ai", "ak", "aw", "am", "ia", "ik", "iw", "im", "ka", "ki", "kw", "km", "wa",
                             "wi", "wk", "wm", "ma", "mi", "mk", "mw", "wl", "lw", "qw", "41", "14",
                             "ds", "dr", "dc", "dx", "sd", "sr", "sc", "sx", "rd", "rs", "rc", "rx",
                             "cd", "cs", "cr", "cx", "xd", "xs", "xr", "xc", "uw", "wu"}) {
      v.push_back(FilterIdOfCode(code));
    }
    return v;
  }();
  return ids;
}

int ParseVariant(int slots[kChainSlots], std::string& variant, int* hasLengthChanging, bool normalise) {
  std::string tokens[kChainSlots];
  std::string_view rest = variant;
  bool split = true;
  for (int t = 0; t < kChainSlots - 1 && split; ++t) {
    const std::size_t blank = rest.find(' ');
    if (blank != std::string_view::npos && blank >= 1) {
      tokens[t] = std::string(rest.substr(0, blank));
      rest.remove_prefix(blank + 1);
    } else {
      tokens[t] = std::string(rest.substr(0, 2));
      split = false;
    }
  }
  if (split) tokens[kChainSlots - 1] = std::string(rest.substr(0, 2));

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
    variant = tokens[0] + ' ' + tokens[1] + ' ' + tokens[2] + ' ' + tokens[3] + ' ' + tokens[4];
  }
  return count;
}

void ApplyChain(unsigned char* window, const unsigned char* source, int n, const int slots[kChainSlots],
                int len, bool blankControls, int wAsVe, int noSj) {
  if (len < 1) return;
  std::memmove(window, source, static_cast<std::size_t>(len));  // the window may be the source
  if (n > kChainSlots) n = kChainSlots;
  const std::size_t text = static_cast<std::size_t>(len) - 1;  // the window's text bytes
  for (int s = 0; s < n; ++s) {
    const int id = slots[s];
    if (IsByteTable(id)) {
      ApplyTable(window, ByteTable(id), len, blankControls);
    } else if (id == kFilterQw || id == kFilterUw) {
      // Both shorten in place; what lies behind the new end is no text, so no later filter may read it.
      std::size_t written = 0;
      if (id == kFilterQw) {
        written = static_cast<std::size_t>(DecodeQuotedPrintable(window, window, len - 1, blankControls));
      } else {
        std::size_t kept = 0;
        Utf8ToWin(window, text, true, blankControls, window, written, kept);
      }
      std::memset(window + written, 0, static_cast<std::size_t>(len) - written);
    } else if (id == kFilterLw) {
      unsigned char* temp = new (std::nothrow) unsigned char[static_cast<std::size_t>(len) + 1]();
      if (!temp) {
        ShowAllocationFailure();
        return;
      }
      LatinToCyrillic(wAsVe, noSj, temp, window, len + 1, blankControls);
      std::memcpy(window, temp, static_cast<std::size_t>(len));
      delete[] temp;
    } else if (id == kFilterWl || id == kFilterWu) {
      std::string out;
      try {
        if (id == kFilterWl) {
          const std::size_t size = 4 * static_cast<std::size_t>(len) + 1;
          out.assign(size, '\0');
          const int written = CyrillicToLatin(reinterpret_cast<unsigned char*>(out.data()), window, len, blankControls);
          out.resize(static_cast<std::size_t>(written));
        } else {
          AppendWinAsUtf8(out, window, text, blankControls);
        }
      } catch (const std::bad_alloc&) {
        ShowAllocationFailure();
        return;
      }
      const std::size_t keep = std::min(out.size(), text);  // a longer result is cut
      std::memcpy(window, out.data(), keep);
      std::memset(window + keep, 0, static_cast<std::size_t>(len) - keep);
      return;  // nothing is applied after "wl" or "wu"
    } else {
      return;  // an empty slot or no filter: the chain ends
    }
  }
}
