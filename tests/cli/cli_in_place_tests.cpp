// batch --in-place[=SUFFIX]: each file replaced by its result where it is, durably, the original
// kept under SUFFIX when one is given; a failed write leaves the original and makes no backup. And
// --auto --to ENC, which writes correct files in ENC as recode does.
#include <sys/stat.h>

#include "cli_fixture.h"

namespace {

class CliInPlaceTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(RunCli({"schemes"}).status, 0);  // the store's first use, outside any file size limit
  }
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CliInPlaceTest, WithoutABackup) {
  std::filesystem::create_directories(dir_ / "in");
  const std::string a = Write("in/a.txt", Koi8()), b = Write("in/b.txt", Koi8());
  ASSERT_EQ(chmod(b.c_str(), 0640), 0);
  CliRun r = RunCli({"batch", "-c", "kw", "--in-place", a, b});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "converted 2, left alone 0, failed 0")) << r.err;
  EXPECT_EQ(ReadFileBytes(a), Win1251());
  EXPECT_EQ(ReadFileBytes(b), Win1251());
  struct stat st;
  ASSERT_EQ(stat(b.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
  EXPECT_EQ(Names(dir_ / "in"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(CliInPlaceTest, WithABackup) {
  std::filesystem::create_directories(dir_ / "in");
  std::filesystem::create_directories(dir_ / "in/old");
  const std::string a = Write("in/a.txt", Koi8());
  Write("in/a.txt.bak", "an older backup, replaced");
  CliRun r = RunCli({"batch", "-c", "kw", "--in-place=.bak", a});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(a), Win1251());
  EXPECT_EQ(ReadFileBytes(a + ".bak"), Koi8());
  // "*" stands for the file's name, in the file's folder (as sed -i takes it): here a folder of backups.
  const std::string b = Write("in/b.txt", Koi8());
  CliRun star = RunCli({"batch", "-c", "kw", "-iold/*.orig", b});
  EXPECT_EQ(star.status, 0) << star.err;
  EXPECT_EQ(ReadFileBytes(b), Win1251());
  EXPECT_EQ(ReadFileBytes(dir_ / "in/old/b.txt.orig"), Koi8());
  EXPECT_EQ(Names(dir_ / "in"), (std::vector<std::string>{"a.txt", "a.txt.bak", "b.txt", "old"}));
  // Options that go with a target folder do not go with --in-place.
  EXPECT_EQ(RunCli({"batch", "-c", "kw", "--in-place", "-d", dir_ / "in", a}).status, 2);
  EXPECT_EQ(RunCli({"batch", "-c", "kw", "--in-place", "--overwrite", a}).status, 2);
}

// A write that fails half-way (a file size limit) leaves the original byte for byte, makes no backup
// and leaves no temporary file; the other files are still done.
TEST_F(CliInPlaceTest, AFailedWriteLeavesTheOriginal) {
  std::filesystem::create_directories(dir_ / "in");
  std::string big;
  while (big.size() < 200000) big += Koi8();
  const std::string large = Write("in/large.txt", big), small = Write("in/small.txt", Koi8());
  CliOptions limited;
  limited.fileSizeLimitBlocks = 128;  // 64 KiB
  for (const char* option : {"--in-place", "--in-place=.bak"}) {
    CliRun r = RunCli({"batch", "-c", "kw", option, large, small}, limited);
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_TRUE(Has(r.err, "veltrix-cli: " + large + ": File too large\n")) << r.err;
    EXPECT_EQ(ReadFileBytes(large), big) << option;
    EXPECT_EQ(ReadFileBytes(small), Win1251()) << option;
    const bool backup = std::string(option).find('=') != std::string::npos;
    if (backup) {
      EXPECT_EQ(ReadFileBytes(small + ".bak"), Koi8());
    }
    Write("in/small.txt", Koi8());
    std::vector<std::string> names = {"large.txt", "small.txt"};
    if (backup) names.push_back("small.txt.bak");  // the file done has its backup, the one failed none
    EXPECT_EQ(Names(dir_ / "in"), names) << option;
  }
}

// --auto --to ENC: garbled files repaired into ENC, correct ones written in ENC with their characters
// unchanged, as recode --auto --to writes them; into a target folder every one of them is there.
TEST_F(CliInPlaceTest, AutoToConvertsCorrectFilesToo) {
  std::filesystem::create_directories(dir_ / "mixed");
  struct File {
    std::string name, bytes;
  } const files[] = {{"koi.txt", Koi8()},
                     {"ru-1251.txt", Win1251()},
                     {"ru-utf8.txt", kRussian},
                     {"ascii.txt", "Plain ASCII, the same in every encoding.\n"}};
  std::vector<std::string> paths;
  for (const File& f : files) paths.push_back(Write("mixed/" + f.name, f.bytes));
  std::vector<std::string> args = {"batch", "--auto", "--to", "utf-8", "-d", dir_ / "fixed/"};
  args.insert(args.end(), paths.begin(), paths.end());
  CliRun r = RunCli(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "converted 4, left alone 0, failed 0")) << r.err;
  for (const File& f : files) {
    const std::string expected = f.name == "ascii.txt" ? f.bytes : kRussian;
    EXPECT_EQ(ReadFileBytes(dir_ / ("fixed/" + f.name)), expected) << f.name;
    // recode writes the same.
    CliRun rec = RunCli({"recode", "--auto", "--to", "utf-8", dir_ / ("mixed/" + f.name)});
    EXPECT_EQ(rec.out, expected) << f.name << rec.err;
  }
  // In place: every file ends in UTF-8; what already is stays as it was.
  args = {"batch", "--auto", "--to", "utf-8", "--in-place"};
  args.insert(args.end(), paths.begin(), paths.end());
  CliRun in = RunCli(args);
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_TRUE(Has(in.err, "converted 2, left alone 2, failed 0")) << in.err;
  for (const File& f : files)
    EXPECT_EQ(ReadFileBytes(dir_ / ("mixed/" + f.name)), f.name == "ascii.txt" ? f.bytes : kRussian) << f.name;
}

}  // namespace
