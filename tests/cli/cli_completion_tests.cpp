// The shell completions: bash loads its script without a word on standard error and completes
// commands, options, encodings, stored scheme names and setting keys; zsh reads its function.
#include <cstdio>
#include <cstdlib>

#include <set>
#include <sstream>

#include "cli_fixture.h"
#include "engine/filters.h"

#ifndef VELTRIX_COMPLETIONS_DIR
#error "VELTRIX_COMPLETIONS_DIR must name desktop/completions"
#endif

namespace {

struct ShellRun {
  int status = -1;
  std::string out;
};

// Runs `script` in a shell without start-up files; standard error is kept apart in `errFile`.
ShellRun Shell(const std::string& shell, const std::string& script, const std::string& errFile) {
  const std::string cmd = shell + " -c '" + script + "' 2>'" + errFile + "'";
  ShellRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int rc = pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

class CliCompletionTest : public CliTest {
 protected:
  // The words of a command line being completed (the last one is the word under the cursor); prints
  // COMPREPLY one per line.
  std::vector<std::string> Complete(const std::vector<std::string>& words) {
    std::string array = std::string("\"") + VELTRIX_CLI_PATH + "\"";
    for (const std::string& w : words) array += " \"" + w + "\"";
    const std::string script = "source " + std::string(VELTRIX_COMPLETIONS_DIR) + "/veltrix-cli.bash && COMP_WORDS=(" +
                               array + ") && COMP_CWORD=" + std::to_string(words.size()) +
                               "; _veltrix_cli; printf \"%s\\n\" \"${COMPREPLY[@]}\"";
    ShellRun r = Shell("bash --norc --noprofile", script, dir_ / "bash.err");
    EXPECT_EQ(r.status, 0) << script;
    EXPECT_EQ(ReadFileBytes(dir_ / "bash.err"), "");
    auto lines = Lines(r.out);
    lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    return lines;
  }
  static bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST_F(CliCompletionTest, BashLoadsTheScriptWithoutError) {
  ShellRun r = Shell("bash --norc --noprofile",
                     "set -e; source " + std::string(VELTRIX_COMPLETIONS_DIR) + "/veltrix-cli.bash; complete -p veltrix-cli",
                     dir_ / "bash.err");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "complete -o filenames -F _veltrix_cli veltrix-cli\n");
  EXPECT_EQ(ReadFileBytes(dir_ / "bash.err"), "");
}

TEST_F(CliCompletionTest, BashCompletesCommandsOptionsEncodingsAndNames) {
  ASSERT_EQ(RunCli({"schemes", "add", "Моя схема", "wk ka"}).status, 0);
  EXPECT_EQ(Complete({"rec"}), std::vector<std::string>{"recode"});
  EXPECT_EQ(Complete({"-q", "ba"}), std::vector<std::string>{"batch"});
  const auto recodeOptions = Complete({"recode", "--"});
  for (const char* o : {"--auto", "--to", "--output", "--quiet", "--scheme"}) EXPECT_TRUE(Contains(recodeOptions, o)) << o;
  EXPECT_FALSE(Contains(recodeOptions, "--rename"));
  EXPECT_TRUE(Contains(Complete({"detect", "--b"}), "--brief"));
  EXPECT_EQ(Complete({"recode", "--to", "koi"}), std::vector<std::string>{"koi8-r"});
  EXPECT_EQ(Complete({"batch", "--to", "cp"}), (std::vector<std::string>{"cp1251", "cp1252", "cp866"}));
  // Stored schemes, asked of the program: the defaults and one of the user's own.
  const auto koi = Complete({"recode", "-s", "Koi-"});
  EXPECT_TRUE(Contains(koi, "Koi->Win")) << koi.size();
  EXPECT_TRUE(Contains(koi, "Koi->Latinica"));
  EXPECT_EQ(Complete({"schemes", "rm", "Моя"}), std::vector<std::string>{"Моя схема"});
  EXPECT_EQ(Complete({"settings", "get", "Recoding Parameters", "Pre"}), std::vector<std::string>{"Precision"});
}

// -c offers every filter a user may pick, no more, in bash and zsh alike; bash completes the code
// under the cursor after those already typed.
TEST_F(CliCompletionTest, VariantsCompleteEveryFilterCode) {
  std::set<std::string> engine;
  for (int id : UserFilterIds()) engine.insert(FilterCode(id));
  const auto all = Complete({"recode", "-c", ""});
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), engine);
  EXPECT_EQ(all.size(), engine.size());
  EXPECT_EQ(Complete({"batch", "--variant", "u"}), std::vector<std::string>{"uw"});
  EXPECT_EQ(Complete({"recode", "-c", "kw wl r"}), (std::vector<std::string>{"kw wl rd", "kw wl rs", "kw wl rc", "kw wl rx"}));
  const std::string zsh = ReadFileBytes(std::string(VELTRIX_COMPLETIONS_DIR) + "/_veltrix-cli");
  const size_t at = zsh.find("  codes=(");
  ASSERT_NE(at, std::string::npos);
  std::istringstream words(zsh.substr(at + 9, zsh.find(')', at) - at - 9));
  std::set<std::string> zshCodes;
  for (std::string w; words >> w;) zshCodes.insert(w);
  EXPECT_EQ(zshCodes, engine);
}

TEST_F(CliCompletionTest, ZshReadsItsFunction) {
  if (system("command -v zsh >/dev/null 2>&1") != 0) GTEST_SKIP() << "zsh is not installed";
  const std::string dir = VELTRIX_COMPLETIONS_DIR;
  ShellRun syntax = Shell("zsh -f", "zsh -n " + dir + "/_veltrix-cli && echo ok", dir_ / "zsh.err");
  EXPECT_EQ(syntax.out, "ok\n");
  ShellRun r = Shell("zsh -f",
                     "fpath=(" + dir + " $fpath); autoload -Uz compinit; compinit -u -d " + (dir_ / "zcompdump") +
                         "; print -r -- ${_comps[veltrix-cli]}",
                     dir_ / "zsh.err");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "_veltrix-cli\n");
  EXPECT_EQ(ReadFileBytes(dir_ / "zsh.err"), "");
}

}  // namespace
