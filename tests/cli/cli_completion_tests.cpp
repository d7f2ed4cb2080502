// The shell completions: bash loads its script without a word on standard error and completes
// commands, options, encodings, stored scheme names and setting keys; zsh reads its function; and
// both complete in a real interactive shell on a terminal, where a key press never asks, blocks or
// changes the store.
#include <cstdio>
#include <cstdlib>

#include <set>
#include <sstream>

#include "cli_fixture.h"
#include "engine/pages/filters.h"
#include "platform/registry.h"
#include "pty_shell.h"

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

// What one key press of TAB makes of a typed line, in an interactive bash or zsh on a terminal of its
// own. A key binding of the test (Ctrl-X Ctrl-P) writes the line being edited into a file, so the
// result is read from there, not from the screen.
class InteractiveCompletionTest : public CliTest {
 protected:
  struct Shell {
    const char* name;
    std::vector<std::string> argv;
    std::string rc;  // typed as the first command: loads the completion and the test's binding
  };

  // Both shells, each with only what the test loads (no start-up files).
  std::vector<Shell> Shells() {
    const std::string dir = VELTRIX_COMPLETIONS_DIR;
    const std::string line = dir_ / "line", ready = dir_ / "ready";
    std::vector<Shell> shells;
    Shell bash{"bash", {"bash", "--norc", "--noprofile", "-i"}, ""};
    bash.rc = "PS1='$ '; source " + dir + "/veltrix-cli.bash; bind -x '\"\\C-x\\C-p\": printf \"%s\\n\" "
              "\"$READLINE_LINE\" >" + line + "'; echo ok >" + ready + "\n";
    shells.push_back(bash);
    if (system("command -v zsh >/dev/null 2>&1") == 0) {
      Shell zsh{"zsh", {"zsh", "-f", "-i"}, ""};
      zsh.rc = "PROMPT='$ '; fpath=(" + dir + " $fpath); autoload -Uz compinit; compinit -u -d " + (dir_ / "zdump") +
               "; bindkey -e; veltrix_line() { print -r -- \"$BUFFER\" >" + line +
               " }; zle -N veltrix_line; bindkey '^X^P' veltrix_line; echo ok >" + ready + "\n";
      shells.push_back(zsh);
    } else {
      ADD_FAILURE() << "zsh is not installed (scripts/deps.sh installs it)";
    }
    return shells;
  }

  // Starts the shell in the test's folder, with the built program first on PATH.
  std::unique_ptr<PtyShell> Start(const Shell& shell) {
    const std::string cli = VELTRIX_CLI_PATH;
    const std::string bin = cli.substr(0, cli.rfind('/'));
    auto pty = std::make_unique<PtyShell>(
        shell.argv,
        std::vector<std::pair<std::string, std::string>>{{"PATH", bin + ":" + std::getenv("PATH")},
                                                         {"HOME", dir_.path()},
                                                         {"TERM", "xterm"},
                                                         {"LC_ALL", "C.UTF-8"}},
        dir_.path());
    EXPECT_TRUE(pty->started());
    pty->Type(shell.rc);
    const std::string ready = dir_ / "ready";
    EXPECT_TRUE(pty->PumpUntil([&] { return std::filesystem::exists(ready); }, 20000))
        << shell.name << " did not start: " << pty->shown();
    return pty;
  }

  // Types `typed`, TAB, and the binding; returns the line as the shell then holds it, and clears it.
  std::string CompleteLine(PtyShell& pty, const std::string& typed) {
    const std::string line = dir_ / "line";
    std::filesystem::remove(line);
    pty.Type(typed + "\t\x18\x10");
    // A completion that asked on the terminal would take the binding's keys as its answer, and the
    // line would never be written: the deadline ends the case.
    const bool written = pty.PumpUntil([&] {
      const std::string got = ReadFileBytes(line);
      return !got.empty() && got.back() == '\n';
    }, 20000);
    pty.Type("\x15");  // the line is cleared for the next case
    if (!written) return "(no line: the completion did not come back)";
    std::string got = ReadFileBytes(line);
    got.pop_back();
    return got;
  }

  void CheckCompletions(const Shell& shell) {
    auto pty = Start(shell);
    struct Case {
      const char* typed;
      const char* completed;
    } const cases[] = {
        {"veltrix-cli rec", "veltrix-cli recode "},
        {"veltrix-cli -q ba", "veltrix-cli -q batch "},
        {"veltrix-cli recode --aut", "veltrix-cli recode --auto "},
        {"veltrix-cli detect --br", "veltrix-cli detect --brief "},
        {"veltrix-cli batch --ove", "veltrix-cli batch --overwrite "},
        {"veltrix-cli batch -c kw --in-p", "veltrix-cli batch -c kw --in-place "},
        {"veltrix-cli recode --to koi", "veltrix-cli recode --to koi8-r "},
        {"veltrix-cli detect lett", "veltrix-cli detect letter.txt "},
        {"veltrix-cli recode -c kw letter.txt -o lett", "veltrix-cli recode -c kw letter.txt -o letter.txt "},
        {"veltrix-cli batch -c kw -d fix", "veltrix-cli batch -c kw -d fixed/"},
        {"veltrix-cli batch --auto -d fixed lett", "veltrix-cli batch --auto -d fixed letter.txt "},
        {"veltrix-cli recode -s Lett", "veltrix-cli recode -s Letters "},
        {"veltrix-cli schemes rm Lett", "veltrix-cli schemes rm Letters "},
        {"veltrix-cli schemes edit Quoted", "veltrix-cli schemes edit Quoted-printable-\\>Win "},
        {"veltrix-cli settings g", "veltrix-cli settings get "},
        {"veltrix-cli settings get Parameters Langu", "veltrix-cli settings get Parameters Language "},
    };
    for (const Case& c : cases) EXPECT_EQ(CompleteLine(*pty, c.typed), c.completed) << shell.name << ": " << c.typed;
    EXPECT_FALSE(Has(pty->shown(), "[y/N]")) << shell.name;
  }

  void MakeFiles() {
    Write("letter.txt", Koi8());
    std::filesystem::create_directory(dir_ / "fixed");
  }
};

// The store of an older format, holding a scheme of the user's: completion lists it and the defaults
// its replacement would add, and leaves the store exactly as it was.
TEST_F(InteractiveCompletionTest, CompletesOverAnOlderStoreWithoutAskingOrChangingIt) {
  MakeFiles();
  {
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\veltrix.INI\\Parameters", true));
    ASSERT_TRUE(k.WriteDword("Flag", 1));
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Old", true));
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Schemes", true));
    ASSERT_TRUE(k.WriteValue("1700000000", RegType::Binary, std::string("Letters\0kw", 10)));
  }
  CloseRegistry();
  for (const Shell& shell : Shells()) CheckCompletions(shell);
  RegKey k;
  EXPECT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Old", false));
  std::uint32_t flag = 0;
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Parameters", false));
  EXPECT_TRUE(k.ReadDword("Flag", flag));
  EXPECT_EQ(flag, 1u);
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Schemes", false));
  std::string name;
  EXPECT_TRUE(k.EnumValue(0, name));
  EXPECT_FALSE(k.EnumValue(1, name));  // no default was added
}

// On an account that has never run the programs, a key press creates no store.
TEST_F(InteractiveCompletionTest, CompletesOnAFreshAccountWithoutCreatingTheStore) {
  MakeFiles();
  for (const Shell& shell : Shells()) {
    auto pty = Start(shell);
    EXPECT_EQ(CompleteLine(*pty, "veltrix-cli recode -s Koi-\\>W"), "veltrix-cli recode -s Koi-\\>Win ") << shell.name;
    EXPECT_EQ(CompleteLine(*pty, "veltrix-cli settings get Recoding\\ Parameters Prec"),
              "veltrix-cli settings get Recoding\\ Parameters Precision ")
        << shell.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config")) << "the completion created the store's folder";
}

}  // namespace
