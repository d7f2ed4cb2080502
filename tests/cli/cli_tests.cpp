// veltrix-cli end to end: the built program, a fresh settings folder per test.
#include <cctype>
#include <set>

#include "cli_fixture.h"
#include "engine/pages/filters.h"
#include "platform/registry.h"

namespace {

// Each row pairs an argument list with a fragment of the expected message. The loop asks for
// status 2, the fragment on standard error and nothing at all on standard output, so a script
// reading the output cannot mistake a refusal for a result. Fragments leave the wording free to
// change; MessagesNameWhatTheyAreAbout pins some messages in full.
TEST_F(CliTest, UsageErrorsExitTwo) {
  const std::string f = Write("t.txt", Koi8());
  // The rows are built so that one rule alone refuses them. "漢字漢字" has four characters and so
  // meets the limit of 3 to 25; it fails only because Windows-1251 has no such characters. "kw kw
  // kw kw kw" uses a known code, but five times where four is the most.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "a command is needed"},
      {{"frobnicate"}, "unknown command"},
      {{"recode", f}, "exactly one of"},
      {{"recode", "-c", "kw", "-s", "Koi->Win", f}, "exactly one of"},
      {{"recode", "-c", "zz", f}, "\"zz\" is no filter code"},
      {{"recode", "-c", "   ", f}, "names no filter"},
      {{"recode", "-c"}, "needs a value"},
      {{"detect", "--precision", "10", f}, "--precision"},
      {{"detect", "--precision", "7x", f}, "--precision"},
      {{"detect", "--total-show", "0", f}, "--total-show"},
      {{"detect", f, f}, "one file"},
      {{"detect", "--bogus", f}, "unknown option --bogus"},
      {{"settings", "set", "Recoding Parameters", "Precision", "abc"}, "takes an integer"},
      {{"settings", "set", "Recoding Parameters", "Precision", "7.5"}, "takes an integer"},
      {{"settings", "get", "Parameters", "Nope"}, "no setting"},
      {{"schemes", "add", "ab", "kw"}, "3 to 25"},
      {{"schemes", "add", "A name far longer than 25 chars", "kw"}, "3 to 25"},
      {{"schemes", "add", "Name", "zz"}, "no filter code"},
      {{"schemes", "add", "Name", "kw kw kw kw kw"}, "1 to 4"},
      {{"schemes", "add", "Name", " "}, "at least one"},
      {{"schemes", "add", "漢字漢字", "kw"}, "Windows-1251 cannot hold"},
      {{"schemes", "frob"}, "unknown schemes command"},
      {{"batch", "-c", "kw", f}, "-d DIR"},
      {{"batch", "-c", "kw", "-d", dir_.path()}, "at least one file"},
      {{"batch", "-c", "kw", "-d", dir_.path(), "--skip", "--overwrite", f}, "at most one"},
  };
  for (const Case& c : cases) {
    CliRun r = RunCli(c.args);
    // The label is c.says, not c.args[0]: the first row has no arguments, and indexing its empty
    // vector would be undefined.
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// The version text is matched line by line, the general help by the words it must contain, and a
// command's help by one word it must have and one it must not.
TEST_F(CliTest, HelpAndVersion) {
  CliRun v = RunCli({"--version"});
  EXPECT_EQ(v.status, 0);
  // The GNU form: name, package and version, then copyright and licence.
  const auto lines = Lines(v.out);
  // ASSERT, not EXPECT, because lines[0] to lines[2] are read next and a shorter output has to end
  // the test first.
  ASSERT_GE(lines.size(), 3u) << v.out;
  // The number comes from the build's own macro, so a new version needs no change here.
  EXPECT_EQ(lines[0], std::string("veltrix-cli (Skarven II) ") + VELTRIX_PROJECT_VERSION);
  EXPECT_EQ(lines[1], "Copyright (c) Tarnwick Labs");
  EXPECT_TRUE(Has(lines[2], "MIT")) << lines[2];
  for (const char* h : {"--help", "-h"}) {
    CliRun r = RunCli({h});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"detect", "recode", "schemes add", "schemes edit", "schemes rm", "settings get",
                             "settings set", "batch", "--overwrite", "--rename", "--json", "Exit status"})
      EXPECT_TRUE(Has(r.out, word)) << word;
  }
  // A command's --help is that command's usage only.
  struct {
    const char* command;
    const char* has;
    // A word from another command's help. If "recode --help" printed the general help, which does
    // contain "schemes add", this is the check that would fail.
    const char* hasNot;
  } const parts[] = {{"recode", "--to ENC", "schemes add"},
                     {"detect", "--brief", "--overwrite"},
                     {"batch", "--rename", "--brief"},
                     {"schemes", "schemes rm", "--json"},
                     {"settings", "settings set", "--json"}};
  for (const auto& p : parts) {
    CliRun r = RunCli({p.command, "--help"});
    EXPECT_EQ(r.status, 0) << p.command;
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The same idiom is used throughout these tests.
    EXPECT_EQ(r.out.rfind(std::string("Usage: veltrix-cli ") + p.command, 0), 0u) << r.out;
    EXPECT_TRUE(Has(r.out, p.has)) << p.command;
    EXPECT_FALSE(Has(r.out, p.hasNot)) << p.command;
  }
}

// Every --help text, whole and each command's, in both languages, fits 80 columns; --to names every
// encoding it takes.
TEST_F(CliTest, HelpFitsEightyColumns) {
  CliOptions russian;
  russian.env = {{"LC_ALL", "ru_RU.UTF-8"}};
  for (const CliOptions& o : {CliOptions{}, russian}) {
    for (const char* command : {"", "detect", "recode", "schemes", "settings", "batch"}) {
      std::vector<std::string> args = {"--help"};
      // The empty string stands for the general help and leaves the arguments as {"--help"};
      // "detect" gives {"detect", "--help"}.
      if (*command) args.insert(args.begin(), command);
      CliRun r = RunCli(args, o);
      ASSERT_EQ(r.status, 0) << command;
      for (const std::string& line : Lines(r.out)) {
        size_t columns = 0;
        // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
        // passed over. "Да" takes four bytes and counts as two columns. This equals the width on
        // screen as long as the help uses characters one column wide.
        for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
        EXPECT_LE(columns, 80u) << command << ": " << line;
      }
      // Only the general help and that of recode are searched for the encodings, as --to belongs
      // to recode.
      if (std::string(command).empty() || std::string(command) == "recode") {
        for (const char* name : {"utf-8", "windows-1251", "windows-1252", "cp1252", "koi8-r", "ibm866", "iso-8859-5",
                                 "mac-cyrillic"})
          EXPECT_TRUE(Has(r.out, name)) << command << " lacks " << name;
      }
    }
  }
}

// A message names what it is about and points to the help that answers it.
TEST_F(CliTest, MessagesNameWhatTheyAreAbout) {
  // Standard error is compared whole, the hint on its second line included. A mistake made before
  // a command is known points to the general help, even in "--frobnicate detect", where a command
  // follows; a mistake within a command points to that command's help. Rows with status 1 are
  // well-formed requests for a scheme that does not exist, and carry no "Try" line. The short -j
  // is reported under its long name, --jobs.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  } const cases[] = {
      {{"-x"}, 2, "veltrix-cli: unknown option -x\nTry 'veltrix-cli --help' for more information.\n"},
      {{"--frobnicate", "detect"}, 2,
       "veltrix-cli: unknown option --frobnicate\nTry 'veltrix-cli --help' for more information.\n"},
      {{"nosuch"}, 2, "veltrix-cli: unknown command \"nosuch\"\nTry 'veltrix-cli --help' for more information.\n"},
      {{"detect", "--precision", "12"}, 2,
       "veltrix-cli: --precision takes a whole number from 0 to 9, not \"12\"\n"
       "Try 'veltrix-cli detect --help' for more information.\n"},
      {{"batch", "-c", "kw", "-d", ".", "-j", "0", "x"}, 2,
       "veltrix-cli: --jobs takes a whole number from 1 to 1024, not \"0\"\n"
       "Try 'veltrix-cli batch --help' for more information.\n"},
      {{"schemes", "add", "ab", "kw"}, 2,
       "veltrix-cli: a scheme name has 3 to 25 characters, \"ab\" has 2\n"
       "Try 'veltrix-cli schemes --help' for more information.\n"},
      {{"schemes", "rm", "nosuch"}, 1, "veltrix-cli: there is no scheme \"nosuch\" (see 'veltrix-cli schemes')\n"},
      {{"schemes", "edit", "nosuch", "Other", "kw"}, 1,
       "veltrix-cli: there is no scheme \"nosuch\" (see 'veltrix-cli schemes')\n"},
  };
  for (const Case& c : cases) {
    CliRun r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

// Output that cannot be written is an error of its own, named "standard output", for every command.
TEST_F(CliTest, WriteErrorsOnStandardOutputAreReported) {
  // On Linux each write to /dev/full fails with "no space left", which gives a repeatable write
  // error without filling a disk.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string f = Write("koi.txt", Koi8());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--version"}, {"recode", "--help"}, {"settings"},
        {"settings", "get", "Parameters", "Language"}, {"schemes"}, {"detect", f}, {"recode", "-c", "kw", f}}) {
    // The command line is put together by hand because the shell has to redirect standard output
    // to the device. Each argument stands in single quotes, so a new row must not contain a single
    // quote itself.
    std::string line = "'" VELTRIX_CLI_PATH "'";
    for (const std::string& a : args) line += " '" + a + "'";
    const std::string err = dir_ / "err";
    // The shell's ">" empties the error file on each pass, so what is read below belongs to this
    // command alone.
    const int rc = system((line + " >/dev/full 2>'" + err + "'").c_str());
    // WEXITSTATUS means something only for a process that exited by itself; one killed by a signal
    // has to stop the test here.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1) << line;
    EXPECT_EQ(ReadFileBytes(err), "veltrix-cli: standard output: No space left on device\n") << line;
  }
}

// The README's "KOI8-R file to UTF-8": the published table and the repair's --to utf-8 both give what
// iconv gives for every character of KOI8-R that Windows-1251 holds too, the no-break space (0x9A,
// which the system's own table "kw" makes a letter) included.
TEST_F(CliTest, KoiToUtf8AsTheReadmeShowsIt) {
  std::string every = "plain ASCII\n\x9A\x9C\x9E\xA3\xB3\xBF";
  // Adds the 64 bytes 0xC0 to 0xFF, the Russian letters of KOI8-R other than ё and Ё. The counter
  // is an int so that it can reach 0x100 and end the loop; an unsigned char would wrap round to 0.
  for (int b = 0xC0; b < 0x100; ++b) every += static_cast<char>(b);
  const std::string all = Write("all.txt", every);
  CliRun published = RunCli({"recode", "-c", "rc wu", all});
  EXPECT_EQ(published.status, 0) << published.err;
  EXPECT_EQ(published.out, Iconv("UTF-8", "KOI8-R", every));
  std::string text = Koi8();
  // The no-break space goes in just before the first blank of an ordinary text, so detection still
  // has enough Russian to recognise, while the comparison with iconv demands U+00A0 at that spot
  // and not a letter.
  text.insert(text.find(' '), "\x9A");
  const std::string letter = Write("letter.txt", text);
  CliRun repaired = RunCli({"recode", "--auto", "--to", "utf-8", letter});
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, Iconv("UTF-8", "KOI8-R", text));
}

// A repair that reads a file as its page (the published table into Windows-1251) is written as
// characters from that page itself: the box drawing and signs of KOI8-R and DOS 866 that Windows-1251
// lacks come out as iconv reads them, not as the Windows-1251 characters the table puts there.
TEST_F(CliTest, RepairReadAsItsPageKeepsWhatWindows1251Lacks) {
  const std::string table = "Итоговая таблица продаж за январь ║ итог ║ 25° ■ конец\n";
  for (const char* page : {"KOI8-R", "CP866"}) {
    // Iconv takes the target encoding first and the source second, so this writes the UTF-8 table
    // in the given page, and the call further down reads Windows-1251 back into UTF-8.
    const std::string f = Write(std::string("table-") + page + ".txt", Iconv(page, "UTF-8", table));
    CliRun r = RunCli({"recode", "--auto", "-q", "--to", "utf-8", f});
    EXPECT_EQ(r.status, 0) << page << r.err;
    EXPECT_EQ(r.out, table) << page;
    // Written in Windows-1251 (the default for a file), the letters are the same.
    CliRun w = RunCli({"recode", "--auto", "-q", f});
    EXPECT_EQ(w.status, 0) << page << w.err;
    // Only the stretches of words between the signs are compared. Characters such as "║" have no
    // place in Windows-1251, so the whole text cannot come back from this output and an exact
    // comparison would be wrong.
    const std::string letters = Iconv("UTF-8", "CP1251", w.out);
    for (const char* word : {"Итоговая таблица продаж за январь ", " итог ", " конец"})
      EXPECT_NE(letters.find(word), std::string::npos) << page << ": " << letters;
  }
}

// Every filter a user may pick is named in --help (both languages) and in the manual page, as a
// word of its own; the published family's letters and "(std)" names are explained.
TEST_F(CliTest, HelpNamesEveryFilterCode) {
  // Splits a text into runs of letters and digits, so a code counts only when it stands alone:
  // "kw, rc" gives {"kw", "rc"}, while "kwx" would not count as "kw". The blank added at the end
  // pushes out the last word.
  auto words = [](const std::string& text) {
    std::set<std::string> out;
    std::string word;
    for (char c : text + " ") {
      // The cast is needed because isalnum is undefined for negative values, which bytes of UTF-8
      // Cyrillic are where char is signed. In the default C locale those bytes count as
      // separators.
      if (std::isalnum(static_cast<unsigned char>(c))) {
        word += c;
      } else {
        if (!word.empty()) out.insert(word);
        word.clear();
      }
    }
    return out;
  };
  CliOptions russian;
  russian.env = {{"LC_ALL", "ru_RU.UTF-8"}};
  const std::string english = RunCli({"--help"}).out, inRussian = RunCli({"--help"}, russian).out;
  const std::string manual = ReadFileBytes(VELTRIX_MAN_PAGE);
  // Without this check a help that ignored the locale would pass as a second English copy, and the
  // loop would prove nothing about the Russian text.
  ASSERT_TRUE(Has(inRussian, "Использование")) << inRussian;
  struct {
    const char* what;
    std::string text;
  } const texts[] = {{"--help", english}, {"--help (ru)", inRussian}, {"manual", manual}};
  for (const auto& t : texts) {
    const std::set<std::string> seen = words(t.text);
    // The list of filters is taken from the engine, so a filter newly offered to users makes this
    // test fail until both help texts and the manual page name it.
    for (int id : UserFilterIds()) EXPECT_TRUE(seen.count(FilterCode(id))) << t.what << " lacks " << FilterCode(id);
    for (const char* word : {"(std)", "DOS 866", "KOI8", "Mac Cyrillic"}) EXPECT_TRUE(Has(t.text, word)) << t.what << word;
  }
}

// Follows the plain listing from its tab-separated fields (codes, names, score, sample) to its
// length, which is limited first by the default, then by an option and last by a stored setting.
TEST_F(CliTest, DetectKoiText) {
  const std::string f = Write("koi.txt", Koi8());
  CliRun r = RunCli({"detect", f});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  // At least two lines are needed, because the scores of the first two are compared below.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_LE(lines.size(), 20u);  // "Total Show" 20
  EXPECT_EQ(lines[0].rfind("kw\tKoi->Win\t", 0), 0u) << lines[0];
  // The sample is shown in UTF-8: the start of the text, line break as a blank.
  EXPECT_TRUE(Has(lines[0], "\tКогда текст попадает не в ту кодовую страницу")) << lines[0];
  // Scores are listed best first among the first lines.
  auto score = [](const std::string& l) {
    // Finds the second tab, after which the score begins. In "kw\tKoi->Win\t12.5\t..." the tabs
    // are at 2 and 11, so the number is read from position 12, and stod stops by itself at the tab
    // that follows.
    size_t a = l.find('\t', l.find('\t') + 1);
    return std::stod(l.substr(a + 1));
  };
  EXPECT_GE(score(lines[0]), score(lines[1]));

  CliRun one = RunCli({"detect", "--total-show", "1", "-"}, WithInput(Koi8()));
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Lines(one.out).size(), 1u);
  // The setting stays in the store and governs the next run, which names no --total-show. Its
  // section and name are written in lower case on purpose: they are found whatever their case.
  ASSERT_EQ(RunCli({"settings", "set", "recoding parameters", "total show", "3"}).status, 0);
  EXPECT_EQ(Lines(RunCli({"detect", f}).out).size(), 3u);
}

TEST_F(CliTest, DetectJsonIsValidAndEscaped) {
  // Quotes, a backslash and a tab in the sample.
  const std::string f = Write("j.txt", Koi8().substr(0, 60) + " \"q\" \\ \t end " + Koi8().substr(60));
  CliRun r = RunCli({"detect", "--json", f});
  ASSERT_EQ(r.status, 0) << r.err;
  // Compares the raw text, so the order of the keys and the spacing are fixed here as well as the
  // values.
  EXPECT_EQ(r.out.rfind("{\"mode\": \"smart\", \"readsAsRussian\": false, \"verdict\": \"repaired\", \"variants\": [", 0), 0u) << r.out.substr(0, 80);
  EXPECT_TRUE(Has(r.out, "{\"variant\": \"kw\", \"chain\": [\"Koi->Win\"], \"score\": ")) << r.out.substr(0, 300);
  EXPECT_TRUE(Has(r.out, "\\\"q\\\" \\\\ ")) << r.out.substr(0, 600);
  const std::string json = Write("out.json", r.out);
  // The script is handed to the shell in single quotes, so the Python code may use only double
  // quotes for its own strings.
  const std::string check = "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                            "assert d[\"variants\"][0][\"variant\"]==\"kw\"; "
                            "assert d[\"variants\"][0][\"sample\"].startswith(\"Когда текст\")' " + json;
  EXPECT_EQ(system(check.c_str()), 0) << "python3 finds the JSON invalid";
}

// The two modes search differently but have to agree on a plain KOI8-R text: detect puts "kw"
// first and recode --auto writes the same Windows-1251 bytes. The usage rows then check that the
// modes exclude each other and are refused when the chain is given by -c.
TEST_F(CliTest, BothDetectionModesRepairTheKoiText) {
  const std::string f = Write("koi.txt", Koi8());
  for (const char* mode : {"--smart", "--faithful"}) {
    CliRun r = RunCli({"detect", mode, f});
    ASSERT_EQ(r.status, 0) << mode << r.err;
    EXPECT_EQ(r.out.rfind("kw\tKoi->Win\t", 0), 0u) << mode << r.out.substr(0, 100);
    CliRun a = RunCli({"recode", "--auto", mode, f});
    EXPECT_EQ(a.status, 0) << mode << a.err;
    EXPECT_EQ(a.out, Win1251()) << mode;
  }
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } usage[] = {{{"detect", "--smart", "--faithful", f}, "either --smart or --faithful"},
               {{"recode", "-c", "kw", "--smart", f}, "go with --auto"}};
  for (const Case& c : usage) {
    CliRun r = RunCli(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
  }
}

TEST_F(CliTest, JsonCarriesTheAccurateScores) {
  const std::string f = Write("koi.txt", Koi8());
  CliRun smart = RunCli({"detect", "--json", f});
  ASSERT_EQ(smart.status, 0) << smart.err;
  const std::string json = Write("smart.json", smart.out);
  // "assert v and all(...)" tests the list itself first, since all() is true for an empty list and
  // would pass with no variants at all.
  const std::string check = "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                            "assert d[\"mode\"]==\"smart\" and d[\"readsAsRussian\"] is False; "
                            "v=d[\"variants\"]; assert v and all(0<=x[\"smart\"][\"knownShare\"]<=1 for x in v); "
                            "assert v[0][\"smart\"][\"knownShare\"]>0.9' " + json;
  EXPECT_EQ(system(check.c_str()), 0) << smart.out.substr(0, 400);
  // "Smart detection" 0: the dictionary search alone, and no accurate scores.
  ASSERT_EQ(RunCli({"settings", "set", "Recoding Parameters", "Smart detection", "0"}).status, 0);
  CliRun faithful = RunCli({"detect", "--json", f});
  ASSERT_EQ(faithful.status, 0) << faithful.err;
  EXPECT_EQ(faithful.out.rfind("{\"mode\": \"faithful\", \"verdict\": \"repaired\", \"variants\": [", 0), 0u) << faithful.out.substr(0, 100);
  EXPECT_FALSE(Has(faithful.out, "knownShare"));
  // The setting still says 0 here, so the accurate scores can only come from --smart: the option
  // wins over the stored setting.
  EXPECT_TRUE(Has(RunCli({"detect", "--json", "--smart", f}).out, "knownShare"));
}

// Correct text is a success and not a repair: detect exits 0 with an empty list and says why on
// standard error, while recode --auto copies the bytes as they are. The JSON form carries the same
// answer in its "verdict".
TEST_F(CliTest, TextThatAlreadyReadsAsRussian) {
  const std::string f = Write("win.txt", Win1251());
  CliRun d = RunCli({"detect", f});
  EXPECT_EQ(d.status, 0);
  EXPECT_TRUE(d.out.empty()) << d.out.substr(0, 200);
  EXPECT_TRUE(Has(d.err, "already reads correctly as it stands")) << d.err;
  CliRun j = RunCli({"detect", "--json", f});
  EXPECT_EQ(j.out, "{\"mode\": \"smart\", \"readsAsRussian\": true, \"verdict\": \"correct\", \"variants\": []}\n");
  CliRun r = RunCli({"recode", "--auto", "-o", dir_ / "out.txt", f});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.err, "written unchanged")) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out.txt"), Win1251());
  // The dictionary search alone knows nothing of it and lists what it finds.
  CliRun f2 = RunCli({"detect", "--faithful", f});
  // Only the absence of the remark is checked. What the dictionary search lists for a correct text
  // is not fixed by this test.
  EXPECT_FALSE(Has(f2.err, "already reads correctly")) << f2.err;
}

// recode --auto as a filter: ASCII passes unchanged with exit 0; only a text that looks damaged and has
// no repair fails.
TEST_F(CliTest, AutoRecodeIsAFilter) {
  const std::string ascii = "hello world, nothing Cyrillic here\n";
  const std::string f = Write("latin.txt", ascii);
  CliRun r = RunCli({"recode", "--auto", f});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ascii);
  // The remark goes to standard error, so the output next in a pipeline holds the text and nothing
  // else.
  EXPECT_EQ(r.err, "veltrix-cli: " + f + ": nothing in the text looks like garbled Cyrillic; it needs no recoding; "
                   "written unchanged\n");
  CliRun q = RunCli({"recode", "-q", "--auto", "-"}, WithInput(ascii));
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.out, ascii);
  EXPECT_TRUE(q.err.empty()) << q.err;
  CliRun d = RunCli({"detect", f});
  EXPECT_EQ(d.status, 0);
  EXPECT_TRUE(d.out.empty());

  const std::string noise = Noise();
  const std::string n = Write("noise.txt", noise);
  // The same message and status are expected from detect and from recode, with and without -q.
  // Standard output must stay empty too, so that a failed repair does not pass the damaged text on
  // as if it were the result.
  for (auto args : std::vector<std::vector<std::string>>{{"detect", n}, {"recode", "--auto", n}, {"recode", "-q", "--auto", n}}) {
    CliRun h = RunCli(args);
    EXPECT_EQ(h.status, 1);
    EXPECT_EQ(h.err, "veltrix-cli: " + n + ": This text can not be auto-recoding\n");  // -q never hides it
    EXPECT_TRUE(h.out.empty());
  }
}

TEST_F(CliTest, RecodeWholeDocument) {
  const std::string f = Write("koi.txt", Koi8());
  const std::string want = Win1251();
  // Different ways to ask for one conversion, all giving the same bytes: the code, detection, and
  // the scheme's name in its own case, in another case and joined to the long option by "=".
  struct Case {
    std::vector<std::string> args;
  } cases[] = {{{"recode", "-c", "kw", f}},      {{"recode", "--auto", f}},
               {{"recode", "-s", "Koi->Win", f}}, {{"recode", "-s", "KOI->win", f}},
               {{"recode", "--scheme=Koi->Win", "-"}}};
  for (const Case& c : cases) {
    // The text is offered on standard input for each row, but only the last one names "-"; the
    // others name the file.
    CliRun r = RunCli(c.args, WithInput(Koi8()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want) << c.args[1];
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
  // A longer chain and transliteration, bytes exact.
  CliRun lat = RunCli({"recode", "-c", "kw wl", f});
  ASSERT_EQ(lat.status, 0);
  // The codes are applied from left to right: "kw" first turns KOI8-R into Windows-1251, and "wl"
  // then writes those letters in Latin ones.
  EXPECT_EQ(lat.out.rfind("Kogda tekst popadaet", 0), 0u) << lat.out.substr(0, 40);
  // To a file, replacing it and keeping its mode.
  const std::string out = Write("out.txt", "old");
  // 0640 differs from the 0644 a new file gets under the common umask 022, so finding it
  // afterwards shows that the mode was carried over to the new contents.
  chmod(out.c_str(), 0640);
  CliRun o = RunCli({"recode", "-c", "kw", "-o", out, f});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.out.empty());
  EXPECT_EQ(ReadFileBytes(out), want);
  struct stat st;
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(CliTest, Utf8TextIsRepairedAsCharactersAndWrittenBackAsUtf8) {
  // What a terminal shows of a KOI8-R text read as Windows-1251, saved as UTF-8.
  const std::string garbled = Iconv("UTF-8", "CP1251", Koi8());
  // For example "К" is byte 0xEB in KOI8-R; Windows-1251 reads that as "л", which UTF-8 stores as
  // D0 BB. The repair has to go back from the character "л" to 0xEB before the table can be used,
  // and this is why such a file is handled as characters and not as bytes.
  const std::string f = Write("garbled-utf8.txt", garbled);
  CliRun r = RunCli({"recode", "--auto", f});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kRussian);
  EXPECT_NE(r.err.find("UTF-8"), std::string::npos) << r.err;

  CliRun c = RunCli({"recode", "-c", "kw", "-"}, WithInput(garbled));
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.out, kRussian);

  CliRun d = RunCli({"detect", f});
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out.rfind("kw\t", 0), 0u) << d.out.substr(0, 80);

  // Correct Russian in UTF-8 already reads as Russian and stays as it is.
  CliRun same = RunCli({"recode", "--auto", "-"}, WithInput(kRussian));
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, kRussian);

  // --bytes takes the UTF-8 bytes as 8-bit text: a byte table keeps their number, and no note is given.
  CliRun bytes = RunCli({"recode", "--bytes", "-c", "kw", f});
  ASSERT_EQ(bytes.status, 0) << bytes.err;
  // The bytes D0 BB of such a "л" are now two separate 8-bit characters, so the text cannot be
  // repaired this way; only its length is kept.
  EXPECT_NE(bytes.out, kRussian);
  EXPECT_EQ(bytes.out.size(), garbled.size());
  EXPECT_EQ(bytes.err.find("UTF-8"), std::string::npos) << bytes.err;
}

// UTF-8 read as Windows-1251, the second byte of "И" (D0 98) written as "?": the letters come back,
// and detect says how many it gave back.
TEST_F(CliTest, LostLettersAreGivenBackAndCounted) {
  // The sentence has exactly two capital "И", in "Иван" and "Ирина", and this is where the count
  // of 2 expected below comes from. A change to the text has to keep the two in step.
  const std::string original = "Иван и Ирина пришли домой, и мы сели обедать все вместе.\n";
  std::string shown;  // each byte of the UTF-8 as Windows-1251 shows it
  for (size_t i = 0; i < original.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(original[i]);
    // Converts one byte at a time, so each becomes a character of its own: D0 shows as "Р", and
    // "И" as a whole appears as "Р?". 0x98 is handled apart because Windows-1251 assigns no
    // character to it and iconv would have nothing to convert.
    shown += b == 0x98 ? std::string("?") : Iconv("UTF-8", "CP1251", std::string(1, static_cast<char>(b)));
  }
  CliRun r = RunCli({"recode", "--auto", "-"}, WithInput(shown));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, original);
  CliRun d = RunCli({"detect", "--json", "-"}, WithInput(shown));
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_NE(d.out.find("\"lettersGuessed\": 2, \"lettersUnknown\": 0"), std::string::npos) << d.out.substr(0, 300);
  CliRun t = RunCli({"detect", "-"}, WithInput(shown));
  ASSERT_EQ(t.status, 0) << t.err;
  const std::string first = t.out.substr(0, t.out.find('\n'));
  EXPECT_NE(first.find("\t2 lost letters given back"), std::string::npos) << first;
}

TEST_F(CliTest, EightBitTextsAreNeverTakenForUtf8) {
  // Every page's bytes of the same text, and a text cut inside a UTF-8 sequence, stay bytes.
  for (const char* page : {"KOI8-R", "CP1251", "CP866", "ISO-8859-5", "MACCYRILLIC"}) {
    CliRun r = RunCli({"recode", "-c", "kw", "-"}, WithInput(Iconv(page, "UTF-8", kRussian)));
    ASSERT_EQ(r.status, 0) << page << r.err;
    EXPECT_EQ(r.err.find("UTF-8"), std::string::npos) << page << ": " << r.err;
    // Equal length shows that each byte went through the table by itself; had the input been
    // decoded as UTF-8, bytes would have been joined into characters.
    EXPECT_EQ(r.out.size(), Iconv(page, "UTF-8", kRussian).size()) << page;
  }
  // This byte, D0, announces a sequence of two, but the text ends there, so it is not valid UTF-8
  // and has to come out as one converted byte.
  const std::string cut = kRussian.substr(0, 1);  // the first byte of "К" alone
  CliRun r = RunCli({"recode", "-c", "kw", "-"}, WithInput(cut));
  EXPECT_EQ(r.err.find("UTF-8"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.size(), 1u);
}

// Messages in the GNU form, with the system's reason: distinct for a missing file, a folder and a file
// that cannot be read.
TEST_F(CliTest, MessagesNameTheFileAndTheReason) {
  const std::string f = Write("koi.txt", Koi8());
  const std::string locked = Write("locked.txt", Koi8());
  chmod(locked.c_str(), 0);
  // Root can read a file of mode 0, so the "Permission denied" row could not fail as expected.
  // access() finds this out, and the loop then leaves that row out.
  const bool rootReadsAnything = access(locked.c_str(), R_OK) == 0;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"recode", "-c", "kw", dir_ / "missing.txt"}, "veltrix-cli: " + (dir_ / "missing.txt") + ": No such file or directory\n"},
      {{"detect", dir_ / "missing.txt"}, "veltrix-cli: " + (dir_ / "missing.txt") + ": No such file or directory\n"},
      {{"recode", "-c", "kw", dir_.path()}, "veltrix-cli: " + dir_.path() + ": Is a directory\n"},
      {{"detect", dir_.path()}, "veltrix-cli: " + dir_.path() + ": Is a directory\n"},
      {{"recode", "-c", "kw", locked}, "veltrix-cli: " + locked + ": Permission denied\n"},
      // Opened, but not readable (its own memory at offset 0): as root too.
      {{"recode", "-c", "kw", "/proc/self/mem"}, "veltrix-cli: /proc/self/mem: Input/output error\n"},
      {{"detect", "/proc/self/mem"}, "veltrix-cli: /proc/self/mem: Input/output error\n"},
      {{"recode", "-s", "No such scheme", f}, "veltrix-cli: there is no scheme \"No such scheme\" (see 'veltrix-cli schemes')\n"},
      {{"recode", "-c", "kw", "-o", dir_ / "no/such/dir/out", f},
       "veltrix-cli: " + (dir_ / "no/such/dir/out") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    if (rootReadsAnything && Has(c.err, "Permission denied")) continue;
    CliRun r = RunCli(c.args);
    // Status 1 is for a request that was understood but could not be carried out; status 2 is kept
    // for mistakes in the command line, as in UsageErrorsExitTwo.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(r.out.empty());
  }
}

// An empty input gives an empty output and exit 0, to standard output and to a file.
TEST_F(CliTest, EmptyInputGivesEmptyOutput) {
  const std::string empty = Write("empty.txt", "");
  for (auto args : std::vector<std::vector<std::string>>{
           {"recode", "-c", "kw", empty}, {"recode", "--auto", empty}, {"recode", "-c", "kw", "-"}, {"detect", empty}}) {
    CliRun r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_TRUE(Has(r.err, "the input is empty")) << r.err;
    EXPECT_FALSE(Has(r.err, "Error")) << r.err;
    // args is a copy of the row, so the option can be put in front of the command without touching
    // the table. The note disappears, which shows it is a note and not an error.
    args.insert(args.begin(), "-q");
    EXPECT_TRUE(RunCli(args).err.empty());
  }
  const std::string out = Write("out.txt", "old");
  EXPECT_EQ(RunCli({"recode", "-c", "kw", "-o", out, empty}).status, 0);
  // The old contents must be gone: an empty result is still written and is no reason to leave the
  // target as it was.
  EXPECT_EQ(ReadFileBytes(out), "");
}

TEST_F(CliTest, FreshAccountHoldsTheDefaultSchemes) {
  CliRun r = RunCli({"schemes"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  // Guards the indexes below, the last of which is 31. SchemesAddEditRemove also builds on this
  // number and order.
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0], "Alt->Iso\tai");
  EXPECT_EQ(lines[20], "Двойная Win->Koi\twk wk");
  EXPECT_EQ(lines[22], "Koi->Latinica\tkw wl");
  EXPECT_EQ(lines[31], "1252->437\t14");
  // The schemes command above was the first use of this account and already wrote the flag that
  // marks a store as current.
  EXPECT_EQ(RunCli({"settings", "get", "Parameters", "Flag"}).out, "1300\n");
}

TEST_F(CliTest, SchemesAddEditRemove) {
  // The steps share one store and depend on their order. "Моя схема" can be added only after the
  // refused attempts, and it has to exist before it is renamed. The refusals cover an equal chain
  // ("kw wl" is already Koi->Latinica), an equal name and both at once; ASCII letters in names
  // compare without regard to case. "wk  ka" with two blanks is accepted as two codes.
  struct Step {
    std::vector<std::string> args;
    int status;
    const char* err;
  } steps[] = {
      {{"schemes", "add", "Моя схема", "kw wl"}, 1, "veltrix-cli: Scheme with this variant of recoding already exists\n"},
      {{"schemes", "add", "KOI->WIN", "ak ka"}, 1, "veltrix-cli: Scheme with this name already exists\n"},
      {{"schemes", "add", "koi->win", "kw"}, 1, "veltrix-cli: Scheme with this name and variant of recoding already exists\n"},
      {{"schemes", "add", "Моя схема", "wk  ka"}, 0, ""},
      {{"schemes", "add", "МОЯ СХЕМА", "wk ki"}, 0, ""},  // Cyrillic letters compare exactly
      {{"schemes", "add", "Моя схема", "wk kw"}, 1, "veltrix-cli: Scheme with this name already exists\n"},
      {{"schemes", "edit", "Моя схема", "Моя новая", "wk ka kw"}, 0, ""},
      {{"schemes", "edit", "Нет такой", "Любая", "ka"}, 1,
       "veltrix-cli: there is no scheme \"Нет такой\" (see 'veltrix-cli schemes')\n"},
      {{"schemes", "edit", "МОЯ СХЕМА", "Koi->Win", "wk ki"}, 1, "veltrix-cli: Scheme with this name already exists\n"},
      {{"schemes", "rm", "Alt->ISO"}, 0, ""},
      {{"schemes", "rm", "Alt->Iso"}, 1, "veltrix-cli: there is no scheme \"Alt->Iso\" (see 'veltrix-cli schemes')\n"},
  };
  for (const Step& s : steps) {
    CliRun r = RunCli(s.args);
    EXPECT_EQ(r.status, s.status) << s.args[1] << " " << s.args[2] << ": " << r.err;
    EXPECT_EQ(r.err, s.err);
  }
  const auto lines = Lines(RunCli({"schemes", "list"}).out);
  // 32 defaults, two added and one removed make 33. As the removed scheme was the first, the
  // others move up by one: the last default is now at 30 and the new ones follow at 31 and 32. The
  // edited scheme keeps its place.
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[0], "Alt->Koi\tak");
  EXPECT_EQ(lines[31], "Моя новая\twk ka kw");
  EXPECT_EQ(lines[32], "МОЯ СХЕМА\twk ki");
  // Stored as Windows-1251.
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Schemes", false));
  std::string name, data;
  ASSERT_TRUE(k.EnumValue(31, name, nullptr, &data));
  // The stored value is the name, a zero byte and the codes. The zero is added as a one-character
  // string because a literal such as "\0wk" would be taken as a C string and end at once.
  EXPECT_EQ(data, Iconv("CP1251", "UTF-8", "Моя новая") + std::string(1, '\0') + "wk ka kw");
}

// A scheme may be renamed to its own name in other letter case without being refused as a
// duplicate. The setting refers to schemes by name, so it has to follow the rename or it would
// keep the old spelling.
TEST_F(CliTest, RenamingTheLastSchemeMovesTheSetting) {
  ASSERT_EQ(RunCli({"settings", "set", "Parameters", "Last scheme", "Koi->Win"}).status, 0);
  ASSERT_EQ(RunCli({"schemes", "edit", "koi->win", "KOI->WIN", "kw"}).status, 0);
  EXPECT_EQ(RunCli({"settings", "get", "Parameters", "Last scheme"}).out, "KOI->WIN\n");
}

TEST_F(CliTest, SettingsListGetSet) {
  CliRun all = RunCli({"settings"});
  ASSERT_EQ(all.status, 0) << all.err;
  const auto lines = Lines(all.out);
  // One line for each setting: section, name, value, and whether the value is stored or the
  // default. A new setting changes this count and may shift the indexes below;
  // ReadOnlyCreatesAndChangesNothing expects the same 40.
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], "Parameters\tLanguage\t1\tdefault");
  EXPECT_EQ(lines[12], "Parameters\tLast scheme\tAuto\tdefault");
  EXPECT_EQ(lines[16], "Parameters\tFlag\t1300\tstored");
  EXPECT_EQ(lines[26], "Parameters\tFontName\t \tdefault");
  EXPECT_EQ(lines[27], "Parameters\tUpdate server\thttps://update.tarnwick-labs.example\tdefault");
  EXPECT_EQ(lines[30], "Recoding Parameters\tTotal Show\t20\tdefault");
  EXPECT_EQ(lines[31], "Recoding Parameters\tPrecision\t7\tdefault");
  EXPECT_EQ(lines[32], "Recoding Parameters\tSmart detection\t1\tdefault");
  // The default target folder is the working directory the program was started in, here that of
  // the test itself.
  EXPECT_EQ(lines[15], "Parameters\tLast batch target dir\t" + std::filesystem::current_path().string() + "\tdefault");

  ASSERT_EQ(RunCli({"settings", "set", "Recoding Parameters", "Precision", "2"}).status, 0);
  EXPECT_EQ(RunCli({"settings", "get", "RECODING parameters", "PRECISION"}).out, "2\n");
  ASSERT_EQ(RunCli({"settings", "set", "Parameters", "Last batch scheme", "Схема"}).status, 0);
  EXPECT_EQ(RunCli({"settings", "get", "Parameters", "Last batch scheme"}).out, "Схема\n");
  EXPECT_TRUE(Has(RunCli({"settings"}).out, "Recoding Parameters\tPrecision\t2\tstored\n"));
}

// An older store ("Flag" neither 0 nor 1300) with a foreign subkey beside the sections.
void MakeOlderStore() {
  RegKey k;
  // The key is spelled "veltrix.INI" here and "VELTRIX.INI" in OlderStoreKept, which still finds
  // the flag: key names do not depend on case. ASSERT needs a function returning void, and a
  // failure ends this helper only, not the test that called it.
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\veltrix.INI\\Parameters", true));
  ASSERT_TRUE(k.WriteDword("Flag", 1));
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Old", true));
}

bool OlderStoreKept() {
  RegKey k;
  std::uint32_t flag = 0;
  // The order matters: k holds the key opened last, and the flag has to be read from Parameters.
  // Both signs are needed, as a replacement could write a new flag and still leave the foreign
  // subkey, or the reverse. If the read fails, the flag keeps its 0 and the store does not count
  // as kept.
  return k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Old", false) &&
         k.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Parameters", false) && k.ReadDword("Flag", flag) && flag == 1;
}

// On a terminal the question is asked there, in the terminal's words ([y/N], no buttons).
TEST_F(CliTest, OlderStoreIsReplacedAfterAYesOnTheTerminal) {
  MakeOlderStore();
  // The refusal is tested first because it leaves the older store in place, so the run that
  // answers yes can use the same one.
  CliRun no = RunCli({"schemes", "add", "Name", "kw"}, OnTerminal("n"));
  EXPECT_EQ(no.status, 1) << no.err;
  EXPECT_TRUE(Has(no.err, "left as it is")) << no.err;
  EXPECT_TRUE(OlderStoreKept());
  EXPECT_TRUE(Has(no.terminal, "(auto-converting is impossible).")) << no.terminal;
  EXPECT_TRUE(Has(no.terminal, "Replace the old schemes and go on? [y/N] ")) << no.terminal;
  EXPECT_FALSE(Has(no.terminal, "press OK")) << no.terminal;
  CliRun yes = RunCli({"schemes"}, OnTerminal("y"));
  EXPECT_EQ(yes.status, 0) << yes.err;
  // 32 lines are the default schemes alone, so the replacement starts afresh as on a new account.
  EXPECT_EQ(Lines(yes.out).size(), 32u);
  EXPECT_FALSE(OlderStoreKept());
  EXPECT_EQ(RunCli({"settings", "get", "Parameters", "Flag"}).out, "1300\n");
}

// Without a terminal nothing is asked: --yes / --no or VELTRIX_UPGRADE answer beforehand (an option
// wins over the variable); unanswered, every command but a change of schemes goes on, with the store
// left exactly as it is and a note that says how to answer.
TEST_F(CliTest, OlderStoreWithoutATerminal) {
  const std::string f = Write("koi.txt", Koi8());
  struct Case {
    std::vector<std::string> before;  // options before the command
    std::string env;                  // VELTRIX_UPGRADE
    bool replaced;
    bool note;  // the note saying how to answer
  } const cases[] = {
      {{}, "", false, true},
      {{"--no"}, "", false, false},
      {{}, "no", false, false},
      {{"--yes"}, "", true, false},
      {{}, "yes", true, false},
      {{"--no"}, "yes", false, false},
      {{"-q", "--yes"}, "no", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " VELTRIX_UPGRADE=" + c.env);
    MakeOlderStore();
    CliOptions o;
    // The variable is set in each case, to an empty string where the row gives none. The first row
    // expects the note, so an empty value counts as no answer.
    o.env = {{"VELTRIX_UPGRADE", c.env}};
    auto args = [&](std::vector<std::string> command) {
      command.insert(command.begin(), c.before.begin(), c.before.end());
      return command;
    };
    // A command that needs no change of schemes works either way.
    CliRun detect = RunCli(args({"detect", "--brief", f}), o);
    EXPECT_EQ(detect.status, 0) << detect.err;
    EXPECT_EQ(detect.out, "kw\n");
    // The comparison works both ways: the note must appear when nothing answers the question, and
    // must be missing once an option or the variable does.
    EXPECT_EQ(Has(detect.err, "--yes or VELTRIX_UPGRADE=yes"), c.note) << detect.err;
    EXPECT_FALSE(Has(detect.err, "[y/N]"));
    EXPECT_EQ(OlderStoreKept(), !c.replaced);
    // So do a recode along a default scheme, which the replacement adds, and the settings.
    CliRun recode = RunCli(args({"recode", "-s", "Koi->Win", f}), o);
    EXPECT_EQ(recode.status, 0) << recode.err;
    EXPECT_EQ(recode.out, Win1251());
    CliRun settings = RunCli(args({"settings", "get", "Recoding Parameters", "Precision"}), o);
    EXPECT_EQ(settings.status, 0) << settings.err;
    EXPECT_EQ(settings.out, "7\n");
    // The reference is listed with --read-only, so taking it cannot change the store being tested.
    EXPECT_EQ(RunCli(args({"schemes"}), o).out.size(), RunCli({"--read-only", "schemes"}).out.size());
    // A change of schemes waits for the answer, and says how to give it.
    CliRun add = RunCli(args({"schemes", "add", "Name", "kw kw"}), o);
    EXPECT_EQ(add.status, c.replaced ? 0 : 1) << add.err;
    EXPECT_EQ(Has(add.err, "--yes"), !c.replaced) << add.err;
    EXPECT_EQ(OlderStoreKept(), !c.replaced);
    RegKey k;
    ASSERT_TRUE(k.Open("Software\\Tarnwick Labs\\VELTRIX.INI", true));
    // Removes the scheme "Name" that a replaced round has added, so the next round does not find
    // it when MakeOlderStore turns the store into an older one again.
    k.DeleteSubKey("Schemes");
  }
  CliOptions bad;
  bad.env = {{"VELTRIX_UPGRADE", "maybe"}};
  CliRun r = RunCli({"detect", f}, bad);
  // A wrong value is a usage error even for detect, which would otherwise go on without an answer.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, "VELTRIX_UPGRADE takes yes or no, not \"maybe\"")) << r.err;
}

// --read-only: a fresh account reads as one (the defaults listed), and nothing is made on disk.
TEST_F(CliTest, ReadOnlyCreatesAndChangesNothing) {
  CliRun list = RunCli({"--read-only", "schemes", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  const auto lines = Lines(list.out);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[10], "Koi->Win\tkw");
  EXPECT_EQ(Lines(RunCli({"settings", "--read-only"}).out).size(), 40u);
  for (const std::vector<std::string>& change :
       {std::vector<std::string>{"--read-only", "schemes", "add", "Name", "kw"},
        std::vector<std::string>{"settings", "--read-only", "set", "Parameters", "Language", "0"}}) {
    CliRun r = RunCli(change);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "veltrix-cli: --read-only: the store is not changed\n");
  }
  // Checked after all the runs, so it covers the refused changes as well as the listings.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config"));
}

TEST_F(CliTest, DamagedStoreSaysSoOnceAndGoesOnWithDefaults) {
  // Nothing has run in this account yet, so the folder for the junk file has to be made first.
  std::filesystem::create_directories(std::filesystem::path(HivePath()).parent_path());
  const std::string junk(8192, 'J');
  WriteFileBytes(HivePath(), junk);
  CliRun get = RunCli({"settings", "get", "Recoding Parameters", "Precision"});
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "7\n");
  const std::string said = "settings store cannot be used";
  ASSERT_TRUE(Has(get.err, said)) << get.err;
  // The first and the last occurrence are at the same place, so there is only one.
  EXPECT_EQ(get.err.find(said), get.err.rfind(said));  // once
  const std::string f = Write("koi.txt", Koi8());
  CliRun rec = RunCli({"recode", "-c", "kw", f});
  EXPECT_EQ(rec.status, 0);
  EXPECT_EQ(rec.out, Win1251());
  EXPECT_EQ(RunCli({"settings", "set", "Recoding Parameters", "Precision", "3"}).status, 1);
  // Each run repeats the warning about the store, so its length, taken from the first run, is cut
  // off to leave the message of this command alone. This holds as long as both runs word the
  // warning alike.
  EXPECT_EQ(RunCli({"schemes", "add", "Name", "kw"}).err.substr(get.err.size()), "veltrix-cli: scheme \"Name\": Can't save scheme!\n");
  // The damaged file must survive byte for byte, also after the two commands that tried to write,
  // so that its contents can still be recovered.
  EXPECT_EQ(ReadFileBytes(HivePath()), junk);
}

// Gives the batch tests a source and a target folder below the one made by the base class, whose
// SetUp must therefore run first.
class CliBatchTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::filesystem::create_directories(dir_ / "src");
    std::filesystem::create_directories(dir_ / "out");
    ASSERT_EQ(RunCli({"schemes"}).status, 0);  // the store's first use, outside any file size limit
  }
  std::vector<std::string> OutNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "out")) names.push_back(e.path().filename());
    // A directory iterator gives names in no fixed order, so they are sorted before being
    // compared. Hidden files are listed too, which lets a forgotten temporary file show up.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CliBatchTest, ConvertsEachFileAndHandlesExistingTargets) {
  const std::string a = Write("src/a.txt", Koi8());
  const std::string b = Write("src/b.eml", Koi8().substr(0, 100));
  const std::string empty = Write("src/empty.txt", "");
  Write("out/b.eml", "old b");
  // Without an option an existing target is skipped. Of the four sources a.txt and empty.txt are
  // converted, b.eml is left alone and missing.txt fails, which gives the counts 2, 1 and 1. One
  // failure makes the exit status 1 but does not keep the others from being converted; a skipped
  // file alone would not.
  CliRun r = RunCli({"batch", "-s", "koi->win", "-d", dir_ / "out", a, b, empty, dir_ / "src/missing.txt"});
  EXPECT_EQ(r.status, 1);
  // An empty source gives an empty target; a missing one is a failure with its reason.
  EXPECT_FALSE(Has(r.err, empty)) << r.err;
  EXPECT_TRUE(Has(r.err, "veltrix-cli: " + (dir_ / "src/missing.txt") + ": No such file or directory\n")) << r.err;
  EXPECT_TRUE(Has(r.err, (dir_ / "out") + "/b.eml exists: skipped")) << r.err;
  EXPECT_TRUE(Has(r.err, "veltrix-cli: converted 2, left alone 1, failed 1\n")) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/a.txt"), Win1251());
  EXPECT_EQ(ReadFileBytes(dir_ / "out/b.eml"), "old b");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "out/empty.txt"));
  EXPECT_EQ(ReadFileBytes(dir_ / "out/empty.txt"), "");

  CliRun ren = RunCli({"batch", "-c", "kw", "-d", dir_ / "out/", "--rename", a, b});
  EXPECT_EQ(ren.status, 0) << ren.err;
  CliRun ren2 = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", "--rename", b});
  EXPECT_EQ(ren2.status, 0) << ren2.err;
  // The first run finds a.txt and b.eml taken and writes "a (1).txt" and "b (1).eml"; the second
  // finds "b (1).eml" taken as well and goes on to "b (2).eml". The number goes before the
  // extension.
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"a (1).txt", "a.txt", "b (1).eml", "b (2).eml", "b.eml", "empty.txt"}));
  EXPECT_EQ(ReadFileBytes(dir_ / "out/b.eml"), "old b");
  EXPECT_EQ(ReadFileBytes(dir_ / "out/b (2).eml"), Win1251().substr(0, 100));

  CliRun over = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", "--overwrite", b});
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/b.eml"), Win1251().substr(0, 100));
  // A missing target folder is made.
  EXPECT_EQ(RunCli({"batch", "-c", "kw", "-d", dir_ / "nowhere", a}).status, 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "nowhere/a.txt"), Win1251());
  EXPECT_EQ(RunCli({"batch", "-s", "Nope", "-d", dir_ / "out", a}).err,
            "veltrix-cli: there is no scheme \"Nope\" (see 'veltrix-cli schemes')\n");
}

// The source lies in the target folder, so both paths are the same file. By default it counts as
// existing and stays as it is; with --overwrite it is converted in place, which works only if it
// is read in full before it is replaced.
TEST_F(CliBatchTest, SourceThatIsItsOwnTarget) {
  const std::string a = Write("out/a.txt", Koi8());
  CliRun skip = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", a});
  EXPECT_EQ(skip.status, 0);
  EXPECT_EQ(ReadFileBytes(a), Koi8());
  CliRun over = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", "--overwrite", a});
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_EQ(ReadFileBytes(a), Win1251());
  EXPECT_EQ(OutNames(), std::vector<std::string>{"a.txt"});
}

// A write that fails half-way (a file size limit) leaves the file it would replace byte for byte.
TEST_F(CliBatchTest, FailedWriteKeepsTheOldFile) {
  // Whole copies are added until the text has at least 200000 bytes, well over the limit of 128 *
  // 512 = 65536, so the write breaks off after part of the data has gone out.
  std::string big;
  while (big.size() < 200000) big += Koi8();
  const std::string src = Write("src/big.txt", big);
  const std::string old = "the old target, which must survive\n";
  Write("out/big.txt", old);
  const std::string self = Write("out/self.txt", big);
  CliOptions limited;
  limited.fileSizeLimitBlocks = 128;  // 64 KiB
  // --overwrite is needed to reach the write at all, since both targets exist and would otherwise
  // be skipped. By default the system ends a process that exceeds this limit with a signal, so the
  // messages and status 1 also show that the program outlives it.
  CliRun r = RunCli({"batch", "-c", "kw", "-d", dir_ / "out", "--overwrite", src, self}, limited);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "veltrix-cli: " + (dir_ / "out/big.txt") + ": File too large\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "veltrix-cli: " + (dir_ / "out/self.txt") + ": File too large\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "veltrix-cli: converted 0, left alone 0, failed 2\n")) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/big.txt"), old);
  EXPECT_EQ(ReadFileBytes(self), big);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"big.txt", "self.txt"}));  // no temporary left
  // recode -o has to keep the same promise as batch: old contents untouched and no extra file in
  // the folder.
  CliRun rec = RunCli({"recode", "-c", "kw", "-o", dir_ / "out/big.txt", src}, limited);
  EXPECT_EQ(rec.status, 1);
  EXPECT_EQ(ReadFileBytes(dir_ / "out/big.txt"), old);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"big.txt", "self.txt"}));
}

}  // namespace
