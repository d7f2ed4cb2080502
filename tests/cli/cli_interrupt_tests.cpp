// Interruptions and awkward inputs: a signal in the middle of a write, a FIFO whose writer comes
// late, names as long as a file system allows, names that hold control characters.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "cli_fixture.h"

namespace {

class CliInterruptTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(RunCli({"schemes"}).status, 0);
  }
  // The temporary files the program makes (".vtx" and twelve letters) in `folder`.
  static int Temporaries(const std::string& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      n += e.path().filename().string().rfind(".vtx", 0) == 0;
    return n;
  }
  // Polls (1 ms steps, 30 s at most) until `ready` holds; false when it never did.
  template <typename F>
  static bool Eventually(F ready) {
    for (int i = 0; i < 30000; ++i) {
      if (ready()) return true;
      poll(nullptr, 0, 1);
    }
    return ready();
  }
};

// A caught SIGINT, SIGTERM or SIGHUP removes the temporary file of the result and ends the program by
// that signal; the file it would have replaced stays as it was.
TEST_F(CliInterruptTest, ASignalMidWriteLeavesNoTemporary) {
  std::string koi;
  while (koi.size() < (size_t{3} << 19)) koi += Koi8();  // 1.5 MiB: more than detection's first read
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string folder = dir_ / ("out" + std::to_string(sig));
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/result.txt";
    WriteFileBytes(target, "the old result\n");
    CliProcess p({"recode", "-c", "kw", "-o", target, "-"}, dir_.path(), true);
    // Everything written is read; the program then waits for more, with its result half-written.
    size_t done = 0;
    while (done < koi.size()) {
      const ssize_t n = write(p.input(), koi.data() + done, koi.size() - done);
      ASSERT_GT(n, 0);
      done += static_cast<size_t>(n);
    }
    ASSERT_TRUE(Eventually([&] { return Temporaries(folder) == 1 || p.Ended(); })) << sig;
    ASSERT_FALSE(p.Ended()) << p.Err();
    ASSERT_EQ(kill(p.pid(), sig), 0);
    EXPECT_EQ(p.Wait(), 128 + sig) << p.Err();
    EXPECT_EQ(Temporaries(folder), 0) << sig;
    EXPECT_EQ(ReadFileBytes(target), "the old result\n");
  }
}

// A batch stopped by a signal removes the temporary files of all its workers, and ends after them.
TEST_F(CliInterruptTest, ASignalToABatchLeavesNoTemporary) {
  std::vector<std::string> sources;
  for (int i = 0; i < 4; ++i) {
    const std::string path = Write("big" + std::to_string(i) + ".txt", Koi8());
    ASSERT_EQ(truncate(path.c_str(), off_t{64} << 20), 0);  // sparse: costs no disk to read
    sources.push_back(path);
  }
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    const std::string folder = dir_ / ("batch" + std::to_string(attempt));
    std::vector<std::string> args = {"batch", "-c", "kw", "-j", "2", "-d", folder};
    args.insert(args.end(), sources.begin(), sources.end());
    CliProcess p(args, dir_.path());
    if (!Eventually([&] { return (std::filesystem::exists(folder) && Temporaries(folder) > 0) || p.Ended(); })) break;
    if (p.Ended()) continue;
    // Everything stands still while the signal is sent, so that a temporary is surely there to remove.
    ASSERT_EQ(kill(-p.pid(), SIGSTOP), 0);
    if (Temporaries(folder) == 0) {
      kill(-p.pid(), SIGCONT);
      p.Wait();
      continue;
    }
    caught = true;
    ASSERT_EQ(kill(p.pid(), SIGTERM), 0);
    ASSERT_EQ(kill(-p.pid(), SIGCONT), 0);
    EXPECT_EQ(p.Wait(), 128 + SIGTERM) << p.Err();
    EXPECT_EQ(Temporaries(folder), 0);
    // The workers ended before their parent did.
    EXPECT_EQ(kill(-p.pid(), 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
  EXPECT_TRUE(caught) << "no run was caught while writing";
}

// A FIFO is read as a stream that waits for its writer, however late it comes.
TEST_F(CliInterruptTest, AFifoWaitsForALateWriter) {
  const std::string fifo = dir_ / "late";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Run {
    std::vector<std::string> args;
    std::string out;
  } const runs[] = {{{"recode", "-c", "kw wu", fifo}, kRussian}, {{"detect", "--brief", fifo}, "kw\n"}};
  for (const Run& run : runs) {
    CliProcess p(run.args, dir_.path());
    // The program has the FIFO open and waits on it: no writer has come yet.
    const auto waiting = [&] {
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(p.pid()) + "/fd", ec))
        if (std::filesystem::read_symlink(e.path(), ec) == fifo) return p.WaitChannel().find("poll") != std::string::npos;
      return false;
    };
    ASSERT_TRUE(Eventually([&] { return waiting() || p.Ended(); }));
    ASSERT_FALSE(p.Ended()) << run.args[0] << ": " << p.Err();
    const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string koi = Koi8();
    EXPECT_EQ(write(fd, koi.data(), koi.size()), static_cast<ssize_t>(koi.size()));
    close(fd);
    EXPECT_EQ(p.Wait(), 0) << p.Err();
    EXPECT_EQ(p.Out(), run.out) << run.args[0];
  }
  // batch does not wait: a FIFO is left alone at once, and counted so.
  CliRun b = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", fifo, "/dev/null"});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_TRUE(Has(b.err, "veltrix-cli: " + fifo + ": not a regular file")) << b.err;
  EXPECT_TRUE(Has(b.err, "converted 0, left alone 2, failed 0")) << b.err;
}

// Names up to the file system's 255 bytes are written, new and replacing, whatever the temporary
// file's name; in Cyrillic that is some 120 letters.
TEST_F(CliInterruptTest, NamesAsLongAsTheFileSystemAllows) {
  std::string cyrillic;
  for (int i = 0; i < 120; ++i) cyrillic += "ж";
  const std::string names[] = {std::string(251, 'n') + ".txt", cyrillic + ".txt"};
  int round = 0;
  for (const std::string& name : names) {
    ASSERT_LE(name.size(), 255u);
    const std::string src = dir_ / ("src" + std::to_string(round)), out = dir_ / ("out" + std::to_string(round));
    ++round;
    std::filesystem::create_directories(src);
    const std::string source = src + "/" + name;
    WriteFileBytes(source, Koi8());
    for (int time = 0; time < 2; ++time) {  // new, then replacing
      CliRun rec = RunCli({"recode", "-c", "kw", "-o", out + ".recoded/" + name, source});
      if (time == 0) {
        EXPECT_EQ(rec.status, 1);  // no such folder yet
        std::filesystem::create_directories(out + ".recoded");
        rec = RunCli({"recode", "-c", "kw", "-o", out + ".recoded/" + name, source});
      }
      EXPECT_EQ(rec.status, 0) << name.size() << ": " << rec.err;
      EXPECT_EQ(ReadFileBytes(out + ".recoded/" + name), Win1251());
      CliRun b = RunCli({"batch", "-c", "kw", "--overwrite", "-d", out, source});
      EXPECT_EQ(b.status, 0) << name.size() << ": " << b.err;
      EXPECT_EQ(ReadFileBytes(out + "/" + name), Win1251());
    }
    // Beside an existing one, the numbered name is cut to fit.
    CliRun ren = RunCli({"batch", "-c", "kw", "--rename", "-d", out, source});
    EXPECT_EQ(ren.status, 0) << ren.err;
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(out)) {
      ++files;
      EXPECT_LE(e.path().filename().string().size(), 255u);
      EXPECT_EQ(ReadFileBytes(e.path()), Win1251());
    }
    EXPECT_EQ(files, 2u);
    // In place; a backup's name one byte past the limit is an error that leaves the file as it was.
    CliRun backup = RunCli({"batch", "-c", "kw", "--in-place=~", source});
    if (name.size() == 255) {
      EXPECT_EQ(backup.status, 1);
      EXPECT_TRUE(Has(backup.err, "File name too long")) << backup.err;
      EXPECT_EQ(ReadFileBytes(source), Koi8());
      CliRun in = RunCli({"batch", "-c", "kw", "--in-place", source});
      EXPECT_EQ(in.status, 0) << in.err;
    } else {
      EXPECT_EQ(backup.status, 0) << backup.err;
      EXPECT_EQ(ReadFileBytes(source + "~"), Koi8());
    }
    EXPECT_EQ(ReadFileBytes(source), Win1251());
    EXPECT_EQ(Temporaries(src), 0);
    EXPECT_EQ(Temporaries(out), 0);
  }
}

// Control characters in a file name never reach the terminal as they are: the name is quoted as
// GNU coreutils quote it, and a line break cannot forge a line.
TEST_F(CliInterruptTest, NamesWithControlCharactersAreQuoted) {
  CliRun r = RunCli({"detect", "missing\033[31mred\nfake: line"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "veltrix-cli: 'missing'$'\\033''[31mred'$'\\n''fake: line': No such file or directory\n");
  const std::string odd = Write("a\tb\033c.txt", Koi8());
  CliRun b = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", odd, odd});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_TRUE(Has(b.err, "veltrix-cli: '" + dir_.path() + "/a'$'\\t''b'$'\\033''c.txt': the same file as '" +
                             dir_.path() + "/a'$'\\t''b'$'\\033''c.txt', given before")) << b.err;
  EXPECT_EQ(b.err.find('\033'), std::string::npos);
  // An ordinary name, spaces and Cyrillic included, is written as it is.
  CliRun plain = RunCli({"detect", dir_ / "нет такого.txt"});
  EXPECT_EQ(plain.err, "veltrix-cli: " + (dir_ / "нет такого.txt") + ": No such file or directory\n");
}

}  // namespace

namespace {

// UTF-16 and UTF-32 are named for what they are; detect --json gives JSON for them too.
TEST_F(CliInterruptTest, WideUnicodeIsNamedAndJsonStaysJson) {
  struct Form {
    const char* iconvName;
    std::string named, encoding;
  } const forms[] = {{"UTF-16LE", "UTF-16", "UTF-16LE"}, {"UTF-16BE", "UTF-16", "UTF-16BE"},
                     {"UTF-32LE", "UTF-32", "UTF-32LE"}, {"UTF-32BE", "UTF-32", "UTF-32BE"},
                     {"UTF-32", "UTF-32", "UTF-32LE"}};  // with a byte order mark
  for (const Form& f : forms) {
    const std::string path = Write(std::string("wide-") + f.iconvName + ".txt", Iconv(f.iconvName, "UTF-8", kRussian));
    CliRun r = RunCli({"detect", "--json", path});
    EXPECT_EQ(r.status, 1) << f.iconvName;
    EXPECT_TRUE(Has(r.err, "the text is " + f.named + ", which is neither")) << f.iconvName << r.err;
    EXPECT_TRUE(Has(r.err, "iconv -f " + f.named + " -t UTF-8")) << r.err;
    EXPECT_EQ(r.out, "{\"mode\": \"smart\", \"verdict\": \"unsupported\", \"encoding\": \"" + f.encoding +
                         "\", \"variants\": []}\n") << f.iconvName;
  }
}

// A repair of a large UTF-8 text goes through in blocks, under a memory limit that a text held whole
// (in its forms on the way in and out) would exceed, and gives the whole result.
TEST_F(CliInterruptTest, LargeUtf8TextIsRepairedInBlocks) {
  std::string text, expected;
  const std::string line = Iconv("UTF-8", "CP1251", Koi8()), repaired = Iconv("UTF-8", "CP1251", Win1251());
  while (text.size() < (size_t{30} << 20)) {
    text += line;
    expected += repaired;
  }
  const std::string path = Write("large-utf8.txt", text);
  CliOptions limited;
  limited.memoryLimitKiB = 100 * 1024;
  CliRun r = RunCli({"-q", "recode", "-c", "kw", "-o", dir_ / "out.txt", path}, limited);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(ReadFileBytes(dir_ / "out.txt") == expected);
}

// A store cut short by one byte passes the quick check of a reader but not the full check of a
// writer: nothing is written to it, and the message says how to recover.
TEST_F(CliInterruptTest, AStoreCutByOneByteIsNotWritten) {
  ASSERT_EQ(truncate(HivePath().c_str(), std::filesystem::file_size(HivePath()) - 1), 0);
  const std::string before = ReadFileBytes(HivePath());
  CliRun list = RunCli({"schemes"});
  EXPECT_EQ(list.status, 0) << list.err;  // readers go on
  CliRun add = RunCli({"schemes", "add", "Новая", "kw"});
  EXPECT_EQ(add.status, 1);
  EXPECT_TRUE(Has(add.err, "Can't save scheme!")) << add.err;
  EXPECT_TRUE(Has(add.err, "is damaged")) << add.err;
  EXPECT_TRUE(Has(add.err, ".recover")) << add.err;
  CliRun set = RunCli({"settings", "set", "Parameters", "No Sj", "1"});
  EXPECT_EQ(set.status, 1);
  EXPECT_TRUE(Has(set.err, "is damaged") && Has(set.err, "move it aside")) << set.err;
  EXPECT_EQ(ReadFileBytes(HivePath()), before);
}

// Addresses are http or https only, with sane lengths; a font name fits a face name.
TEST_F(CliInterruptTest, SettingsTakeOnlySoundAddressesAndNames) {
  struct Case {
    const char* key;
    std::string value;
    bool taken;
  } const cases[] = {
      {"Update server", "file:///etc/passwd", false},
      {"Update server", "javascript:alert(1)", false},
      {"Update server", "", false},
      {"Update server", "https://update.example.org", true},
      {"Update server", "http://127.0.0.1:8080", true},
      {"Update server", "https://update.example.org/path", false},
      {"Home page", "", false},
      {"Home page", "ftp://example.org/", false},
      {"Home page", "https://example.org/a/b?c=d#e", true},
      {"Home page", "https://" + std::string(3000, 'a') + ".org/", false},
      {"FontName", std::string(100 * 1024, 'F'), false},
      {"FontName", "DejaVu Sans Mono", true},
  };
  for (const Case& c : cases) {
    CliRun r = RunCli({"settings", "set", "Parameters", c.key, c.value});
    EXPECT_EQ(r.status, c.taken ? 0 : 2) << c.key << " " << c.value.substr(0, 40) << r.err;
    if (c.taken) {
      EXPECT_EQ(RunCli({"settings", "get", "Parameters", c.key}).out, c.value + "\n");
    }
  }
  EXPECT_EQ(RunCli({"settings", "get", "Parameters", "Update server"}).out, "http://127.0.0.1:8080\n");
}

// Blanks around a scheme name are no part of it; blanks alone are no name.
TEST_F(CliInterruptTest, SchemeNamesAreTrimmed) {
  ASSERT_EQ(RunCli({"schemes", "add", "abc", "kw wk"}).status, 0);
  for (const char* same : {"abc ", " abc", "\tabc  "}) {
    CliRun r = RunCli({"schemes", "add", same, "rc"});
    EXPECT_EQ(r.status, 1) << same;
    EXPECT_TRUE(Has(r.err, "Scheme with this name already exists")) << r.err;
  }
  EXPECT_EQ(RunCli({"schemes", "add", "   ", "rc"}).status, 2);
  ASSERT_EQ(RunCli({"schemes", "add", "  xyz  ", "rc"}).status, 0);
  EXPECT_TRUE(Has(RunCli({"schemes"}).out, "\nxyz\trc\n"));
  EXPECT_EQ(RunCli({"schemes", "rm", " xyz"}).status, 0);
  EXPECT_FALSE(Has(RunCli({"schemes"}).out, "xyz"));
}

}  // namespace

namespace {

// Replacing a file with other hard links gives its name a new file and says so; the other names keep
// the old text (so that a failure never leaves a half-written file under any of them).
TEST_F(CliInterruptTest, ReplacingAHardLinkSaysSo) {
  const std::string koi = Write("koi.txt", Koi8());
  const std::string out = Write("out.txt", "old text\n");
  ASSERT_EQ(link(out.c_str(), (dir_ / "other.txt").c_str()), 0);
  CliRun r = RunCli({"recode", "-c", "kw", "-o", out, koi});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "veltrix-cli: " + out + ": replaced by a new file; its 1 other hard link(s) keep the old text "
                   "(so that a failure never leaves a half-written file)\n");
  EXPECT_EQ(ReadFileBytes(out), Win1251());
  EXPECT_EQ(ReadFileBytes(dir_ / "other.txt"), "old text\n");
  EXPECT_EQ(RunCli({"-q", "recode", "-c", "kw", "-o", out, koi}).err, "");  // a note, silenced by -q
}

}  // namespace

namespace {

// Out of memory anywhere (here in the detection's own tables, under a small limit on address space)
// names the file being read; standard input is named as such. Several limits are tried, as what the
// program needs at start differs from machine to machine; every one that runs out must say which
// file it was on. Where the store ran out first, its note says so before (never that it is damaged).
TEST_F(CliInterruptTest, OutOfMemoryNamesTheFile) {
  const std::string path = Write("letter.txt", Koi8());
  int ranOut = 0;
  for (long mib = 8; mib <= 48; mib += 2) {
    CliOptions limited;
    limited.memoryLimitKiB = mib * 1024;
    CliRun file = RunCli({"-q", "detect", path}, limited);
    limited.input = Koi8();
    CliRun input = RunCli({"-q", "detect", "-"}, limited);
    for (const CliRun* r : {&file, &input}) {
      if (!Has(r->err, "Cannot allocate memory")) continue;
      ++ranOut;
      EXPECT_EQ(r->status, 1);
      const std::string line = "veltrix-cli: " + (r == &file ? path : std::string("standard input")) +
                               ": Cannot allocate memory\n";
      const std::string storeNote = "veltrix-cli: the settings store cannot be used (";
      std::string err = r->err;
      if (err.compare(0, storeNote.size(), storeNote) == 0) {
        const size_t end = err.find('\n');
        EXPECT_TRUE(Has(err.substr(0, end), "out of memory); going on with the defaults")) << err;
        err.erase(0, end + 1);
      }
      EXPECT_EQ(err, line) << mib << " MiB";
    }
  }
  EXPECT_GT(ranOut, 0) << "no limit made the program run out of memory";
}

}  // namespace
