// Faults found from outside, each through the program as it was attacked: memory limits, FIFOs,
// shrinking sources, symbolic link loops, chains with the wrong separators.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <thread>

#include "cli_fixture.h"

namespace {

class CliFaultTest : public CliTest {
 protected:
  // A file of `size` bytes that begins with `start` and is zeros after it (sparse: costs no disk).
  std::string Sparse(const std::string& name, const std::string& start, off_t size) {
    const std::string path = Write(name, start);
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
  }
};

// Out of memory is a message and exit 1, never an abort; detection reads only its sample.
TEST_F(CliFaultTest, OutOfMemoryIsAMessageNotAnAbort) {
  const off_t gib = off_t{1} << 30;
  const std::string big = Sparse("big.txt", Koi8(), gib);
  CliOptions limited;
  limited.memoryLimitKiB = 400 * 1024;
  CliRun detect = RunCli({"detect", "--brief", big}, limited);
  EXPECT_EQ(detect.status, 0) << detect.err;
  EXPECT_EQ(detect.out, "kw\n");
}

// Wherever the memory runs out (the limit on address space is stepped finely through the range where
// the program starts but its tables, threads and store may not all fit), the program ends with a
// message and a status, never by a signal: the search's warm-up thread and the pool's thread starts
// leave a shortage to the caller, which reports it, and no thread keeps state the C library must
// note a destructor for (that note fails fatally without memory). batch too, on its threads.
TEST_F(CliFaultTest, NoLimitOnAddressSpaceEndsTheProgramBySignal) {
  const std::string koi = Write("letter.txt", Koi8());
  const std::string moji = Write("moji.txt", Iconv("UTF-8", "CP1251", Koi8()));
  const std::string out = dir_ / "out";
  std::filesystem::create_directories(out);
  const std::vector<std::vector<std::string>> commands = {{"detect", koi},
                                                          {"detect", "--faithful", koi},
                                                          {"recode", "--auto", moji},
                                                          {"batch", "--auto", "--overwrite", "-d", out, koi, moji}};
  int ranOut = 0;
  for (long kib = 12 * 1024; kib <= 48 * 1024; kib += 512) {
    CliOptions limited;
    limited.memoryLimitKiB = kib;
    for (const std::vector<std::string>& args : commands) {
      const CliRun r = RunCli(args, limited);
      SCOPED_TRACE(args[0] + " " + args[1] + " under " + std::to_string(kib) + " KiB");
      // 127: the loader could not map a library, before the program's first instruction.
      EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 127) << r.status << ": " << r.err;
      if (r.status == 1) {
        EXPECT_TRUE(Has(r.err, "Cannot allocate memory")) << r.err;
        ++ranOut;
      }
    }
  }
  EXPECT_GT(ranOut, 0) << "no limit made the program run out of memory";
}

// Recoding streams: a source larger than the memory the process may have goes through.
TEST_F(CliFaultTest, RecodingMemoryDoesNotGrowWithTheFile) {
  const std::string big = Sparse("big.txt", Koi8(), off_t{256} << 20);
  CliOptions limited;
  limited.memoryLimitKiB = 200 * 1024;
  for (const char* chain : {"kw", "qw wk", "kw wu"}) {
    CliRun r = RunCli({"recode", "-c", chain, "-o", "/dev/null", big}, limited);
    EXPECT_EQ(r.status, 0) << chain << ": " << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
  // A UTF-8 text too: its characters cross into the engine block by block, with a chain given and
  // with the repair a detection finds.
  const std::string text = Sparse("text.txt", Iconv("UTF-8", "CP1251", Koi8()), off_t{256} << 20);
  for (const std::vector<std::string>& how : {std::vector<std::string>{"-c", "kw"}, std::vector<std::string>{"--auto"}}) {
    std::vector<std::string> args = {"recode"};
    args.insert(args.end(), how.begin(), how.end());
    for (const std::string a : {"-o", "/dev/null", text.c_str()}) args.push_back(a);
    CliRun r = RunCli(args, limited);
    EXPECT_EQ(r.status, 0) << how[0] << ": " << r.err;
    EXPECT_TRUE(Has(r.err, "the text is UTF-8")) << r.err;
  }
}

// A FIFO among batch sources is refused at once (it never blocks), counted as left alone, and the run
// goes on.
TEST_F(CliFaultTest, BatchRefusesSourcesThatAreNotRegularFiles) {
  std::filesystem::create_directories(dir_ / "out");
  const std::string fifo = dir_ / "f.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string g = Write("g.txt", Koi8());
  CliRun r = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", fifo, g, "/dev/null"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.err, "veltrix-cli: " + fifo + ": not a regular file")) << r.err;
  EXPECT_TRUE(Has(r.err, "veltrix-cli: /dev/null: not a regular file")) << r.err;
  EXPECT_TRUE(Has(r.err, "converted 1, left alone 2, failed 0")) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/g.txt"), Win1251());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out/f.txt"));
}

// recode reads a FIFO by streaming, as standard input.
TEST_F(CliFaultTest, RecodeReadsAFifo) {
  const std::string fifo = dir_ / "in";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string koi;
  while (koi.size() < 300000) koi += Koi8();
  // Opened without waiting (read and write, as Linux allows for a FIFO); written with a deadline, so
  // that a program that never reads ends the test instead of hanging it.
  const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::thread writer([&] {
    size_t done = 0;
    while (done < koi.size()) {
      const ssize_t n = write(fd, koi.data() + done, koi.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      pollfd p{fd, POLLOUT, 0};
      if (n < 0 && errno != EAGAIN) break;
      if (poll(&p, 1, 30000) != 1) break;
    }
    close(fd);
  });
  CliRun r = RunCli({"recode", "-c", "kw", fifo});
  writer.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Iconv("CP1251", "KOI8-R", koi));
}

// A source that shrinks while it is read ends short, with no signal. The program has read the start
// of the source when it writes into its output, a FIFO that nobody reads yet: the source is cut to
// nothing then, so the rest is read from a file that has shrunk under it.
TEST_F(CliFaultTest, SourceThatShrinksWhileReadGivesNoSignal) {
  std::string koi;
  while (koi.size() < (size_t{3} << 20)) koi += Koi8();
  const std::string src = Write("shrinks.txt", koi);
  const std::string fifo = dir_ / "out";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  CliRun r;
  std::thread run([&] { r = RunCli({"recode", "-c", "kw", "-o", fifo, src}); });
  // The first bytes come once the program has read the start and opened its output; it then waits
  // on the full pipe while the source is cut.
  pollfd p{fd, POLLIN, 0};
  const bool started = poll(&p, 1, 30000) == 1;
  const bool cut = started && truncate(src.c_str(), 0) == 0;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string got;
  char buf[65536];
  for (ssize_t n; started && (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(fd);
  run.join();
  ASSERT_TRUE(started) << r.err;
  ASSERT_TRUE(cut);
  EXPECT_LT(r.status, 128) << "ended by a signal";
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_LE(got.size(), koi.size());
  EXPECT_EQ(got, Iconv("CP1251", "KOI8-R", koi.substr(0, got.size())));
}

// -o to a symbolic link loop is an error; the links stay.
TEST_F(CliFaultTest, OutputToASymlinkLoopIsRefused) {
  const std::string f = Write("koi.txt", Koi8());
  std::filesystem::create_symlink("b", dir_ / "a");
  std::filesystem::create_symlink("a", dir_ / "b");
  CliRun r = RunCli({"recode", "-c", "kw", "-o", dir_ / "a", f});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "veltrix-cli: " + (dir_ / "a") + ": Too many levels of symbolic links\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "a"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "b"));
}

// -c takes filter codes separated by blanks and nothing else, naming what it refuses.
TEST_F(CliFaultTest, ChainsWithOtherSeparatorsOrTooManyCodesAreRefused) {
  const std::string f = Write("koi.txt", Koi8());
  struct Case {
    std::string chain;
    std::string named;
  } const refused[] = {
      {"kw,wk", "\"kw,wk\" is no filter code"},
      {"kwwk", "\"kwwk\" is no filter code"},
      {"kw;rm", "\"kw;rm\" is no filter code"},
      {"kw\twk", "\"kw\\twk\" is no filter code"},
      {"kw wk kw wk kw wk", "at most 5 filters; \"wk\" is one too many"},
      {"wl kw", "nothing can follow \"wl\""},
      {"kw  zz", "\"zz\" is no filter code"},
  };
  for (const Case& c : refused) {
    for (const char* command : {"recode", "batch"}) {
      std::vector<std::string> args = {command, "-c", c.chain};
      if (std::string(command) == "batch") args.insert(args.end(), {"-d", dir_.path()});
      args.push_back(f);
      CliRun r = RunCli(args);
      EXPECT_EQ(r.status, 2) << c.chain;
      EXPECT_TRUE(Has(r.err, c.named)) << r.err;
      EXPECT_TRUE(r.out.empty());
    }
  }
  // Blanks between codes, any number of them, are fine; five codes are a whole chain.
  for (const char* chain : {"kw", " kw  wk kw ", "kw wk kw wk kw"}) {
    CliRun r = RunCli({"recode", "-c", chain, f});
    EXPECT_EQ(r.status, 0) << chain << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
}

}  // namespace
