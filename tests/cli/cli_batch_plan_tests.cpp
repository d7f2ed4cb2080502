// batch plans every target before it writes any: two sources of one name, a source in the target
// folder, a source given twice, each under --overwrite, --rename and --skip, with one worker and with
// eight. Every file of the tree is checked byte for byte afterwards, sources included.
#include <map>

#include "cli_fixture.h"

namespace {

using Tree = std::map<std::string, std::string>;  // path below the case's folder -> bytes

// Every regular file below `root` (a temporary left behind shows up here too).
Tree ReadTree(const std::string& root) {
  Tree tree;
  // Keys are relative to root, so root/out/t.txt becomes "out/t.txt", the form the expected trees
  // use. Folders are not recorded.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) tree[std::filesystem::relative(e.path(), root).string()] = ReadFileBytes(e.path());
  return tree;
}

// The prefixes used are ASCII, the same bytes in both encodings, so converting Koi(p) must give
// exactly Converted(p). They also tell which source a target was made from.
std::string Koi(const std::string& prefix) { return prefix + Koi8(); }
std::string Converted(const std::string& prefix) { return prefix + Win1251(); }

// One starting tree with what each policy must make of it. The keys of `after` are the options as
// typed, and go to the program unchanged.
struct Case {
  const char* what;
  Tree before;                       // the tree the run starts from
  std::vector<std::string> sources;  // below the case's folder, in the order given
  // Per policy: the tree afterwards and the summary.
  std::map<std::string, std::pair<Tree, std::string>> after;
};

std::vector<Case> Cases() {
  const std::string a = Koi("SOURCE A "), b = Koi("SOURCE B ");
  const std::string ca = Converted("SOURCE A "), cb = Converted("SOURCE B ");
  std::vector<Case> cases;
  // The first source would land on the second, which is itself still to be read, so --overwrite
  // refuses it and converts the second in place. --rename finds t.txt taken and numbers both, in
  // the order given. --skip leaves both, as the target exists.
  cases.push_back({"one name twice, one of them in the target folder",
                   {{"x1/t.txt", a}, {"out/t.txt", b}},
                   {"x1/t.txt", "out/t.txt"},
                   {{"--overwrite", {{{"x1/t.txt", a}, {"out/t.txt", cb}}, "converted 1, left alone 0, failed 1"}},
                    {"--rename",
                     {{{"x1/t.txt", a}, {"out/t.txt", b}, {"out/t (1).txt", ca}, {"out/t (2).txt", cb}},
                      "converted 2, left alone 0, failed 0"}},
                    {"--skip", {{{"x1/t.txt", a}, {"out/t.txt", b}}, "converted 0, left alone 2, failed 0"}}}});
  // The source given first gets the name. The later one fails under --overwrite, since it would
  // destroy a result of the same run, but under --skip it only counts as left alone.
  cases.push_back({"one name twice, neither in the target folder",
                   {{"x1/t.txt", a}, {"x2/t.txt", b}},
                   {"x1/t.txt", "x2/t.txt"},
                   {{"--overwrite", {{{"x1/t.txt", a}, {"x2/t.txt", b}, {"out/t.txt", ca}}, "converted 1, left alone 0, failed 1"}},
                    {"--rename",
                     {{{"x1/t.txt", a}, {"x2/t.txt", b}, {"out/t.txt", ca}, {"out/t (1).txt", cb}},
                      "converted 2, left alone 0, failed 0"}},
                    {"--skip", {{{"x1/t.txt", a}, {"x2/t.txt", b}, {"out/t.txt", ca}}, "converted 1, left alone 1, failed 0"}}}});
  // Here --overwrite may replace the source, because the target belongs to that same file and to
  // no other source.
  cases.push_back({"a source that is its own target, beside another",
                   {{"out/s.txt", a}, {"x2/u.txt", b}},
                   {"out/s.txt", "x2/u.txt"},
                   {{"--overwrite", {{{"out/s.txt", ca}, {"x2/u.txt", b}, {"out/u.txt", cb}}, "converted 2, left alone 0, failed 0"}},
                    {"--rename",
                     {{{"out/s.txt", a}, {"out/s (1).txt", ca}, {"x2/u.txt", b}, {"out/u.txt", cb}},
                      "converted 2, left alone 0, failed 0"}},
                    {"--skip", {{{"out/s.txt", a}, {"x2/u.txt", b}, {"out/u.txt", cb}}, "converted 1, left alone 1, failed 0"}}}});
  // The second mention is left alone under each policy; even --rename makes no "t (1).txt" for it.
  cases.push_back({"one file given twice",
                   {{"x1/t.txt", a}},
                   {"x1/t.txt", "x1/t.txt"},
                   {{"--overwrite", {{{"x1/t.txt", a}, {"out/t.txt", ca}}, "converted 1, left alone 1, failed 0"}},
                    {"--rename", {{{"x1/t.txt", a}, {"out/t.txt", ca}}, "converted 1, left alone 1, failed 0"}},
                    {"--skip", {{{"x1/t.txt", a}, {"out/t.txt", ca}}, "converted 1, left alone 1, failed 0"}}}});
  // --overwrite gives up the older file to the first source only; the second is still refused.
  // --rename counts on from the older file, so the sources get (1) and (2).
  cases.push_back({"one name twice, and an older file of that name in the target folder",
                   {{"x1/t.txt", a}, {"x2/t.txt", b}, {"out/t.txt", "older"}},
                   {"x1/t.txt", "x2/t.txt"},
                   {{"--overwrite", {{{"x1/t.txt", a}, {"x2/t.txt", b}, {"out/t.txt", ca}}, "converted 1, left alone 0, failed 1"}},
                    {"--rename",
                     {{{"x1/t.txt", a}, {"x2/t.txt", b}, {"out/t.txt", "older"}, {"out/t (1).txt", ca}, {"out/t (2).txt", cb}},
                      "converted 2, left alone 0, failed 0"}},
                    {"--skip", {{{"x1/t.txt", a}, {"x2/t.txt", b}, {"out/t.txt", "older"}}, "converted 0, left alone 2, failed 0"}}}});
  // Many pairs at once, for the workers to race on if they could.
  Case many{"twenty pairs of one name each", {}, {}, {}};
  Tree over, renamed, skipped;
  for (int i = 0; i < 20; ++i) {
    const std::string n = "p" + std::to_string(i);
    const std::string pa = Koi(n + " A "), pb = Koi(n + " B ");
    many.before["x1/" + n + ".txt"] = pa;
    many.before["x2/" + n + ".txt"] = pb;
    // The x1 file is listed before its x2 partner, so A has the first claim on the shared name,
    // whichever worker is faster.
    many.sources.push_back("x1/" + n + ".txt");
    many.sources.push_back("x2/" + n + ".txt");
    // What the three policies have in common: both sources unchanged, and the target made from A.
    for (Tree* t : {&over, &renamed, &skipped}) {
      (*t)["x1/" + n + ".txt"] = pa;
      (*t)["x2/" + n + ".txt"] = pb;
      (*t)["out/" + n + ".txt"] = Converted(n + " A ");
    }
    // Only --rename also writes B, under the first free number.
    renamed["out/" + n + " (1).txt"] = Converted(n + " B ");
  }
  // Of 40 sources the 20 A files are always converted; the 20 B files fail, are renamed or are
  // left alone, according to the policy.
  many.after = {{"--overwrite", {over, "converted 20, left alone 0, failed 20"}},
                {"--rename", {renamed, "converted 40, left alone 0, failed 0"}},
                {"--skip", {skipped, "converted 20, left alone 20, failed 0"}}};
  cases.push_back(many);
  return cases;
}

class CliBatchPlanTest : public CliTest {};

TEST_F(CliBatchPlanTest, CollisionsFollowThePolicyWhateverTheWorkers) {
  // The store's first use happens here, ahead of the runs whose messages and files are compared.
  ASSERT_EQ(RunCli({"schemes"}).status, 0);
  int run = 0;
  for (const Case& c : Cases()) {
    for (const auto& [policy, expected] : c.after) {
      for (const char* jobs : {"1", "8"}) {
        // The counter gives each run a fresh folder: 6 cases, 3 policies and 2 worker counts make
        // case0 to case35. Results of one run would otherwise be existing targets for the next.
        const std::string root = dir_ / ("case" + std::to_string(run++));
        for (const auto& [path, bytes] : c.before) {
          // Only folders that hold a file of the starting tree are made, so in some cases the
          // program has to create "out" itself.
          std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
          WriteFileBytes(root + "/" + path, bytes);
        }
        std::vector<std::string> args = {"batch", "-c", "kw", "-d", root + "/out", policy, "-j", jobs};
        // The order matters: it decides which source gets a contested name.
        for (const std::string& s : c.sources) args.push_back(root + "/" + s);
        CliRun r = RunCli(args);
        const std::string label = std::string(c.what) + ", " + policy + ", -j " + jobs;
        EXPECT_TRUE(Has(r.err, "veltrix-cli: " + expected.second + "\n")) << label << "\n" << r.err;
        // Only failures raise the exit status. "converted 0, left alone 2, failed 0" still ends
        // with 0.
        EXPECT_EQ(r.status, Has(expected.second, "failed 0") ? 0 : 1) << label;
        const Tree after = ReadTree(root);
        EXPECT_EQ(after.size(), expected.first.size()) << label;
        for (const auto& [path, bytes] : expected.first) {
          const auto it = after.find(path);
          // This has to be an ASSERT: the next line dereferences the iterator, which must not be
          // done at the end of the map.
          ASSERT_NE(it, after.end()) << label << ": " << path << " missing";
          EXPECT_EQ(it->second, bytes) << label << ": " << path;
        }
        // The other direction: names each file that should not be there, where the size check
        // gives only a number.
        for (const auto& [path, bytes] : after) EXPECT_TRUE(expected.first.count(path)) << label << ": " << path;
      }
    }
  }
}

// What a refusal says names both sources, so that the user sees which one stood in the way.
TEST_F(CliBatchPlanTest, ARefusalNamesBothSources) {
  std::filesystem::create_directories(dir_ / "a");
  std::filesystem::create_directories(dir_ / "b");
  // Both files have the same bytes, so the refusal rests on the shared target name and not on a
  // difference in content.
  const std::string a = Write("a/t.txt", Koi8()), b = Write("b/t.txt", Koi8());
  CliRun r = RunCli({"batch", "-c", "kw", "--overwrite", "-d", dir_ / "out", a, b});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "veltrix-cli: " + b + ": will not overwrite " + (dir_ / "out/t.txt") + ", the target of " + a +
                             " as well; not converted")) << r.err;
}

// -d makes the folder when it is missing, with the folders above it; a file in its way is an error.
TEST_F(CliBatchPlanTest, TheTargetFolderIsMadeWhenMissing) {
  const std::string koi = Write("koi.txt", Koi8());
  // Two levels are missing, and the trailing slash must not change where the file goes.
  CliRun r = RunCli({"batch", "-c", "kw", "-d", dir_ / "fixed/deeper/", koi});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "fixed/deeper/koi.txt"), Win1251());
  // "plain" is a regular file, so no folder can be made below it.
  const std::string plain = Write("plain", "a file");
  CliRun blocked = RunCli({"batch", "-c", "kw", "-d", plain + "/sub", koi});
  EXPECT_EQ(blocked.status, 1);
  // The whole of standard error is compared: the run ends with this one message and prints no
  // summary.
  EXPECT_EQ(blocked.err, "veltrix-cli: " + plain + "/sub: Not a directory\n");
}

}  // namespace
