// The store as whole programs meet it: openings per command, read-only commands that leave the file as
// it was, range checks of `settings set`, many processes creating the store at once, names that do not
// fit Windows-1251, and an unusable store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "settings/settings_store.h"
#include "../platform/temp_dir.h"

extern char** environ;

namespace {

struct CliRun {
  int status = -1;
  std::string out, err;
};

class StoreProcessTest : public FreshHome {
 protected:
  void SetUp() override {
    FreshHome::SetUp();
    SetRegistryKey("Tarnwick Labs");
    SetProfileFromProgram("veltrix");  // the profile veltrix-cli shares with the desktop program
    log_ = dir_ / "openings.log";
  }
  void TearDown() override {
    CloseRegistry();
    FreshHome::TearDown();
  }

  // Runs veltrix-cli with this test's settings folder; `input` goes to standard input.
  CliRun Cli(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string in = dir_ / "stdin", out = dir_ / "stdout", err = dir_ / "stderr";
    WriteFileBytes(in, input);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir_ / "config"), "VELTRIX_STORE_OPEN_LOG=" + log_,
                                    "LC_ALL=C.UTF-8", "HOME=" + dir_.path(), "PATH=/usr/bin:/bin"};
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {VELTRIX_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    CliRun r;
    pid_t pid = -1;
    if (posix_spawn(&pid, VELTRIX_CLI_PATH, &fa, nullptr, argv.data(), envp.data()) != 0) {
      ADD_FAILURE() << "cannot start " << VELTRIX_CLI_PATH;
      return r;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadFileBytes(out);
    r.err = ReadFileBytes(err);
    return r;
  }

  // Openings of the store logged by the programs since the last call.
  int Openings() {
    std::istringstream lines(ReadFileBytes(log_));
    std::filesystem::remove(log_);
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.rfind("open ", 0) == 0;
    return n;
  }

  std::string log_;
};

// KOI8-R Russian sentences: what `detect` and `recode` work on.
std::string KoiText() {
  const std::string koi =
      "\xf0\xd2\xc9\xd7\xc5\xd4, \xcb\xc1\xcb \xd5 \xd4\xc5\xc2\xd1 \xc4\xc5\xcc\xc1? \xfc\xd4\xcf \xd7\xd3\xc5 "
      "\xd4\xc1\xcb \xc9 \xc5\xd3\xd4\xd8, \xcf\xce \xc2\xd9\xcc \xd4\xc1\xcd \xd6\xc5, \xc7\xc4\xc5 \xd7\xd3\xc5 "
      "\xcf\xce\xc9. \xe4\xc1, \xdc\xd4\xcf \xd4\xc1\xcb, \xc9 \xcd\xd9 \xc5\xdd\xc5 \xd2\xc1\xda \xd0\xcf\xd3"
      "\xcd\xcf\xd4\xd2\xc9\xcd \xce\xc1 \xdc\xd4\xcf\xd4 \xd4\xc5\xcb\xd3\xd4.\n";
  std::string text;
  for (int i = 0; i < 4; ++i) text += koi;
  return text;
}

struct FileState {
  std::string bytes;
  timespec mtime{};
  off_t size = 0;
  bool operator==(const FileState& o) const {
    return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && size == o.size;
  }
};

FileState StateOf(const std::string& path) {
  FileState s;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    s.mtime = st.st_mtim;
    s.size = st.st_size;
  }
  s.bytes = ReadFileBytes(path);
  return s;
}

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST_F(StoreProcessTest, ReadOnlyCommandsOpenTheStoreOnceAndLeaveItAsItWas) {
  const std::string text = dir_ / "koi.txt";
  WriteFileBytes(text, KoiText());
  // The first start creates the store with its defaults.
  ASSERT_EQ(Cli({"schemes"}).status, 0);
  EXPECT_EQ(Openings(), 1);
  const std::string hive = HivePath(), folder = dir_ / "config/Tarnwick Labs";
  const FileState before = StateOf(hive), journal = StateOf(hive + "-journal");
  const std::set<std::string> files = NamesIn(folder);
  const std::vector<std::vector<std::string>> commands = {
      {"settings", "get", "Recoding Parameters", "Precision"},
      {"settings"},
      {"schemes"},
      {"detect", text},
      {"detect", "--faithful", text},
      {"recode", "--auto", text},
      {"recode", "-s", "Koi->Win", text},
  };
  for (const auto& args : commands) {
    std::string what;
    for (const std::string& a : args) what += a + " ";
    SCOPED_TRACE(what);
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Openings(), 1);
    EXPECT_TRUE(StateOf(hive) == before) << "the store file changed";
    EXPECT_TRUE(StateOf(hive + "-journal") == journal) << "the journal changed";
    EXPECT_EQ(NamesIn(folder), files);
  }
  // A command that writes opens once too, and its change is there for the next one.
  EXPECT_EQ(Cli({"settings", "set", "Recoding Parameters", "Precision", "5"}).status, 0);
  EXPECT_EQ(Openings(), 1);
  EXPECT_EQ(Cli({"settings", "get", "Recoding Parameters", "Precision"}).out, "5\n");
}

// Within one process: every settings read and scheme lookup shares the connection.
TEST_F(StoreProcessTest, OneProcessOpensTheStoreOnce) {
  const int before = RegistryOpenCount();
  ASSERT_TRUE(UpgradeSchemes(nullptr));
  for (const SettingInfo& s : AllSettings()) {
    if (s.isText)
      ReadStringSetting(s.section, s.key, "x");
    else
      ReadIntSetting(s.section, s.key, s.intDefault);
  }
  std::string variant, name;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(FindSchemeByName("Koi->Win", variant));
  ASSERT_TRUE(FindSchemeByVariant("kw wl", name));
  ASSERT_EQ(CreateScheme("Extra", "ka kw"), 0);
  EXPECT_TRUE(RegistryUsable());
  EXPECT_EQ(RegistryOpenCount() - before, 1);
}

TEST_F(StoreProcessTest, SettingsSetChecksEachKeysRange) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    int status;
  };
  const Case cases[] = {
      {"Recoding Parameters", "Total Show", "0", 2},      {"Recoding Parameters", "Total Show", "-5", 2},
      {"Recoding Parameters", "Total Show", "1000", 2},   {"Recoding Parameters", "Total Show", "999", 0},
      {"Recoding Parameters", "Total Show", "1", 0},      {"Recoding Parameters", "Precision", "99", 2},
      {"Recoding Parameters", "Precision", "-1", 2},      {"Recoding Parameters", "Precision", "0", 0},
      {"Recoding Parameters", "Precision", "9", 0},       {"Recoding Parameters", "Smart detection", "2", 2},
      {"Parameters", "Language", "2", 2},                 {"Parameters", "Language", "0", 0},
      {"Parameters", "Output encoding", "3", 2},          {"Parameters", "Output encoding", "2", 0},
      {"Parameters", "Native frames", "1", 0},            {"Parameters", "Native frames", "-1", 2},
      {"Parameters", "Window width", "20000", 2},         {"Parameters", "Window left", "-300", 0},
      {"Parameters", "FontCharSet", "256", 2},            {"Parameters", "FontHeight", "-13", 0},
      {"Parameters", "Flag", "7", 2},                     {"Parameters", "Flag", "1300", 2},
      {"Parameters", "Flag", "0", 2},                     {"Parameters", "Home page", "x\nParameters\tLanguage\t0", 2},
      {"Parameters", "Last scheme", "a\tb", 2},           {"Parameters", "Last scheme", "\x1b[31mred", 2},
      {"Parameters", "Last scheme", "Koi->Win", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    const std::string before = Cli({"settings", "get", c.section, c.key}).out;
    const CliRun r = Cli({"settings", "set", c.section, c.key, c.value});
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string after = Cli({"settings", "get", c.section, c.key}).out;
    if (c.status == 0)
      EXPECT_EQ(after, std::string(c.value) + "\n");
    else
      EXPECT_EQ(after, before) << "a refused value was stored";
  }
  // "Flag" stays what the upgrade wrote, and commands without a terminal go on working.
  EXPECT_EQ(Cli({"settings", "get", "Parameters", "Flag"}).out, "1300\n");
  EXPECT_EQ(Cli({"schemes"}).status, 0);
}

// Values stored by other means, outside their range: every program reads them as the nearest sound
// value, so a "Total Show" of 0 does not empty every detection.
TEST_F(StoreProcessTest, OutOfRangeStoredValuesAreReadSoundly) {
  const std::string text = dir_ / "koi.txt";
  WriteFileBytes(text, KoiText());
  ASSERT_EQ(Cli({"schemes"}).status, 0);
  const CliRun good = Cli({"detect", text});
  ASSERT_EQ(good.status, 0) << good.err;
  for (int total : {0, -5}) {
    SCOPED_TRACE(total);
    ASSERT_TRUE(WriteIntSetting(kSectionRecoding, "Total Show", total));
    ASSERT_TRUE(WriteIntSetting(kSectionRecoding, "Precision", 99));
    CloseRegistry();
    const CliRun r = Cli({"detect", text});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), good.out.substr(0, good.out.find('\n')));
    EXPECT_EQ(Cli({"settings", "get", "Recoding Parameters", "Total Show"}).out, "1\n");
    EXPECT_EQ(Cli({"settings", "get", "Recoding Parameters", "Precision"}).out, "9\n");
  }
}

// A text written by other means with control characters cannot forge lines of the listing.
TEST_F(StoreProcessTest, ListingEscapesControlCharacters) {
  ASSERT_EQ(Cli({"schemes"}).status, 0);
  ASSERT_TRUE(WriteStringSetting(kSectionParameters, "Home page", "x\nParameters\tLanguage\t0\\"));
  CloseRegistry();
  const CliRun all = Cli({"settings"});
  ASSERT_EQ(all.status, 0) << all.err;
  int lines = 0, languageLines = 0;
  std::istringstream in(all.out);
  for (std::string line; std::getline(in, line); ++lines) languageLines += line.rfind("Parameters\tLanguage\t", 0) == 0;
  EXPECT_EQ(lines, static_cast<int>(AllSettings().size()));
  EXPECT_EQ(languageLines, 1);
  EXPECT_NE(all.out.find("Parameters\tHome page\tx\\nParameters\\tLanguage\\t0\\\\\tstored\n"), std::string::npos)
      << all.out;
  EXPECT_EQ(Cli({"settings", "get", "Parameters", "Home page"}).out, "x\\nParameters\\tLanguage\\t0\\\\\n");
}

// Names with characters that Windows-1251 does not hold are refused, never looked up with a "?" in
// their place.
TEST_F(StoreProcessTest, NamesOutsideWindows1251AreRefusedNotReplaced) {
  ASSERT_EQ(Cli({"schemes", "add", "Emoji?x", "kw wk"}).status, 0);
  const std::string emoji = "Emoji\xF0\x9F\x98\x80x";
  EXPECT_EQ(Cli({"schemes", "rm", emoji}).status, 2);
  EXPECT_EQ(Cli({"schemes", "edit", emoji, "Renamed", "ka"}).status, 2);
  EXPECT_EQ(Cli({"schemes", "add", emoji, "ka ak"}).status, 2);
  const std::string text = dir_ / "koi.txt";
  WriteFileBytes(text, KoiText());
  const CliRun s = Cli({"recode", "-s", emoji, text});
  EXPECT_NE(s.status, 0);
  EXPECT_TRUE(s.out.empty());
  const CliRun list = Cli({"schemes"});
  EXPECT_NE(list.out.find("Emoji?x\tkw wk\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("Renamed"), std::string::npos);
}

// A damaged store is said to be damaged, is left as it is, and the default schemes still serve.
TEST_F(StoreProcessTest, UnusableStoreStillOffersTheDefaultSchemes) {
  std::filesystem::create_directories(dir_ / "config/Tarnwick Labs");
  const std::string junk(8192, 'j');
  WriteFileBytes(HivePath(), junk);
  const std::string text = dir_ / "koi.txt";
  WriteFileBytes(text, KoiText());
  const CliRun r = Cli({"recode", "-s", "Koi->Win", text});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
  EXPECT_EQ(Openings(), 1);
  // The default scheme is the chain "kw".
  const CliRun chain = Cli({"recode", "-c", "kw", text});
  EXPECT_EQ(chain.status, 0) << chain.err;
  EXPECT_EQ(r.out, chain.out);
  EXPECT_NE(r.out, KoiText());
  const CliRun list = Cli({"schemes"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("Koi->Win\tkw\n"), std::string::npos) << list.out;
  EXPECT_EQ(ReadFileBytes(HivePath()), junk);
}

// An input/output failure (here: no room to grow the index of a write-ahead log, which a hive made by
// an earlier version keeps) is reported as such, and the intact file is neither called damaged nor
// changed.
TEST_F(StoreProcessTest, FullDiskIsNotCalledDamage) {
  ASSERT_TRUE(UpgradeSchemes(nullptr));
  CloseRegistry();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(HivePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::filesystem::remove(HivePath() + "-shm");
  const std::string before = ReadFileBytes(HivePath());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string why;
    const bool usable = RegistryUsable(&why);
    const std::string report = (usable ? "usable" : "unusable: ") + why;
    if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(report.rfind("unusable: ", 0), 0u) << report;
  EXPECT_EQ(report.find("damaged"), std::string::npos) << report;
  EXPECT_NE(report.find("error"), std::string::npos) << report;
  EXPECT_EQ(ReadFileBytes(HivePath()), before);
  std::string why;
  EXPECT_TRUE(RegistryUsable(&why)) << why;
}

// Many processes starting at the same moment on a store that does not exist yet: every one of them
// gets a usable store, and the defaults are there once.
TEST_F(StoreProcessTest, SixteenProcessesCreateTheStoreAtOnce) {
  constexpr int kProcesses = 16, kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string config = dir_ / ("round" + std::to_string(round));
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    CloseRegistry();
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(gate[1]);
        char c;
        if (read(gate[0], &c, 1) != 0) _exit(3);  // all start when the gate closes
        std::string why;
        if (!RegistryUsable(&why)) _exit(1);
        if (!UpgradeSchemes(nullptr)) _exit(2);
        _exit(ReadIntSetting(kSectionParameters, "Flag", 0) == kSchemeFormat ? 0 : 4);
      }
      children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    int failed = 0;
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(failed, 0);
    CloseRegistry();
    int records = 0;
    bool more = true;
    std::string name, variant;
    for (int i = 0; more && EnumScheme(i, name, variant, more); ++i) ++records;
    EXPECT_EQ(records, kDefaultSchemeCount);
  }
}

}  // namespace
