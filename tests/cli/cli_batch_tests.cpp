// batch --auto: each file detected and repaired on its own; whatever needs no repair, or has none, is
// left alone byte for byte and reported; a summary and the exit status say how the run went.
#include <sys/stat.h>

#include "cli_fixture.h"

namespace {

struct Stamp {
  std::string bytes;
  timespec mtime{};
};

Stamp StampOf(const std::string& path) {
  Stamp s;
  s.bytes = ReadFileBytes(path);
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  s.mtime = st.st_mtim;
  return s;
}

bool SameStamp(const Stamp& a, const Stamp& b) {
  return a.bytes == b.bytes && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

class CliBatchAutoTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::filesystem::create_directories(dir_ / "src");
    ASSERT_EQ(RunCli({"schemes"}).status, 0);  // the store's first use, outside any file size limit
  }
  // Garbled files and what each must become (as the --to the test asks for: the setting's default).
  struct Garbled {
    std::string name, bytes, repaired;
  };
  std::vector<Garbled> GarbledFiles() {
    return {{"koi.txt", Koi8(), Win1251()},
            {"iso.txt", Iconv("ISO-8859-5", "UTF-8", kRussian), Win1251()},
            {"koi-as-1251-in-utf8.txt", Iconv("UTF-8", "CP1251", Koi8()), kRussian}};
  }
  // Files that must be left alone: correct Russian, other languages, ASCII, a text with no repair.
  std::vector<std::pair<std::string, std::string>> UntouchedFiles() {
    return {{"ru-1251.txt", Win1251()},
            {"ru-utf8.txt", kRussian},
            {"en.txt", "An ordinary English sentence, correct as it stands.\n"},
            {"de-utf8.txt", "Die Frage war, ob es wahre Atheisten gäbe und warum die Menschen über Gott streiten.\n"},
            {"noise.txt", Noise()}};
  }
};

TEST_F(CliBatchAutoTest, RepairsTheGarbledAndLeavesTheRestAlone) {
  std::vector<std::string> args = {"batch", "--auto", "--overwrite", "-d", dir_ / "src"};
  for (const Garbled& g : GarbledFiles()) args.push_back(Write("src/" + g.name, g.bytes));
  std::vector<std::pair<std::string, Stamp>> untouched;
  for (const auto& [name, bytes] : UntouchedFiles()) {
    args.push_back(Write("src/" + name, bytes));
    untouched.emplace_back(args.back(), StampOf(args.back()));
  }
  // Into the folder the files are in: a repair replaces its source, nothing else is written.
  CliRun r = RunCli(args);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const Garbled& g : GarbledFiles()) EXPECT_EQ(ReadFileBytes(dir_ / ("src/" + g.name)), g.repaired) << g.name;
  size_t previous = 0;
  for (const auto& [path, stamp] : untouched) {
    EXPECT_TRUE(SameStamp(StampOf(path), stamp)) << path;
    // Reported, in the order the files were given, whichever worker took them.
    const size_t at = r.err.find("veltrix-cli: " + path + ": ");
    EXPECT_NE(at, std::string::npos) << path << "\n" << r.err;
    EXPECT_GE(at, previous) << path;
    previous = at;
  }
  EXPECT_TRUE(Has(r.err, "veltrix-cli: converted 3, left alone 5, failed 0\n")) << r.err;
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "src")) entries += e.is_regular_file();
  EXPECT_EQ(entries, GarbledFiles().size() + UntouchedFiles().size());  // no temporary left

  // -q keeps the summary and drops the notes.
  CliRun q = RunCli({"batch", "-q", "--auto", "-d", dir_ / "src", untouched[0].first});
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.err, "veltrix-cli: converted 0, left alone 1, failed 0\n");
}

// A target that cannot be written keeps its old contents; the other files are still done.
TEST_F(CliBatchAutoTest, AFailedWriteLeavesTheOldTargetAndTheRunGoesOn) {
  std::filesystem::create_directories(dir_ / "out");
  std::string big;
  while (big.size() < 200000) big += Koi8();
  const std::string bigSrc = Write("src/big.txt", big);
  const std::string small = Write("src/small.txt", Koi8());
  const std::string old = "the old target, which must survive\n";
  Write("out/big.txt", old);
  CliOptions limited;
  limited.fileSizeLimitBlocks = 128;  // 64 KiB
  CliRun r = RunCli({"batch", "--auto", "--overwrite", "-d", dir_ / "out", bigSrc, small}, limited);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "veltrix-cli: " + (dir_ / "out/big.txt") + ": File too large\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "veltrix-cli: converted 1, left alone 0, failed 1\n")) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/big.txt"), old);
  EXPECT_EQ(ReadFileBytes(dir_ / "out/small.txt"), Win1251());
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "out")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2u);
}

// --to applies to batch as to recode; the names and the handling of existing targets stay.
TEST_F(CliBatchAutoTest, WritesTheEncodingAskedFor) {
  std::filesystem::create_directories(dir_ / "out");
  const std::string koi = Write("src/koi.txt", Koi8());
  CliRun r = RunCli({"batch", "--auto", "--to", "UTF-8", "-d", dir_ / "out", koi});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/koi.txt"), kRussian);
  CliRun again = RunCli({"batch", "-c", "kw", "--rename", "-d", dir_ / "out", koi});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/koi (1).txt"), Win1251());
  EXPECT_TRUE(Has(again.err, "converted 1, left alone 0, failed 0")) << again.err;
}

// -j N limits the cores a batch takes; the files written and the messages are the same for any N.
TEST_F(CliBatchAutoTest, JobsLimitKeepsTheResults) {
  std::vector<std::string> sources;
  for (const Garbled& g : GarbledFiles()) sources.push_back(Write("src/" + g.name, g.bytes));
  for (const auto& [name, bytes] : UntouchedFiles()) sources.push_back(Write("src/" + name, bytes));
  std::string firstErr;
  for (const char* jobs : {"", "1", "2", "64"}) {
    const std::string out = dir_ / (std::string("out") + jobs);
    std::filesystem::create_directories(out);
    std::vector<std::string> args = {"batch", "--auto", "-d", out};
    if (*jobs) args.insert(args.end(), {"-j", jobs});
    args.insert(args.end(), sources.begin(), sources.end());
    CliRun r = RunCli(args);
    EXPECT_EQ(r.status, 0) << jobs << r.err;
    std::string err = r.err;
    for (size_t at; (at = err.find(out)) != std::string::npos;) err.replace(at, out.size(), "OUT");
    if (firstErr.empty()) firstErr = err;
    EXPECT_EQ(err, firstErr) << "-j " << jobs;
    for (const Garbled& g : GarbledFiles()) EXPECT_EQ(ReadFileBytes(out + "/" + g.name), g.repaired) << jobs << g.name;
    for (const auto& [name, bytes] : UntouchedFiles()) EXPECT_FALSE(std::filesystem::exists(out + "/" + name)) << name;
  }
  EXPECT_TRUE(Has(firstErr, "converted 3, left alone 5, failed 0")) << firstErr;
  for (const char* bad : {"0", "x", "-3"}) EXPECT_EQ(RunCli({"batch", "--auto", "-j", bad, "-d", dir_ / "out", sources[0]}).status, 2) << bad;
}

}  // namespace
