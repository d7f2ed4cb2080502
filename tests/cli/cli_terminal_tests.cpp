// veltrix-cli as a citizen of the terminal: numbers and messages under a Russian locale, output
// targets that are not regular files, quiet notes, the one-line answer for scripts.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "cli_fixture.h"

namespace {

// A Russian UTF-8 locale: the system's, or one made by localedef into a folder of its own (LOCPATH).
// Empty when neither can be had.
const std::vector<std::pair<std::string, std::string>>& RussianLocale() {
  // The lambda runs on the first call and its result, even an empty one, is kept for the life of
  // the process, so the costly locale search happens once however many tests ask for it.
  static std::vector<std::pair<std::string, std::string>> env = [] {
    std::vector<std::pair<std::string, std::string>> e;
    // The -i flag and the optional hyphen let both common spellings match, ru_RU.utf8 and
    // ru_RU.UTF-8, while -x demands the whole line. The shell returns grep's status, so 0 means
    // found.
    if (system("locale -a 2>/dev/null | grep -qix 'ru_RU.utf-\\?8'") == 0) {
      e = {{"LC_ALL", "ru_RU.UTF-8"}};
      return e;
    }
    // Static because the returned LOCPATH goes on naming this folder after the lambda has ended. A
    // plain local would be destroyed on return, before the first run could use the locale.
    static TempDir folder;
    const std::string made = folder / "ru_RU.UTF-8";
    const std::string cmd = "localedef -i ru_RU -f UTF-8 '" + made + "' >/dev/null 2>&1";
    // localedef may exit with a non-zero status for mere warnings although it wrote the locale, so
    // a compiled LC_CTYPE counts as success too.
    if (system(cmd.c_str()) == 0 || std::filesystem::exists(made + "/LC_CTYPE"))
      e = {{"LOCPATH", folder.path()}, {"LC_ALL", "ru_RU.UTF-8"}};
    return e;
  }();
  return env;
}

// When no Russian locale could be had, this adds no variables and the run would follow the
// surrounding locale, so a test has to check RussianLocale() for emptiness first.
CliOptions InRussian(std::string input = {}) {
  CliOptions o;
  o.env = RussianLocale();
  o.input = std::move(input);
  return o;
}

// Returns an empty string on success and an explanation otherwise, so that comparing with ""
// prints Python's own traceback on failure. The script travels inside single quotes for the shell
// and must therefore hold none itself.
std::string RunPython(const std::string& script, const std::string& file) {
  const std::string cmd = "python3 -c '" + script + "' '" + file + "' 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "popen failed";
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // pclose waits for the child and gives its status. Output from a script that succeeded is
  // dropped; a failure without output still yields a non-empty text, or it would pass for success.
  const int rc = pclose(p);
  return rc == 0 ? "" : out.empty() ? "python3 failed" : out;
}

class CliTerminalTest : public CliTest {};

TEST_F(CliTerminalTest, NumbersDoNotFollowTheLocale) {
  if (RussianLocale().empty()) GTEST_SKIP() << "no Russian locale and no localedef";
  const std::string f = Write("koi.txt", Koi8());
  // The locale is in force: the C library's own reason comes in Russian.
  CliRun missing = RunCli({"detect", dir_ / "missing.txt"}, InRussian());
  // An ASSERT, because the checks below mean something only while the locale is in force: under a
  // fallback to C, numbers would have a decimal point anyway.
  ASSERT_EQ(missing.err, "veltrix-cli: " + (dir_ / "missing.txt") + ": Нет такого файла или каталога\n");

  CliRun json = RunCli({"detect", "--json", f}, InRussian());
  ASSERT_EQ(json.status, 0) << json.err;
  // RunPython passes a path as the script's first argument, so the output goes through a file.
  const std::string file = Write("ru.json", json.out);
  // A decimal comma such as 0,5 would make the JSON unreadable or turn the number into something
  // else. Asking for at least one float in "ngram" proves that a fraction was really printed.
  EXPECT_EQ(RunPython("import json,sys; d=json.load(open(sys.argv[1])); v=d[\"variants\"]; "
                      "assert v and v[0][\"variant\"]==\"kw\"; "
                      "assert all(isinstance(x[\"score\"],(int,float)) for x in v); "
                      "assert any(isinstance(x[\"smart\"][\"ngram\"],float) for x in v)",
                      file),
            "")
      << json.out.substr(0, 400);

  CliRun lines = RunCli({"detect", f}, InRussian());
  ASSERT_EQ(lines.status, 0) << lines.err;
  for (const std::string& line : Lines(lines.out)) {
    // Finds the second tab, after which the score column starts. In "kw\tKoi->Win\t12.5\t..." the
    // tabs stand at 2 and 11, so a is 11, and the score runs from 12 up to the tab at 16: 16 - 11
    // - 1 = 4 characters.
    const size_t a = line.find('\t', line.find('\t') + 1);
    const std::string score = line.substr(a + 1, line.find('\t', a + 1) - a - 1);
    EXPECT_NE(score.find('.'), std::string::npos) << line;
    EXPECT_EQ(score.find(','), std::string::npos) << line;
  }
}

// The language is the locale's: LC_ALL, then LC_MESSAGES, then LANG; Russian for ru*, English
// otherwise, whatever the desktop program's "Language" says; one language per message.
TEST_F(CliTerminalTest, MessagesFollowTheLocale) {
  // The stored value has to contradict the rows that expect English, or they would not show that
  // the setting is ignored.
  ASSERT_EQ(RunCli({"settings", "set", "Parameters", "Language", "0"}).status, 0);  // Russian window
  const std::string empty = Write("empty.txt", "");
  const std::string noise = Noise();
  const std::string hopeless = Write("noise.txt", noise);
  // An empty variable counts as not set, so the search moves on to the next one. A set one ends it
  // even when it is not Russian: LC_MESSAGES=de_DE.UTF-8 gives English although LANG is Russian.
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    bool russian;
  } const cases[] = {
      {{{"LC_ALL", "C.UTF-8"}}, false},
      {{{"LC_ALL", "ru_RU.UTF-8"}}, true},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}}, true},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ru_RU.UTF-8"}}, true},
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, false},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, false},
  };
  for (const Case& c : cases) {
    CliOptions o;
    o.env = c.env;
    const std::string who = c.env.back().first + "=" + c.env.back().second;
    // The environment here comes without LOCPATH, and the test is not skipped on a system that
    // lacks the locale: the Russian reason is expected from the variables' values alone.
    CliRun folder = RunCli({"recode", "-c", "kw", dir_.path()}, o);
    EXPECT_EQ(folder.err, "veltrix-cli: " + dir_.path() + (c.russian ? ": Это каталог\n" : ": Is a directory\n")) << who;
    CliRun none = RunCli({"recode", "--auto", hopeless}, o);
    EXPECT_EQ(none.err, "veltrix-cli: " + hopeless + ": " +
                            (c.russian ? "К сожалению, этот файл не может быть автоматически перекодирован"
                                       : "This text can not be auto-recoding") + "\n")
        << who;
    // Two selectors at once break the "exactly one" rule, which is a usage error and so exits with
    // 2.
    CliRun usage = RunCli({"recode", "-c", "kw", "-s", "x", empty}, o);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, c.russian ? "veltrix-cli: recode нужен ровно один из параметров -c ВАРИАНТ, -s НАЗВАНИЕ и "
                                     "--auto\nПодробнее: «veltrix-cli recode --help».\n"
                                   : "veltrix-cli: recode needs exactly one of -c VARIANT, -s NAME and --auto\n"
                                     "Try 'veltrix-cli recode --help' for more information.\n")
        << who;
    CliRun help = RunCli({"recode", "--help"}, o);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(help.out.rfind(c.russian ? "Использование: veltrix-cli recode" : "Usage: veltrix-cli recode", 0), 0u)
        << who;
    EXPECT_TRUE(Has(help.out, c.russian ? "--to КОДИРОВКА" : "--to ENC")) << who;
    CliRun scheme = RunCli({"recode", "-s", "Nope", empty}, o);
    EXPECT_EQ(scheme.err, c.russian ? "veltrix-cli: схемы «Nope» нет (см. «veltrix-cli schemes»)\n"
                                    : "veltrix-cli: there is no scheme \"Nope\" (see 'veltrix-cli schemes')\n")
        << who;
  }
}

// Under a KOI8-R locale, which has no « », messages show plain quotes for them (never "??"), and the
// help's dashes and quotes come out readable.
TEST_F(CliTerminalTest, QuotesTheTerminalLacksArePlain) {
  static TempDir folder;
  const std::string made = folder / "ru_RU.KOI8-R";
  const std::string cmd = "localedef -i ru_RU -f KOI8-R '" + made + "' >/dev/null 2>&1";
  if (system(cmd.c_str()) != 0 && !std::filesystem::exists(made + "/LC_CTYPE")) GTEST_SKIP() << "no localedef";
  CliOptions o;
  o.env = {{"LOCPATH", folder.path()}, {"LC_ALL", "ru_RU.KOI8-R"}};
  const std::string empty = Write("empty.txt", "");
  CliRun r = RunCli({"recode", "-s", "Nope", empty}, o);
  EXPECT_EQ(r.err, Iconv("KOI8-R", "UTF-8", "veltrix-cli: схемы \"Nope\" нет (см. \"veltrix-cli schemes\")\n"));
  CliRun help = RunCli({"--help"}, o);
  EXPECT_FALSE(Has(help.out, "?")) << help.out;
  EXPECT_TRUE(Has(help.out, Iconv("KOI8-R", "UTF-8", "ФАЙЛ \"-\" или отсутствие ФАЙЛА - стандартный ввод.")));
}

// A repair shown on a terminal is written in the terminal's encoding; written to a pipe or a file it
// follows --to or the setting "Output encoding" (0: as the source).
TEST_F(CliTerminalTest, RepairOnATerminalIsInTheTerminalsEncoding) {
  const std::string koi = Write("koi.txt", Koi8()), win = Write("win.txt", Win1251());
  CliOptions onTerminal;
  onTerminal.outputOnTerminal = true;
  struct Case {
    std::vector<std::string> args;
    std::string terminal;  // shown on a UTF-8 terminal
    std::string piped;     // written to a pipe
  } const cases[] = {
      {{"recode", "--auto", koi}, kRussian, Win1251()},
      {{"recode", "--auto", win}, kRussian, Win1251()},  // correct as it is
      {{"recode", "-c", "kw", koi}, kRussian, Win1251()},
      {{"recode", "-c", "kw", "--to", "koi8-r", koi}, Koi8(), Koi8()},
  };
  for (const Case& c : cases) {
    CliRun shown = RunCli(c.args, onTerminal);
    EXPECT_EQ(shown.status, 0) << c.args[1] << shown.err;
    EXPECT_EQ(shown.terminal, c.terminal) << c.args[1] << " " << c.args.back();
    EXPECT_TRUE(shown.out.empty());
    CliRun piped = RunCli(c.args);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, c.piped) << c.args[1] << " " << c.args.back();
  }
  // A file is written as the setting says, whatever the terminal.
  const std::string out = dir_ / "out.txt";
  ASSERT_EQ(RunCli({"recode", "--auto", "-o", out, koi}, onTerminal).status, 0);
  EXPECT_EQ(ReadFileBytes(out), Win1251());
  ASSERT_EQ(RunCli({"settings", "set", "Parameters", "Output encoding", "1"}).status, 0);
  EXPECT_EQ(RunCli({"recode", "--auto", koi}).out, kRussian);

  // A KOI8-R terminal gets KOI8-R.
  static TempDir folder;
  const std::string made = folder / "ru_RU.KOI8-R";
  const std::string cmd = "localedef -i ru_RU -f KOI8-R '" + made + "' >/dev/null 2>&1";
  if (system(cmd.c_str()) != 0 && !std::filesystem::exists(made + "/LC_CTYPE")) return;
  onTerminal.env = {{"LOCPATH", folder.path()}, {"LC_ALL", "ru_RU.KOI8-R"}};
  CliRun koiTerminal = RunCli({"recode", "--auto", win}, onTerminal);
  EXPECT_EQ(koiTerminal.status, 0) << koiTerminal.err;
  EXPECT_EQ(koiTerminal.terminal, Koi8());
}

TEST_F(CliTerminalTest, OutputsThatAreNotRegularFilesAreWrittenAsTheyAre) {
  const std::string f = Write("koi.txt", Koi8());
  CliOptions here;
  // Run inside the test's own folder, so that a "-" mistaken for a file name would create a file
  // there, where the check after the loop finds it.
  here.workingDir = dir_.path();
  for (const char* target : {"-", "/dev/stdout"}) {
    CliRun r = RunCli({"recode", "-c", "kw", "-o", target, f}, here);
    EXPECT_EQ(r.status, 0) << target << r.err;
    EXPECT_EQ(r.out, Win1251()) << target;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "-"));
  CliRun null = RunCli({"recode", "--auto", "-o", "/dev/null", f});
  EXPECT_EQ(null.status, 0) << null.err;
  EXPECT_TRUE(null.out.empty());

  // A FIFO is written into, not replaced by a regular file.
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading first without waiting, so that nothing here can hang if the program fails.
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::string got;
  // RunCli below blocks until the program ends, so the FIFO is drained from a second thread. If no
  // data comes within 30 seconds the thread gives up, "got" stays empty and the comparison fails
  // instead of hanging.
  std::thread reader([&] {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 30000) != 1) return;
    // Back to blocking reads: otherwise a pause between two writes would return EAGAIN and end the
    // loop early. Now it ends at 0, when the writer has closed its end.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  });
  CliRun r = RunCli({"recode", "-c", "kw", "-o", fifo, f});
  // The join must come before "got" is read and before fd is closed, as the thread uses both.
  reader.join();
  close(fd);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(got, Win1251());
  struct stat st;
  // lstat looks at the name itself, so a link put in the FIFO's place would not pass for it.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// -q silences notes, before the command or after it, and never an error.
TEST_F(CliTerminalTest, QuietSilencesNotesOnly) {
  // KOI8-R bytes read as Windows-1251 and saved as UTF-8: a text whose repair comes with a note
  // about UTF-8, which gives -q something to silence.
  const std::string garbled = Iconv("UTF-8", "CP1251", Koi8());
  const std::string win = Write("win.txt", Win1251());
  for (auto args : std::vector<std::vector<std::string>>{{"recode", "-c", "kw", "-"}, {"recode", "--auto", "-"}}) {
    CliRun loud = RunCli(args, WithInput(garbled));
    EXPECT_TRUE(Has(loud.err, "UTF-8")) << loud.err;
    std::vector<std::string> quiet = args, early = args;
    // The option goes in right after the command, giving "recode -q -c kw -", while the next line
    // puts the long form in front of it: "--quiet recode -c kw -".
    quiet.insert(quiet.begin() + 1, "-q");
    early.insert(early.begin(), "--quiet");
    for (const auto& a : {quiet, early}) {
      CliRun r = RunCli(a, WithInput(garbled));
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, kRussian);
      EXPECT_TRUE(r.err.empty()) << r.err;
    }
  }
  // This text needs no repair, so without -q a note would say that it was written unchanged.
  CliRun unchanged = RunCli({"recode", "-q", "--auto", win});
  EXPECT_EQ(unchanged.status, 0);
  EXPECT_TRUE(unchanged.err.empty()) << unchanged.err;
  CliRun error = RunCli({"recode", "-q", "-c", "kw", dir_ / "missing"});
  EXPECT_EQ(error.status, 1);
  EXPECT_TRUE(Has(error.err, "No such file or directory")) << error.err;
}

TEST_F(CliTerminalTest, BriefAnswersInOneLine) {
  const std::string noise = Noise();
  // An empty "out" with status 0 means that the answer is not fixed in advance; it is then judged
  // by what recode makes of it. With status 1 the output must really be empty.
  struct Case {
    std::string text;
    std::string out;
    int status;
  } const cases[] = {
      {Koi8(), "kw\n", 0},
      {Iconv("CP866", "UTF-8", kRussian), "", 0},  // any chain that gives the text back
      {Win1251(), "unchanged\n", 0},
      {"plain ASCII text\n", "unchanged\n", 0},
      {noise, "", 1},
  };
  for (const Case& c : cases) {
    const std::string f = Write("t.txt", c.text);
    CliRun r = RunCli({"detect", "--brief", f});
    EXPECT_EQ(r.status, c.status) << c.out << r.err;
    if (!c.out.empty() || c.status != 0) {
      EXPECT_EQ(r.out, c.out);
    }
    if (c.status == 0 && r.out != "unchanged\n") {
      // One line: the codes, as recode -c takes them, that give the repair.
      ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
      // The final line break is cut off, so the remaining answer goes to -c exactly as a script
      // would pass it on.
      CliRun rec = RunCli({"recode", "-c", r.out.substr(0, r.out.size() - 1), f});
      EXPECT_EQ(rec.out, Win1251()) << r.out;
    }
  }
  // Both options claim standard output for a form of their own, so together they are a usage
  // error.
  EXPECT_EQ(RunCli({"detect", "--brief", "--json", "-"}).status, 2);
}

}  // namespace
