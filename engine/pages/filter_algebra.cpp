// Inverse and triangle-closing filters, computed from the code pages on either side of each filter.
// The published family writes the same five pages with other letters; the relations are the same.
#include "engine/pages/filter_algebra.h"


int g_inverseFilter[kTableCount];
int g_closingFilter[kTableCount][kTableCount];

namespace {

constexpr char kCyrillicPages[] = "akiwm";  // Alt, Koi, Iso, Win, Mac

bool IsCyrillicPage(char c) {
  for (const char* p = kCyrillicPages; *p; ++p) {
    if (*p == c) return true;
  }
  return false;
}

// The byte-table filter from page `from` to page `to`, or -1.
int TableFilter(char from, char to) {
  for (int id = 0; id < kTableCount; ++id) {
    if (g_filters[id].code[0] == from && g_filters[id].code[1] == to) return id;
  }
  return kNoFilter;
}

// The system's Cyrillic table of a published one (id - 22), or the id itself.
int OwnFamily(int id) { return IsPublishedTable(id) ? id - kFirstPublished : id; }

// Relations computed once for ids 0..41 from the 22x22 rule.
struct Relations {
  int inverse[kByteTableCount];
  int closing[kByteTableCount][kByteTableCount];
};

const Relations& AllRelations();

}  // namespace

void InitFilterAlgebra() {
  // Called before every search, from several threads at once: the work is done once.
  static const bool ready = [] {
    for (auto& row : g_closingFilter) {
      for (int& entry : row) entry = kNoFilter;
    }
    for (int p = 0; p < kTableCount; ++p) {
      const char x = g_filters[p].code[0], y = g_filters[p].code[1];
      if (!IsCyrillicPage(x) || !IsCyrillicPage(y)) continue;
      for (int q = 0; q < kTableCount; ++q) {
        const char y2 = g_filters[q].code[0], z = g_filters[q].code[1];
        if (y2 != y || !IsCyrillicPage(z) || z == x || z == y) continue;
        g_closingFilter[p][q] = TableFilter(z, x);
      }
    }
    for (int f = 0; f < kTableCount; ++f) {
      g_inverseFilter[f] = TableFilter(g_filters[f].code[1], g_filters[f].code[0]);
    }
    return true;
  }();
  (void)ready;
}

namespace {

int TableInverse(int f) { return TableFilter(g_filters[f].code[1], g_filters[f].code[0]); }

int TableClosing(int p, int q) {
  const char x = g_filters[p].code[0], y = g_filters[p].code[1];
  const char y2 = g_filters[q].code[0], z = g_filters[q].code[1];
  if (!IsCyrillicPage(x) || !IsCyrillicPage(y) || y2 != y || !IsCyrillicPage(z) || z == x || z == y) return kNoFilter;
  return TableFilter(z, x);
}

const Relations& AllRelations() {
  static const Relations relations = [] {
    Relations r;
    for (int p = 0; p < kByteTableCount; ++p) {
      const bool published = IsPublishedTable(p);
      const int own = OwnFamily(p);
      // The published tables exist only between Cyrillic pages, so 20 of them answer to ids 0..19.
      const int inverse = TableInverse(own);
      r.inverse[p] = inverse < 0 ? kNoFilter : (published ? PublishedCounterpart(inverse) : inverse);
      for (int q = 0; q < kByteTableCount; ++q) {
        if (IsPublishedTable(q) != published) {
          r.closing[p][q] = kNoFilter;  // the families are not mixed
          continue;
        }
        const int close = TableClosing(own, OwnFamily(q));
        r.closing[p][q] = close < 0 ? kNoFilter : (published ? PublishedCounterpart(close) : close);
      }
    }
    return r;
  }();
  return relations;
}

}  // namespace

int InverseFilterOf(int id) { return IsByteTable(id) ? AllRelations().inverse[id] : kNoFilter; }

int ClosingFilterOf(int row, int column) {
  return IsByteTable(row) && IsByteTable(column) ? AllRelations().closing[row][column] : kNoFilter;
}
