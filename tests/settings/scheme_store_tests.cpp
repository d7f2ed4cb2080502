/*
 * These tests pin down how schemes are compared, stored, searched, changed and listed. A record is
 * one binary value under the schemes key: the value name is a decimal number that starts from the
 * current time, and the data is the scheme's name, a NUL and its variant. Each test starts with an
 * empty hive from FreshHome and adds records through CreateScheme, which checks for conflicts, or
 * through WriteRaw, which does not. Results are mostly judged by comparing the whole of List(),
 * because the order of the records is part of the contract.
 */
#include "settings/scheme_store.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "settings/scheme_upgrade.h"
#include "../platform/temp_dir.h"
#include "tests/settings/scheme_listing.h"

namespace {

class SchemeStoreTest : public FreshHome {};

// Scheme texts are compared as CP1251 bytes, so Cyrillic literals from this UTF-8 source have to
// be converted before they are stored or looked up.
std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// Bypasses CreateScheme, so a test can plant duplicates, malformed data or a value name of its
// choice. A failed ASSERT here leaves only this helper; the calling test is marked failed but runs
// on.
void WriteRaw(const std::string& valueName, const std::string& data) {
  RegKey k;
  ASSERT_TRUE(k.Open(kSchemesKeyPath, true));
  ASSERT_TRUE(k.WriteValue(valueName, RegType::Binary, data));
}

TEST_F(SchemeStoreTest, ComparisonRule) {
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"Koi->Win", "koi->WIN", true},
      {"kw wl", "KW WL", true},
      {"kw wl", "kw  wl", false},
      {Cp("Двойная"), Cp("ДВОЙНАЯ"), false},
      {Cp("Двойная"), Cp("Двойная"), true},
      {"[", "{", false},  // only A-Z fold, not the neighbours of the letter range
      {"", "", true},
  };
  // The comparison folds A-Z only: "kw wl" equals "KW WL", but a second space or a Cyrillic letter
  // in the other case makes the texts differ.
  for (const Case& c : cases) EXPECT_EQ(SchemeTextEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST_F(SchemeStoreTest, EmptyStoreListsNothingAndCreatesNothing) {
  std::string n, v;
  // Starts as true so that the check below proves EnumScheme cleared it; a listing loop that runs
  // while there is more would not stop otherwise.
  bool more = true;
  EXPECT_FALSE(FindSchemeByName("Koi->Win", v));
  EXPECT_FALSE(EnumScheme(0, n, v, more));
  EXPECT_FALSE(more);
  RegKey k;
  EXPECT_FALSE(k.Open(kSchemesKeyPath, false));  // neither the search nor the listing wrote
  ASSERT_EQ(CreateScheme("Koi->Win", "kw"), 0);  // the first record makes the key
  EXPECT_TRUE(k.Open(kSchemesKeyPath, false));
}

TEST_F(SchemeStoreTest, CreateRecordFormatAndConflicts) {
  ASSERT_EQ(CreateScheme("Koi->Win", "kw"), 0);
  RegKey k;
  ASSERT_TRUE(k.Open(kSchemesKeyPath, false));
  std::string vname, data;
  RegType type;
  ASSERT_TRUE(k.EnumValue(0, vname, &type, &data));
  EXPECT_EQ(type, RegType::Binary);
  // The explicit length keeps the bytes after the NUL, which a plain C string would lose: 8 for
  // "Koi->Win", 1 for the NUL and 2 for "kw" make 11.
  EXPECT_EQ(data, std::string("Koi->Win\0kw", 11));
  ASSERT_FALSE(vname.empty());
  // Value names are plain decimal numbers without a leading zero; other tests here rely on that
  // when they pass them to std::stoll.
  EXPECT_NE(vname[0], '0');
  EXPECT_EQ(vname.find_first_not_of("0123456789"), std::string::npos);

  // The cases run in order against one growing store. Code 1 means the name is taken, 2 the
  // variant, 3 both, and 0 that the record was added. "Other" with "KW" fails on the variant and
  // stores nothing, so "Other" with "wk" can still succeed right after it. The trailing space in
  // "Koi->Win " makes it a different name.
  struct Case {
    std::string name, variant;
    int code;
  } cases[] = {
      {"koi->win", "wk", 1}, {"Other", "KW", 2},        {"KOI->WIN", "kw", 3},
      {"Other", "wk", 0},    {"Other2", "kw wl", 0},   {"Koi->Win ", "ka", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CreateScheme(c.name, c.variant), c.code) << c.name << " " << c.variant;
  EXPECT_EQ(List(), (std::vector<Record>{{"Koi->Win", "kw"}, {"Other", "wk"}, {"Other2", "kw wl"}, {"Koi->Win ", "ka"}}));
  // The two hits may come from different records: the name belongs to "Other" and the variant to
  // "Other2", and together they still give 3.
  EXPECT_EQ(CheckSchemeConflict("OTHER", "KW WL"), 3);
}

TEST_F(SchemeStoreTest, CyrillicNamesCompareExactly) {
  ASSERT_EQ(CreateScheme(Cp("Двойная Win->Koi"), "wk wk"), 0);
  EXPECT_EQ(CreateScheme(Cp("ДВОЙНАЯ Win->Koi"), "wk wk wk"), 0);
  // Only the Latin part differs in case from the first record, so the name counts as taken
  // although the variant "ka" is free.
  EXPECT_EQ(CreateScheme(Cp("Двойная WIN->KOI"), "ka"), 1);
  std::string variant;
  // The small first letter matches neither stored spelling, since Cyrillic case is never folded.
  ASSERT_TRUE(FindSchemeByName(Cp("двойная win->koi"), variant) == false);
  ASSERT_TRUE(FindSchemeByName(Cp("ДВОЙНАЯ win->koi"), variant));
  EXPECT_EQ(variant, "wk wk wk");
}

TEST_F(SchemeStoreTest, ValueNamesWithinOneSecondAreConsecutive) {
  // The two clock readings bracket the creations, so the first value name must lie between them.
  const long long before = std::time(nullptr);
  ASSERT_EQ(CreateScheme("One", "ai"), 0);
  ASSERT_EQ(CreateScheme("Two", "ak"), 0);
  ASSERT_EQ(CreateScheme("Three", "aw"), 0);
  const long long after = std::time(nullptr);
  RegKey k;
  ASSERT_TRUE(k.Open(kSchemesKeyPath, false));
  std::vector<long long> t;
  std::string n;
  for (int i = 0; k.EnumValue(i, n); ++i) t.push_back(std::stoll(n));
  ASSERT_EQ(t.size(), 3u);
  EXPECT_GE(t[0], before);
  EXPECT_LE(t[0], after);
  EXPECT_LT(t[0], t[1]);
  EXPECT_LT(t[1], t[2]);
  // Exact steps of one are certain only if the clock did not tick during the test: at second T the
  // names are T, T+1 and T+2. After a tick only the rising order is checked.
  if (before == after) {
    EXPECT_EQ(t[1], t[0] + 1);
    EXPECT_EQ(t[2], t[0] + 2);
  }
}

TEST_F(SchemeStoreTest, NewValueNameSkipsTakenOnes) {
  const long long now = std::time(nullptr);
  // Occupies now to now+39, so the first free number is now+40 even if the clock moves on a little
  // meanwhile.
  for (long long i = 0; i < 40; ++i) WriteRaw(std::to_string(now + i), "x");
  std::string name;
  ASSERT_TRUE(NewSchemeValueName(name));
  EXPECT_GE(std::stoll(name), now + 40);
  // The upper bound reads the clock again, so a slow run does not fail the test.
  EXPECT_LE(std::stoll(name), std::time(nullptr) + 40);
}

TEST_F(SchemeStoreTest, OversizedRecordEndsListingsAndSearches) {
  // Record data may be at most 99 bytes long; 100 is the first size refused, and 150 shows that a
  // clearly longer record behaves the same.
  for (size_t size : {size_t(100), size_t(150)}) {
    SCOPED_TRACE(size);
    std::filesystem::remove_all(dir_ / "config");
    CloseRegistry();  // the file is gone: do not wait for the connection to notice
    WriteRaw("1", std::string("First\0ai", 8));
    // Data without a NUL is still a record: all of it is the name and the variant is empty.
    WriteRaw("2", std::string("NoVariant"));
    // Builds the longest record that fits: "N" and 94 times "x" make a 95-byte name, then come the
    // NUL and the 3 bytes of "kw ", 99 in all.
    std::string edge = "N" + std::string(98 - 4, 'x');
    edge += '\0';
    edge += "kw ";  // 99 bytes: still fits
    ASSERT_EQ(edge.size(), 99u);
    WriteRaw("3", edge);
    std::string big = "Big";
    big += '\0';
    big += "wk";
    // Pads the variant with spaces until the whole record has the size under test.
    big.resize(size, ' ');
    WriteRaw("4", big);
    WriteRaw("5", std::string("After\0ia", 8));
    EXPECT_EQ(List(), (std::vector<Record>{{"First", "ai"}, {"NoVariant", ""}, {edge.substr(0, 95), "kw "}}));
    std::string n, v;
    bool more = false;
    EXPECT_TRUE(EnumScheme(2, n, v, more));
    EXPECT_TRUE(more);  // the value name at 3 can be read, its data cannot
    EXPECT_FALSE(EnumScheme(3, n, v, more));
    EXPECT_TRUE(FindSchemeByName("first", v));
    // A search stops at the unreadable record just as a listing does, so the intact record stored
    // behind it is not found by name or by variant.
    EXPECT_FALSE(FindSchemeByName("After", v));
    EXPECT_FALSE(FindSchemeByVariant("ia", n));
    EXPECT_FALSE(FindSchemeByName("Big", v));
  }
}

// The limit for value names is 99 characters as well. Records are listed in the order they were
// written, not sorted by value name, so "Last" comes after the 100-character name and is cut off
// with it.
TEST_F(SchemeStoreTest, LongValueNameEndsListing) {
  WriteRaw("1", std::string("First\0ai", 8));
  WriteRaw(std::string(99, '7'), std::string("Fits\0ak", 7));
  WriteRaw(std::string(100, '8'), std::string("Long\0aw", 7));
  WriteRaw("2", std::string("Last\0am", 7));
  EXPECT_EQ(List(), (std::vector<Record>{{"First", "ai"}, {"Fits", "ak"}}));
  std::string v;
  EXPECT_FALSE(FindSchemeByName("Last", v));
}

TEST_F(SchemeStoreTest, ModifyKeepsPlaceAndChecksOthers) {
  ASSERT_EQ(CreateScheme("Koi->Win", "kw"), 0);
  ASSERT_EQ(CreateScheme("Win->Koi", "wk"), 0);
  ASSERT_EQ(CreateScheme("Third", "ai"), 0);
  // Each case sees the store as the earlier ones left it. The record being changed is left out of
  // the conflict check; otherwise the unchanged case would collide with itself and give 3. Code 6
  // means that no record has the old name.
  struct Case {
    std::string oldName, newName, variant;
    int code;
  } cases[] = {
      {"Koi->Win", "Koi->Win", "kw", 0},  // unchanged
      {"koi->win", "KOI->WIN", "kw", 0},  // only the case of the name
      {"KOI->WIN", "Win->Koi", "kw", 1},  {"KOI->WIN", "Other", "WK", 2},
      {"KOI->WIN", "win->koi", "wk", 3},  {"Missing", "Any", "ka", 6},
      {"KOI->WIN", "Koi->Latinica", "kw wl", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModifyScheme(c.oldName, c.newName, c.variant), c.code) << c.oldName << " -> " << c.newName;
  // The changed record stays first in the list: a modification rewrites it in place and does not
  // append it again.
  EXPECT_EQ(List(), (std::vector<Record>{{"Koi->Latinica", "kw wl"}, {"Win->Koi", "wk"}, {"Third", "ai"}}));
}

TEST_F(SchemeStoreTest, DeleteByNameOrVariantClosesTheGap) {
  ASSERT_EQ(CreateScheme("A-one", "ai"), 0);
  ASSERT_EQ(CreateScheme("B-two", "ak"), 0);
  ASSERT_EQ(CreateScheme("C-three", "aw"), 0);
  EXPECT_TRUE(DeleteScheme("b-TWO", false));
  EXPECT_FALSE(DeleteScheme("B-two", false));
  EXPECT_FALSE(DeleteScheme("ai", false));  // a name search does not look at variants
  EXPECT_TRUE(DeleteScheme("AW", true));
  EXPECT_EQ(List(), (std::vector<Record>{{"A-one", "ai"}}));
  // Deleting a record frees both its name and its variant, so the same pair can be created again
  // and now follows "A-one".
  EXPECT_EQ(CreateScheme("B-two", "ak"), 0);
  EXPECT_EQ(List(), (std::vector<Record>{{"A-one", "ai"}, {"B-two", "ak"}}));
}

TEST_F(SchemeStoreTest, FindersReportValueNameOnlyWithoutExclusion) {
  ASSERT_EQ(CreateScheme("Koi->Win", "kw"), 0);
  std::string variant, vname;
  ASSERT_TRUE(FindSchemeByName("koi->win", variant, &vname));
  EXPECT_EQ(variant, "kw");
  EXPECT_FALSE(vname.empty());
  std::string other = "untouched";
  const std::string exclude = vname;
  // With an exclusion the finder skips that record, here the only one, and leaves the value name
  // output alone even when, as below, another record matches.
  EXPECT_FALSE(FindSchemeByName("Koi->Win", variant, &other, &exclude));
  ASSERT_EQ(CreateScheme("Second", "wk"), 0);
  std::string name;
  EXPECT_TRUE(FindSchemeByVariant("WK", name, &other, &exclude));
  EXPECT_EQ(name, "Second");
  EXPECT_EQ(other, "untouched");
  EXPECT_EQ(CheckSchemeConflict("Koi->Win", "kw", &exclude), 0);
}

// A store that cannot be used changes nothing, and its place is taken by the 32 built-in defaults,
// which can be listed and found but not changed.
TEST_F(SchemeStoreTest, DamagedStoreOffersTheDefaults) {
  ASSERT_EQ(CreateScheme("Mine", "kw wk"), 0);
  CloseRegistry();
  std::string bytes = ReadFileBytes(HivePath());
  // The replacement is exactly 16 bytes long, so only the start of the file is damaged and its
  // length stays the same.
  bytes.replace(0, 16, "garbage garbage!");
  WriteFileBytes(HivePath(), bytes);
  EXPECT_EQ(CreateScheme("New", "ka"), 4);
  // "Koi->Win" can be found among the defaults, yet the answer is 4 for an unusable store and not
  // 6 for a missing scheme.
  EXPECT_EQ(ModifyScheme("Koi->Win", "X", "ka"), 4);
  EXPECT_FALSE(DeleteScheme("Koi->Win", false));
  const std::vector<Record> listed = List();
  ASSERT_EQ(listed.size(), static_cast<size_t>(kDefaultSchemeCount));
  const DefaultScheme* d = DefaultSchemes();
  for (int i = 0; i < kDefaultSchemeCount; ++i) EXPECT_EQ(listed[i], (Record{d[i].name, d[i].variant}));
  std::string variant, name;
  ASSERT_TRUE(FindSchemeByName("koi->WIN", variant));
  EXPECT_EQ(variant, "kw");
  ASSERT_TRUE(FindSchemeByVariant("kw wl", name));
  EXPECT_EQ(name, "Koi->Latinica");
  EXPECT_FALSE(FindSchemeByName("Mine", variant));
  // Neither the refused changes nor the reads may touch the damaged file.
  EXPECT_EQ(ReadFileBytes(HivePath()), bytes);
}

// Listings and lookups follow every change, made here or by another process.
TEST_F(SchemeStoreTest, ListingFollowsChangesOfEveryWriter) {
  ASSERT_EQ(CreateScheme("First", "ai"), 0);
  EXPECT_EQ(List(), (std::vector<Record>{{"First", "ai"}}));
  std::string v;
  ASSERT_TRUE(FindSchemeByName("first", v));
  {
    // A change rolled back leaves no trace in what is listed.
    RegExclusive lock;
    // CreateScheme works inside a lock that is already held. The record is visible while the lock
    // lives and disappears at the end of the block, because Commit() is not called.
    ASSERT_EQ(CreateScheme("Gone", "ak"), 0);
    EXPECT_TRUE(FindSchemeByName("Gone", v));
  }
  EXPECT_FALSE(FindSchemeByName("Gone", v));
  EXPECT_EQ(List(), (std::vector<Record>{{"First", "ai"}}));
  CloseRegistry();  // the child must not share this process's connection
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child reports through its exit code, as a failed expectation there would not reach the
  // parent. _exit skips the destructors, so the child does not remove the temporary folder the
  // parent still uses.
  if (pid == 0) _exit(CreateScheme("Other", "kw") == 0 && ModifyScheme("First", "Renamed", "ia") == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(List(), (std::vector<Record>{{"Renamed", "ia"}, {"Other", "kw"}}));
  EXPECT_FALSE(FindSchemeByName("First", v));
  ASSERT_TRUE(FindSchemeByVariant("KW", v));
  EXPECT_EQ(v, "Other");
}

// Many stored schemes: the first of equal names wins, lookups by name and variant agree with a
// plain walk over the listing.
TEST_F(SchemeStoreTest, LookupsAmongManyRecordsMatchAPlainWalk) {
  {
    // Puts all 600 writes into one transaction, which Commit() below has to finish or they would
    // be rolled back.
    RegExclusive lock;
    for (int i = 0; i < 600; ++i) {
      const std::string name = "Scheme " + std::to_string(i % 500);  // 100 names twice
      WriteRaw(std::to_string(1000 + i), name + '\0' + "v" + std::to_string(i % 450));
    }
    ASSERT_TRUE(lock.Commit());
  }
  const std::vector<Record> all = List();
  ASSERT_EQ(all.size(), 600u);
  // Takes every seventh record and changes the case of the wanted texts. Record 504 holds "Scheme
  // 4" and "v54": the name search must return "v4" from record 4, and the variant search "Scheme
  // 54" from record 54.
  for (int i = 0; i < 600; i += 7) {
    const std::string name = "SCHEME " + std::to_string(i % 500), variant = "V" + std::to_string(i % 450);
    std::string gotVariant, gotName;
    ASSERT_TRUE(FindSchemeByName(name, gotVariant));
    ASSERT_TRUE(FindSchemeByVariant(variant, gotName));
    // The reference answer: walks the listing from the start and returns the other field of the
    // first match.
    auto first = [&](bool byVariant, const std::string& wanted) {
      for (const Record& r : all)
        if (SchemeTextEqual(byVariant ? r.variant : r.name, wanted)) return byVariant ? r.name : r.variant;
      return std::string();
    };
    EXPECT_EQ(gotVariant, first(false, name));
    EXPECT_EQ(gotName, first(true, variant));
  }
}

// The store speaks English; the programs' catalogues hold the Russian texts (tested there).
TEST_F(SchemeStoreTest, Messages) {
  struct Case {
    int code;
    const char* english;
  } cases[] = {
      {0, ""},
      {1, "Scheme with this name already exists"},
      {2, "Scheme with this variant of recoding already exists"},
      {3, "Scheme with this name and variant of recoding already exists"},
      {4, "Can't save scheme!"},
      {5, "Can't save scheme!"},
      {6, "Can't save scheme!"},
  };
  // Codes 4, 5 and 6 share one text, so callers that need to tell them apart must look at the
  // code.
  for (const Case& c : cases) EXPECT_STREQ(SchemeResultMessage(c.code), c.english);
  EXPECT_STREQ(SchemeStoreMessage(SchemeMessage::CantDelete), "Can't delete this scheme!");
  EXPECT_STREQ(SchemeStoreMessage(SchemeMessage::ErrorReadingConfig), "Error reading config file");
  EXPECT_STREQ(SchemeStoreMessage(SchemeMessage::CantReadSchemes), "Can't read schemes");
}

}  // namespace
