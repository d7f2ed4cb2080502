// Inverse and closing filters.
#include <map>
#include <string>

#include "engine/pages/filter_algebra.h"
#include "tests/engine/test_support.h"

namespace {

// Checks two lookup tables over filter ids: the inverse of a filter, and the filter that closes a
// round trip begun by two others. Both tests call EnsureDetectionTables before they read the
// tables. Known rows are compared first, then the page letters in the codes prove the rule for
// every entry.
int Id(const char* code) { return FilterIdOfCode(code); }

// Leaves out kNoFilter entries, so comparing whole maps catches an unexpected entry as well as a
// missing one.
std::map<std::string, std::string> Row(const char* code) {
  std::map<std::string, std::string> row;
  for (int q = 0; q < kTableCount; ++q) {
    const int c = g_closingFilter[Id(code)][q];
    if (c != kNoFilter) row[FilterCode(q)] = FilterCode(c);
  }
  return row;
}

}  // namespace

TEST(FilterAlgebra, Inverses) {
  EnsureDetectionTables();
  const std::pair<const char*, const char*> pairs[] = {
      {"ai", "ia"}, {"ak", "ka"}, {"aw", "wa"}, {"ik", "ki"}, {"iw", "wi"}, {"kw", "wk"},
      {"mw", "wm"}, {"ma", "am"}, {"mi", "im"}, {"mk", "km"}, {"41", "14"}};
  for (auto [a, b] : pairs) {
    EXPECT_EQ(g_inverseFilter[Id(a)], Id(b)) << a;
    EXPECT_EQ(g_inverseFilter[Id(b)], Id(a)) << b;
  }
  for (int f = 0; f < kTableCount; ++f) EXPECT_EQ(g_inverseFilter[g_inverseFilter[f]], f);
}

TEST(FilterAlgebra, ClosingRows) {
  EnsureDetectionTables();
  using Row_ = std::map<std::string, std::string>;
  // For example "ai" then "ik" has gone from a to k, so "ka" leads back.
  EXPECT_EQ(Row("ai"), (Row_{{"ik", "ka"}, {"iw", "wa"}, {"im", "ma"}}));
  EXPECT_EQ(Row("kw"), (Row_{{"wa", "ak"}, {"wi", "ik"}, {"wm", "mk"}}));
  EXPECT_EQ(Row("mk"), (Row_{{"ka", "am"}, {"ki", "im"}, {"kw", "wm"}}));
  EXPECT_EQ(Row("wk"), (Row_{{"ka", "aw"}, {"ki", "iw"}, {"km", "mw"}}));
  EXPECT_EQ(Row("am"), (Row_{{"mw", "wa"}, {"mi", "ia"}, {"mk", "ka"}}));
  // "ai" then "ia" is already back at the start, and "wk" does not begin on the page where "ai"
  // ends, so neither pair has a closing filter.
  EXPECT_EQ(g_closingFilter[Id("ai")][Id("ia")], kNoFilter);
  EXPECT_EQ(g_closingFilter[Id("ai")][Id("wk")], kNoFilter);
  int entries = 0;
  for (int p = 0; p < kTableCount; ++p) {
    int inRow = 0;
    for (int q = 0; q < kTableCount; ++q) {
      if (g_closingFilter[p][q] == kNoFilter) continue;
      ++inRow;
      // p goes X->Y, q goes Y->Z, the entry goes Z->X.
      const char* cp = FilterCode(p);
      const char* cq = FilterCode(q);
      const char* cc = FilterCode(g_closingFilter[p][q]);
      EXPECT_EQ(cp[1], cq[0]);
      EXPECT_EQ(cc[0], cq[1]);
      EXPECT_EQ(cc[1], cp[0]);
    }
    // With five pages, two are taken by p, which leaves three choices for Z; ids 20 and 21 have
    // none.
    EXPECT_EQ(inRow, p >= 20 ? 0 : 3) << FilterCode(p);
    entries += inRow;
  }
  EXPECT_EQ(entries, 60);
  for (int f : {Id("41"), Id("14")}) {
    for (int q = 0; q < kTableCount; ++q) {
      EXPECT_EQ(g_closingFilter[f][q], kNoFilter);
      EXPECT_EQ(g_closingFilter[q][f], kNoFilter);
    }
  }
}
