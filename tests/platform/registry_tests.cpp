/*
 * Exercises the registry, a tree of keys and typed values kept in one SQLite file, through RegKey
 * handles and RegExclusive transactions. The first tests cover naming, order, types, deletion and
 * rollback. The later ones close the shared connection with CloseRegistry, change the file behind
 * its back by damage, permissions or journal mode, and then check what opening, reading and
 * writing make of it. That close has to come before the file is touched, since otherwise an open
 * connection could still hold its own view of the old contents.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "temp_dir.h"

namespace {

class RegistryTest : public FreshHome {};

// Counts up from index 0 until EnumValue refuses, so it depends on indexes without gaps. An error
// part-way would look like the end of the list.
std::vector<std::string> ValueNames(RegKey& k) {
  std::vector<std::string> names;
  std::string n;
  for (int i = 0; k.EnumValue(i, n); ++i) names.push_back(n);
  return names;
}

std::vector<std::string> SubKeyNames(RegKey& k) {
  std::vector<std::string> names;
  std::string n;
  for (int i = 0; k.EnumSubKey(i, n); ++i) names.push_back(n);
  return names;
}

TEST_F(RegistryTest, FirstUseCreatesFolderAndPrivateFile) {
  EXPECT_EQ(RegistryFilePath(), HivePath());
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI", true));
  k.Close();
  struct stat st;
  ASSERT_EQ(stat(HivePath().c_str(), &st), 0);
  // The mask keeps the nine permission bits, so equality also proves that group and others have no
  // access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, HomeConfigWhenXdgUnset) {
  unsetenv("XDG_CONFIG_HOME");
  // HOME points into the temporary folder, and the test computes the path without opening anything
  // there.
  setenv("HOME", dir_.path().c_str(), 1);
  EXPECT_EQ(RegistryFilePath(), dir_.path() + "/.config/Tarnwick Labs/registry.sqlite3");
}

TEST_F(RegistryTest, OpenWithoutCreateCreatesNothing) {
  RegKey k;
  EXPECT_FALSE(k.Open("Software\\Nothing\\Here", false));
  ASSERT_TRUE(k.Open("Software", true));
  // Listing Software shows that the failed Open left no partial path behind, not even the first
  // missing component.
  EXPECT_TRUE(SubKeyNames(k).empty());
}

TEST_F(RegistryTest, NamesCompareCaseInsensitivelyAndKeepTheirCase) {
  {
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\veltrix.INI\\Parameters", true));
    ASSERT_TRUE(k.WriteDword("Auto Recode", 5));
  }
  RegKey k;
  ASSERT_TRUE(k.Open("SOFTWARE\\tarnwick labs\\VELTRIX.INI\\parameters", false));
  std::uint32_t v = 0;
  ASSERT_TRUE(k.ReadDword("auto recode", v));
  EXPECT_EQ(v, 5u);
  ASSERT_TRUE(k.WriteDword("AUTO RECODE", 6));  // rewrites, keeps the first spelling
  EXPECT_EQ(ValueNames(k), std::vector<std::string>{"Auto Recode"});
  RegKey parent;
  ASSERT_TRUE(parent.Open("software\\TARNWICK LABS", false));
  // The key was first created as veltrix.INI and later opened as VELTRIX.INI; the listing keeps
  // the creator's spelling and shows one key, not two.
  EXPECT_EQ(SubKeyNames(parent), std::vector<std::string>{"veltrix.INI"});
}

TEST_F(RegistryTest, OnlyAsciiLettersFoldCyrillicIsExact) {
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\T", true));
  const std::string upper = "\xC0\xC1";  // Windows-1251 "АБ"
  const std::string lower = "\xE0\xE1";  // "аб"
  // Upper and lower case differ by 0x20 here (0xC0 and 0xE0), just as "A" and "a" do in ASCII, so
  // folding that flips this bit without checking for an ASCII letter would merge the two names.
  ASSERT_TRUE(k.WriteDword(upper, 1));
  EXPECT_EQ(k.ValueExists(lower), RegExists::No);
  EXPECT_EQ(k.ValueExists(upper), RegExists::Yes);
  ASSERT_TRUE(k.WriteDword(lower, 2));
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{upper, lower}));
}

TEST_F(RegistryTest, CreationOrderRewriteKeepsPlaceDeleteClosesGap) {
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Order", true));
  for (const char* n : {"c", "a", "b", "d"}) ASSERT_TRUE(k.WriteString(n, n));
  // "A" matches the existing "a" at index 1, so its data changes while the order stays c, a, b, d.
  ASSERT_TRUE(k.WriteString("A", "again"));
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{"c", "a", "b", "d"}));
  ASSERT_TRUE(k.DeleteValue("B"));
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{"c", "a", "d"}));
  std::string n;
  // Three values remain, at indexes 0 to 2, so 3 is the first index past the end.
  EXPECT_FALSE(k.EnumValue(3, n));
  EXPECT_FALSE(k.EnumValue(-1, n));
  EXPECT_FALSE(k.DeleteValue("b"));  // gone already
  ASSERT_TRUE(k.WriteString("b", "new"));  // a new value goes to the end
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{"c", "a", "d", "b"}));
  std::string s;
  ASSERT_TRUE(k.ReadString("a", s));
  EXPECT_EQ(s, "again");
}

TEST_F(RegistryTest, TypesRoundTrip) {
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Types", true));
  // The explicit length keeps the inner and the trailing NUL; built from the literal alone, the
  // string would stop after "ab".
  const std::string binary("ab\0cd\0", 6);
  ASSERT_TRUE(k.WriteDword("d", 0xFFFFFFFFu));
  ASSERT_TRUE(k.WriteString("s", "\xCF\xF0\xE8\xE2\xE5\xF2"));
  ASSERT_TRUE(k.WriteValue("b", RegType::Binary, binary));
  ASSERT_TRUE(k.WriteValue("empty", RegType::Binary, ""));
  std::uint32_t d = 0;
  ASSERT_TRUE(k.ReadDword("d", d));
  EXPECT_EQ(d, 0xFFFFFFFFu);
  std::string s;
  ASSERT_TRUE(k.ReadString("s", s));
  EXPECT_EQ(s, "\xCF\xF0\xE8\xE2\xE5\xF2");
  RegType t;
  std::string data;
  ASSERT_TRUE(k.ReadValue("b", t, data));
  EXPECT_EQ(t, RegType::Binary);
  EXPECT_EQ(data, binary);
  ASSERT_TRUE(k.ReadValue("empty", t, data));
  EXPECT_EQ(data, "");
  // A value of another type does not read as a number or a text.
  EXPECT_FALSE(k.ReadDword("s", d));
  EXPECT_FALSE(k.ReadString("d", s));
  EXPECT_FALSE(k.ReadDword("missing", d));
  std::string name;
  // Index 2 is "b" because the values were written in the order d, s, b, empty, and the failed
  // reads above added none.
  ASSERT_TRUE(k.EnumValue(2, name, &t, &data));
  EXPECT_EQ(name, "b");
  EXPECT_EQ(t, RegType::Binary);
  EXPECT_EQ(data, binary);
}

TEST_F(RegistryTest, DeleteSubKeyRemovesEverythingBelow) {
  {
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Top\\Old\\Deep\\Deeper", true));
    ASSERT_TRUE(k.WriteDword("x", 1));
    // Opening again moves the same handle to another key, so "y" lands in Old and not in Deeper.
    ASSERT_TRUE(k.Open("Software\\Top\\Old", true));
    ASSERT_TRUE(k.WriteDword("y", 1));
    ASSERT_TRUE(k.Open("Software\\Top\\Keep", true));
    ASSERT_TRUE(k.WriteDword("z", 1));
    ASSERT_TRUE(k.Open("Software\\Top\\Later", true));
  }
  RegKey top;
  ASSERT_TRUE(top.Open("Software\\Top", false));
  EXPECT_EQ(SubKeyNames(top), (std::vector<std::string>{"Old", "Keep", "Later"}));
  ASSERT_TRUE(top.DeleteSubKey("OLD"));
  EXPECT_EQ(SubKeyNames(top), (std::vector<std::string>{"Keep", "Later"}));
  EXPECT_FALSE(top.DeleteSubKey("Old"));
  RegKey k;
  // Deep was never deleted by name; it has to vanish along with its parent.
  EXPECT_FALSE(k.Open("Software\\Top\\Old\\Deep", false));
  ASSERT_TRUE(k.Open("Software\\Top\\Old\\Deep\\Deeper", true));  // comes back empty
  EXPECT_TRUE(ValueNames(k).empty());
  ASSERT_TRUE(k.Open("Software\\Top\\Keep", false));
  EXPECT_EQ(k.ValueExists("z"), RegExists::Yes);
}

TEST_F(RegistryTest, KeyDeletedUnderAnOpenHandleRefusesWrites) {
  RegKey stale;
  ASSERT_TRUE(stale.Open("Software\\Gone\\Soon", true));
  RegKey parent;
  ASSERT_TRUE(parent.Open("Software\\Gone", false));
  ASSERT_TRUE(parent.DeleteSubKey("Soon"));
  // The handle is still open but its key is gone. The write must fail instead of bringing the key
  // back.
  EXPECT_FALSE(stale.WriteDword("v", 1));
  EXPECT_EQ(stale.ValueExists("v"), RegExists::No);
  RegKey closed;
  // A handle that was never opened reports Error, while the stale one above reports No: the first
  // could not ask, the second asked and found nothing.
  EXPECT_EQ(closed.ValueExists("v"), RegExists::Error);
  EXPECT_FALSE(closed.WriteDword("v", 1));
}

TEST_F(RegistryTest, ExclusiveCommitsOrRollsBackAsOne) {
  {
    // The guard leaves its scope without Commit, which undoes the new key along with its value;
    // the next block finds no key at all.
    RegExclusive lock;
    ASSERT_TRUE(lock.ok());
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tx", true));
    ASSERT_TRUE(k.WriteDword("rolled back", 1));
  }
  {
    RegKey k;
    EXPECT_FALSE(k.Open("Software\\Tx", false));
  }
  {
    RegExclusive lock;
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tx", true));
    ASSERT_TRUE(k.WriteDword("kept", 1));
    {
      // Dropping the inner guard undoes its own write and leaves "kept", written earlier under the
      // outer guard, in place.
      RegExclusive inner;  // a part of the outer one
      ASSERT_TRUE(inner.ok());
      ASSERT_TRUE(k.WriteDword("inner undone", 1));
    }
    {
      RegExclusive inner;
      ASSERT_TRUE(k.WriteDword("inner kept", 1));
      ASSERT_TRUE(inner.Commit());
    }
    ASSERT_TRUE(lock.Commit());
  }
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Tx", false));
  EXPECT_EQ(ValueNames(k), (std::vector<std::string>{"kept", "inner kept"}));
}

// A hive with a few values, closed so that everything is in the main file.
void MakeHive() {
  // A failed ASSERT here returns from this helper and not from the calling test. Callers run
  // CloseRegistry themselves before they touch the file.
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Parameters", true));
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(k.WriteDword("v" + std::to_string(i), i));
}

// The lambdas in the table capture nothing, which is what lets them convert to this plain function
// pointer.
struct Damage {
  const char* what;
  void (*apply)(const std::string& path);
};

// Overwrites bytes without changing the file's length. The range check matters because replacing
// past the end would make the file longer.
void OverwriteAt(const std::string& path, size_t at, const std::string& junk) {
  std::string bytes = ReadFileBytes(path);
  ASSERT_LE(at + junk.size(), bytes.size());
  bytes.replace(at, junk.size(), junk);
  WriteFileBytes(path, bytes);
}

const Damage kDamages[] = {
    {"header", [](const std::string& p) { OverwriteAt(p, 0, "this is no database"); }},
    {"b-tree page", [](const std::string& p) { OverwriteAt(p, 4096, std::string(64, '\xFF')); }},
    {"truncated", [](const std::string& p) {
       // The extra 100 bytes make the cut fall inside a page: with 4096-byte pages, 40960 bytes
       // become 20580, which is five pages and 100 bytes.
       std::string b = ReadFileBytes(p);
       WriteFileBytes(p, b.substr(0, b.size() / 2 + 100));
     }},
    {"foreign database", [](const std::string& p) {
       // The result is a well-formed SQLite database with someone else's table, so a check for
       // corruption alone would accept it.
       std::filesystem::remove(p);
       sqlite3* db = nullptr;
       ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
       sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    {"text file", [](const std::string& p) { WriteFileBytes(p, std::string(10000, 'x')); }},
};

TEST_F(RegistryTest, DamagedFileIsNeverWritten) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    std::filesystem::remove_all(dir_ / "config");
    CloseRegistry();  // the file is gone: do not wait for the connection to notice
    MakeHive();
    CloseRegistry();
    // A leftover journal could make SQLite roll the file back on the next open and so change the
    // damage under test.
    ASSERT_FALSE(std::filesystem::exists(HivePath() + "-journal"));  // everything is in the file
    d.apply(HivePath());
    // Taken after the damage, so the comparison at the end of the loop detects a write by any
    // attempt in between, including a repair.
    const std::string before = ReadFileBytes(HivePath());
    std::string why;
    EXPECT_FALSE(RegistryUsable(&why));
    EXPECT_NE(why.find(HivePath()), std::string::npos) << why;
    RegKey k;
    EXPECT_FALSE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Parameters", true));
    EXPECT_FALSE(k.Open("Software\\New", true));
    EXPECT_FALSE(k.WriteDword("v1", 7));
    RegExclusive lock;
    EXPECT_FALSE(lock.ok());
    EXPECT_EQ(ReadFileBytes(HivePath()), before);
  }
}

// Damage the quick check of opening misses (a file cut short by a byte loses the index page at its
// end) is found by the full check a writer runs: readers go on, nothing is written, and the reason
// says how to recover.
TEST_F(RegistryTest, AFileCutByOneByteIsReadButNeverWritten) {
  {
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Schemes", true));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(k.WriteString("value" + std::to_string(i), std::string(40, 'x')));
    // Keys last, so that the page cut off belongs to their tables and indexes.
    for (int i = 0; i < 300; ++i) {
      RegKey sub;
      ASSERT_TRUE(sub.Open("Software\\Many\\key" + std::to_string(i), true));
    }
  }
  CloseRegistry();
  // The last page is now one byte short: with 4096-byte pages, 81920 bytes become 81919, or 19
  // whole pages and 4095 bytes.
  ASSERT_EQ(truncate(HivePath().c_str(), std::filesystem::file_size(HivePath()) - 1), 0);
  const std::string before = ReadFileBytes(HivePath());
  // As SQLite itself sees it: the quick check passes, the full one does not.
  auto check = [&](const char* pragma) {
    // Opened read-only and apart from the registry's own connection, so that checking cannot alter
    // the file. If the check cannot run, the result stays empty.
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(HivePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // The text belongs to the statement, so it is copied into result before this call frees it.
      sqlite3_finalize(st);
    }
    // Also runs after a failed open, because SQLite usually hands back a handle even then.
    sqlite3_close(db);
    return result;
  };
  // These two asserts prove that the damage is of the intended kind; the expectations below mean
  // nothing without it.
  ASSERT_EQ(check("PRAGMA quick_check(1)"), "ok");
  ASSERT_NE(check("PRAGMA integrity_check(1)"), "ok");
  EXPECT_TRUE(RegistryUsable());
  std::string why;
  EXPECT_FALSE(RegistryWritable(&why));
  EXPECT_NE(why.find(HivePath() + " is damaged"), std::string::npos) << why;
  EXPECT_NE(why.find(".recover"), std::string::npos) << why;
  RegKey k;
  EXPECT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Schemes", false));
  std::string value;
  EXPECT_TRUE(k.ReadString("value0", value));
  EXPECT_FALSE(k.WriteString("value0", "changed"));
  // A refused write gives the same reason as asking beforehand.
  EXPECT_EQ(RegistryWriteFailure(), why);
  RegExclusive lock;
  EXPECT_FALSE(lock.ok());
  EXPECT_TRUE(ReadFileBytes(HivePath()) == before);
}

// A store its user may not write is said to be read-only (run as a user for whom permissions count).
TEST_F(RegistryTest, AReadOnlyFileSaysSo) {
  MakeHive();
  // An SQLite connection must not be carried across fork, so it is closed before the child starts.
  CloseRegistry();
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    // The folders change owner along with the file, so that the child can still reach it after
    // giving up root.
    for (const std::string& p : {dir_.path(), dir_ / "config", dir_ / "config/Tarnwick Labs", HivePath()})
      ASSERT_EQ(chown(p.c_str(), nobody, nobody), 0);
  }
  ASSERT_EQ(chmod(HivePath().c_str(), 0400), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, since after setuid the process may no longer change it. Dropping root
    // in a child leaves the test process its rights, and _exit skips the cleanup that belongs to
    // the parent. Each exit code names the step that failed.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(10);
    std::string why;
    if (!RegistryUsable()) _exit(11);
    if (RegistryWritable(&why) || why.find("is read-only") == std::string::npos) _exit(12);
    RegKey k;
    if (k.Open("Software\\New", true)) _exit(13);
    if (RegistryWriteFailure().find("is read-only") == std::string::npos) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Byte 18 of an SQLite file: 1 for the rollback journal, 2 for the write-ahead log.
int JournalFormat(const std::string& path) { return static_cast<unsigned char>(ReadFileBytes(path).at(18)); }

void ToWriteAheadLog(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The mode is recorded in the file itself, so it outlasts this connection.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// A new hive keeps the rollback journal. One that an earlier version kept on the write-ahead log is
// left so by a process that only reads, and moved to the rollback journal by one that writes.
TEST_F(RegistryTest, HiveKeepsTheRollbackJournalAndAWriterMovesAnOldOneToIt) {
  MakeHive();
  CloseRegistry();
  EXPECT_EQ(JournalFormat(HivePath()), 1);
  ToWriteAheadLog(HivePath());
  ASSERT_EQ(JournalFormat(HivePath()), 2);
  {
    // Opened without the create flag and used for reading alone, which must leave the journal
    // format at 2.
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Parameters", false));
    std::uint32_t v = 0;
    EXPECT_TRUE(k.ReadDword("v1", v));
  }
  CloseRegistry();
  EXPECT_EQ(JournalFormat(HivePath()), 2);
  {
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Parameters", true));
    ASSERT_TRUE(k.WriteDword("v1", 7));
  }
  CloseRegistry();
  EXPECT_EQ(JournalFormat(HivePath()), 1);
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Parameters", false));
  std::uint32_t v = 0;
  ASSERT_TRUE(k.ReadDword("v1", v));
  // The value began as 1, so 7 shows that the write made during the move to the other journal
  // survived.
  EXPECT_EQ(v, 7u);
}

TEST_F(RegistryTest, PathThatCannotBeOpened) {
  std::filesystem::create_directories(HivePath());  // a folder where the file should be
  std::string why;
  EXPECT_FALSE(RegistryUsable(&why));
  EXPECT_FALSE(why.empty());
  RegKey k;
  EXPECT_FALSE(k.Open("Software", true));
  // The failed open must not remove or replace what stands at that path.
  EXPECT_TRUE(std::filesystem::is_directory(HivePath()));
}

TEST_F(RegistryTest, EmptyFileBecomesAHive) {
  std::filesystem::create_directories(dir_ / "config/Tarnwick Labs");
  // SQLite takes a file of zero bytes as an empty database, so it can be set up as a new hive,
  // unlike the foreign database above, which already holds a table.
  WriteFileBytes(HivePath(), "");
  RegKey k;
  ASSERT_TRUE(k.Open("Software", true));
  EXPECT_TRUE(k.WriteDword("x", 1));
}

}  // namespace
