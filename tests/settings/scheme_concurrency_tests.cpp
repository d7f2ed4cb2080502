// Several running copies creating and deleting schemes in one store at the same time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "settings/scheme_store.h"
#include "../platform/temp_dir.h"

namespace {

class SchemeConcurrencyTest : public FreshHome {};

constexpr int kProcesses = 8;
constexpr int kOwnPerProcess = 24;
constexpr int kShared = 16;

// Each child reports "+name" for a record it created and "-name" for one it deleted.
void Child(int p, FILE* out) {
  for (int i = 0; i < kOwnPerProcess; ++i) {
    const std::string name = "P" + std::to_string(p) + "-" + std::to_string(i);
    if (CreateScheme(name, "v" + std::to_string(p) + " " + std::to_string(i)) == 0) fprintf(out, "+%s\n", name.c_str());
    // Everyone races for the same shared names, in a different order per process.
    const int s = (i * 5 + p * 3) % kShared;
    const std::string shared = "Shared-" + std::to_string(s);
    if (CreateScheme(shared, "s" + std::to_string(s)) == 0) fprintf(out, "+%s\n", shared.c_str());
    // And for the same variant under their own names.
    const std::string mine = "Race-" + std::to_string(p) + "-" + std::to_string(i % 4);
    if (CreateScheme(mine, "race " + std::to_string(i % 4)) == 0) fprintf(out, "+%s\n", mine.c_str());
    if (i % 3 == 2) {
      const std::string old = "P" + std::to_string(p) + "-" + std::to_string(i - 1);
      if (DeleteScheme(old, false)) fprintf(out, "-%s\n", old.c_str());
    }
    if (i % 7 == 6 && DeleteScheme("s" + std::to_string(s), true)) fprintf(out, "-%s\n", shared.c_str());
    fflush(out);
  }
}

TEST_F(SchemeConcurrencyTest, NoRecordLostOrDoubled) {
  ASSERT_TRUE(RegistryUsable());
  std::vector<std::pair<pid_t, int>> children;
  for (int p = 0; p < kProcesses; ++p) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      FILE* out = fdopen(fds[1], "w");
      Child(p, out);
      fclose(out);
      _exit(0);
    }
    close(fds[1]);
    children.push_back({pid, fds[0]});
  }
  // Net count per name from every report; a name can come and go several times.
  std::map<std::string, int> live;
  std::vector<std::string> events;
  for (auto [pid, fd] : children) {
    FILE* in = fdopen(fd, "r");
    char line[256];
    while (fgets(line, sizeof line, in)) {
      std::string s(line);
      s.pop_back();
      live[s.substr(1)] += s[0] == '+' ? 1 : -1;
    }
    fclose(in);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> expected;
  for (auto& [name, count] : live) {
    ASSERT_TRUE(count == 0 || count == 1) << name << " " << count;
    if (count) expected.insert(name);
  }
  // Read the raw values too, so that no record hides behind an unreadable one.
  RegKey k;
  ASSERT_TRUE(k.Open(kSchemesKeyPath, false));
  std::set<std::string> names, variants, valueNames;
  std::string vname, data;
  int count = 0;
  for (int i = 0; k.EnumValue(i, vname, nullptr, &data); ++i, ++count) {
    const size_t nul = data.find('\0');
    ASSERT_NE(nul, std::string::npos);
    EXPECT_TRUE(names.insert(data.substr(0, nul)).second) << "doubled name " << data.substr(0, nul);
    EXPECT_TRUE(variants.insert(data.substr(nul + 1)).second) << "doubled variant " << data.substr(nul + 1);
    EXPECT_TRUE(valueNames.insert(vname).second);
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(count, static_cast<int>(expected.size()));
  // Every shared variant and every race variant was won by one process at most... and was won.
  for (int s = 0; s < kShared; ++s) EXPECT_LE(live["Shared-" + std::to_string(s)], 1);
  int raceWinners = 0;
  for (const std::string& n : names) raceWinners += n.rfind("Race-", 0) == 0;
  EXPECT_EQ(raceWinners, 4);
}

// With a couple of thousand stored schemes, twelve processes adding at once all get their records in:
// the work each does under the store's lock is one pass over the records, not one query per record.
TEST_F(SchemeConcurrencyTest, TwelveWritersAmongTwoThousandSchemes) {
  constexpr int kStored = 2000, kWriters = 12, kEach = 5;
  {
    RegExclusive lock;
    ASSERT_TRUE(lock.ok());
    RegKey k;
    ASSERT_TRUE(k.Open(kSchemesKeyPath, true));
    for (int i = 0; i < kStored; ++i) {
      const std::string data = "Stored-" + std::to_string(i) + std::string(1, '\0') + "v" + std::to_string(i);
      ASSERT_TRUE(k.WriteValue(std::to_string(1000 + i), RegType::Binary, data));
    }
    ASSERT_TRUE(lock.Commit());
  }
  CloseRegistry();  // the children open their own
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        const std::string tag = std::to_string(w) + "-" + std::to_string(i);
        failed += CreateScheme("Writer-" + tag, "w " + tag) != 0;
      }
      _exit(failed);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed " << WEXITSTATUS(status) << " times";
  }
  int count = 0;
  bool more = true;
  std::string name, variant;
  for (int i = 0; more && EnumScheme(i, name, variant, more); ++i) ++count;
  EXPECT_EQ(count, kStored + kWriters * kEach);
}

}  // namespace
