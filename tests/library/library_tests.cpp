// The C++ interface against the command line: a repair gives exactly what `veltrix-cli recode --auto`
// writes, a detection exactly what `detect --json` lists, for bytes and text, in both modes, under
// every verdict; and runs on many threads at once give what each gives alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "cli/json_writer.h"
#include "tests/cli/run_cli.h"
#include "tests/support/iconv_garble.h"
#include "veltrix/veltrix.hpp"

namespace {

namespace fs = std::filesystem;

// The tests convert this text to Windows-1251, KOI8-R and CP866 and compare the results with one
// another, so any new character in it must exist in all three pages.
const std::string kRussian =
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных губерний даст "
    "мощный толчок подъёму сельского хозяйства. Мы шли по лесу и говорили о том, что будет завтра.\n";

// Target comes before source, as in iconv_open. A failed conversion is recorded with EXPECT
// because ASSERT needs a function returning void; the caller then goes on with whatever is in
// `out`.
std::string Iconv(const char* to, const char* from, const std::string& in) {
  std::string out;
  EXPECT_TRUE(IconvConvert(to, from, in, out)) << from << " -> " << to;
  return out;
}

// Bytes that look damaged and read as nothing: a fixed pseudo-random stream of high bytes.
std::string Noise() {
  std::string s;
  unsigned x = 12345;
  for (int i = 0; i < 300; ++i) {
    // Unsigned arithmetic wraps by definition, so the stream is the same on every run and platform
    // with 32-bit unsigned.
    x = x * 1103515245u + 12345u;
    // Takes bits 16 to 22, since the low bits of such a generator repeat quickly, and sets the top
    // bit, which puts each byte between 0x80 and 0xFF.
    s += static_cast<char>(0x80 | ((x >> 16) & 0x7F));
    // A space follows each seventh byte, which cuts the stream into word-like pieces: 300 high
    // bytes and 42 spaces.
    if (i % 7 == 6) s += ' ';
  }
  return s;
}

// The name serves as trace label and as file name in the test's directory, so it must be unique
// and usable as a path component.
struct Case {
  const char* name;
  std::string input;
  veltrix::Verdict verdict;  // of the accurate detection
};

std::vector<Case> Cases() {
  // Already correct Russian bytes, and also the raw material of the two "utf8_read_as" cases.
  // There each byte is decoded through the wrong page: "М" is 0xCC in Windows-1251 and comes out
  // as "Ì" through CP1252 and as "л" through KOI8-R.
  const std::string win = Iconv("CP1251", "UTF-8", kRussian);
  // Windows-1251 read as KOI8-R, written in Windows-1251 and read as ISO 8859-5 (no "ё": KOI8-R reads
  // its byte as a sign that Windows-1251 lacks).
  std::string twice;
  EXPECT_TRUE(Garble(Iconv("CP1251", "UTF-8",
                           "Мы шли по лесу и говорили о том, что будет завтра. Широкая электрификация южных губерний "
                           "даст мощный толчок сельскому хозяйству.\n"),
                     {{'w', 'k'}, {'w', 'i'}}, twice));
  return {
      {"koi8_bytes", Iconv("KOI8-R", "UTF-8", kRussian), veltrix::Verdict::Repaired},
      {"dos866_bytes", Iconv("CP866", "UTF-8", kRussian), veltrix::Verdict::Repaired},
      {"garbled_twice", twice, veltrix::Verdict::Repaired},
      {"utf8_read_as_1252", Iconv("UTF-8", "CP1252", win), veltrix::Verdict::Repaired},
      {"utf8_read_as_koi8", Iconv("UTF-8", "KOI8-R", win), veltrix::Verdict::Repaired},
      {"russian_utf8", kRussian, veltrix::Verdict::Correct},
      {"russian_1251", win, veltrix::Verdict::Correct},
      {"ukrainian_utf8", "Дякую, що ви прийшли. Ми говорили про історію нашого міста і його людей.\n",
       veltrix::Verdict::Correct},
      {"german_utf8", "Das ist ein ganz normaler deutscher Satz über Bäume und Häuser, größer als gedacht.\n",
       veltrix::Verdict::NothingToRepair},
      {"ascii", "Hello world, plain ASCII text.\n", veltrix::Verdict::NothingToRepair},
      {"noise", Noise(), veltrix::Verdict::Hopeless},
  };
}

// The command line's JSON of a detection, written from the library's values as detect --json does.
std::string JsonOf(const veltrix::Detection& d) {
  // The result is compared with the command's output as one string, so spaces, line breaks and key
  // order here are part of the expectation and must change together with the command's writer.
  std::string out = std::string("{\"mode\": \"") + (d.smart ? "smart" : "faithful") + "\", ";
  // Only smart mode has this key, and it is derived from the verdict: true for Correct alone, so a
  // text that needs repair gives false.
  if (d.smart)
    out += std::string("\"readsAsRussian\": ") + (d.verdict == veltrix::Verdict::Correct ? "true" : "false") + ", ";
  out += std::string("\"verdict\": \"") + veltrix::VerdictName(d.verdict) + "\", \"variants\": [";
  for (size_t i = 0; i < d.candidates.size(); ++i) {
    const veltrix::Candidate& c = d.candidates[i];
    out += i ? ",\n  " : "\n  ";
    out += "{\"variant\": " + JsonString(c.variant) + ", \"chain\": [";
    for (size_t k = 0; k < c.chain.size(); ++k) out += (k ? ", " : "") + JsonString(c.chain[k]);
    out += "], \"score\": " + JsonNumber(c.score);
    if (!c.way.empty()) out += ", \"way\": " + JsonString(c.way);
    // The two counts appear together or not at all, so one of them can be written as 0 when the
    // other is not.
    if (c.lettersGuessed + c.lettersUnknown > 0)
      out += ", \"lettersGuessed\": " + std::to_string(c.lettersGuessed) +
             ", \"lettersUnknown\": " + std::to_string(c.lettersUnknown);
    // The smart figures are written only where the candidate says it has them, whatever mode the
    // detection ran in.
    if (c.hasSmart)
      out += ", \"smart\": {\"knownShare\": " + JsonNumber(c.knownShare) + ", \"ngram\": " + JsonNumber(c.ngram) + "}";
    out += ", \"sample\": " + JsonString(c.sample) + "}";
  }
  // With no candidates the brackets close on the same line, giving "[]}" and a newline.
  out += d.candidates.empty() ? "]}\n" : "\n]}\n";
  return out;
}

// GoogleTest builds a new fixture for each test, so each has its own temporary directory and no
// files pass from one test to the next.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/veltrix-library-XXXXXX";
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise write files
    // under an unset directory.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command line opens it. An existing file of that name is truncated, so both
    // modes can reuse a case's name.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  CliRun Cli(std::vector<std::string> args) {
    CliOptions o;
    // Points the configuration directory into the test's own directory, to keep settings of the
    // account running the tests out of the comparison.
    o.env = {{"XDG_CONFIG_HOME", dir_ + "/config"}};
    return RunCli(args, o);
  }

  std::string dir_;
};

TEST_F(LibraryTest, RepairAndDetectGiveWhatTheCommandLineGives) {
  for (const bool smart : {true, false}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + (smart ? " (smart)" : " (faithful)"));
      const std::string path = File(c.name, c.input);
      const std::string mode = smart ? "--smart" : "--faithful";
      veltrix::Options options;
      options.smart = smart;

      const veltrix::Result repaired = veltrix::Repair(c.input, options);
      // The verdicts in Cases() hold for smart mode. In faithful mode the library is held only to
      // what the command line does.
      if (smart) {
        // Names are compared so that a failure prints words; with a std::string on one side the
        // contents are compared and not two pointers.
        EXPECT_EQ(veltrix::VerdictName(repaired.verdict), std::string(veltrix::VerdictName(c.verdict)));
      }
      const CliRun recode = Cli({"recode", "--auto", mode, path});
      if (repaired.verdict == veltrix::Verdict::Hopeless) {
        EXPECT_NE(recode.status, 0);  // the command line refuses; the library gives the text back
        EXPECT_EQ(repaired.output, c.input);
      } else {
        EXPECT_EQ(recode.status, 0) << recode.err;
        EXPECT_EQ(repaired.output, recode.out);
      }
      // Covers Correct, NothingToRepair and Hopeless alike: the input comes back byte for byte and
      // no chain is named.
      if (repaired.verdict != veltrix::Verdict::Repaired) {
        EXPECT_EQ(repaired.output, c.input);
        EXPECT_TRUE(repaired.variant.empty());
      }

      const CliRun detect = Cli({"detect", "--json", mode, path});
      EXPECT_EQ(JsonOf(veltrix::Detect(c.input, options)), detect.out);
    }
  }
}

TEST_F(LibraryTest, RepairGivesTheTextAndItsChain) {
  const veltrix::Result koi = veltrix::Repair(Iconv("KOI8-R", "UTF-8", kRussian));
  EXPECT_EQ(koi.verdict, veltrix::Verdict::Repaired);
  // The input was bytes, so the repair is Windows-1251 bytes. The second half starts from UTF-8
  // mojibake, where `text` is true and the repair is UTF-8.
  EXPECT_FALSE(koi.text);
  EXPECT_EQ(koi.output, Iconv("CP1251", "UTF-8", kRussian));
  EXPECT_EQ(koi.variant, "kw");
  EXPECT_EQ(koi.chain, std::vector<std::string>{"Koi->Win"});
  EXPECT_EQ(koi.way, "");

  const veltrix::Result text = veltrix::Repair(Iconv("UTF-8", "CP1252", Iconv("CP1251", "UTF-8", kRussian)));
  EXPECT_EQ(text.verdict, veltrix::Verdict::Repaired);
  EXPECT_TRUE(text.text);
  EXPECT_EQ(text.output, kRussian);
  // The way names the page the text was misread through; for the bytes above there was none, hence
  // the empty way.
  EXPECT_EQ(text.way, "windows-1252");
}

// UTF-8 Russian with signs Windows-1251 lacks, misread through a page: the repair and the listed
// sample give the signs as themselves.
TEST_F(LibraryTest, SignsWindows1251LacksComeBackFromMojibake) {
  const std::string original = "Попытка номер два, цена £20 и √2 × 3 👍 ещё раз";
  // Each of these pages maps all 256 byte values, so the UTF-8 bytes survive the misreading: "П"
  // is D0 9F and turns into "╨Я" through CP866.
  for (const char* page : {"KOI8-R", "CP866", "ISO-8859-5", "MAC-CYRILLIC"}) {
    const std::string garbled = Iconv("UTF-8", page, original);
    const veltrix::Result repaired = veltrix::Repair(garbled);
    EXPECT_EQ(repaired.verdict, veltrix::Verdict::Repaired) << page;
    EXPECT_EQ(repaired.output, original) << page;
    const veltrix::Detection detected = veltrix::Detect(garbled);
    // Must be fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(detected.candidates.empty()) << page;
    EXPECT_EQ(detected.candidates.front().sample, original) << page;
  }
}

TEST_F(LibraryTest, StoredSchemesAreTriedFirst) {
  // A scheme of three filters that reads as "kw" is tried before the search, so its line is the one
  // listed for that reading; the search alone never lists that chain.
  const std::string koi = Iconv("KOI8-R", "UTF-8", kRussian);
  auto lists = [](const veltrix::Detection& d, const std::string& variant) {
    for (const veltrix::Candidate& c : d.candidates)
      if (c.variant == variant) return true;
    return false;
  };
  for (const bool smart : {true, false}) {
    veltrix::Options options;
    options.smart = smart;
    // Without this check the next expectation could pass on a chain the search had found by
    // itself.
    EXPECT_FALSE(lists(veltrix::Detect(koi, options), "kw wk kw"));
    options.schemes = {{"Mine", "kw wk kw"}};
    EXPECT_TRUE(lists(veltrix::Detect(koi, options), "kw wk kw")) << (smart ? "smart" : "faithful");
  }
}

TEST_F(LibraryTest, ErrorsCarryTheCommandLinesMessages) {
  // Each message is only a part of the expected text. The UTF-16 case gives its length, 2 bytes of
  // mark and 10 of text, because the zero bytes would end a plain C string; its literal is split
  // so that the "a" isn't read as part of the hex escape. The scheme case passes no text, which
  // shows that schemes are checked even then.
  struct {
    std::function<void()> call;
    veltrix::Errc code;
    const char* message;
  } const cases[] = {
      {[] { veltrix::Options o; o.precision = 12; veltrix::Repair("x", o); }, veltrix::Errc::InvalidOption,
       "--precision takes a whole number from 0 to 9, not \"12\""},
      {[] { veltrix::Options o; o.totalShow = 0; veltrix::Detect("x", o); }, veltrix::Errc::InvalidOption,
       "--total-show takes a whole number from 1 to 999, not \"0\""},
      {[] { veltrix::RecodeBytes("abc", "kw qq"); }, veltrix::Errc::BadChain, "\"qq\" is no filter code"},
      {[] { veltrix::RecodeBytes("abc", "  "); }, veltrix::Errc::BadChain, "names no filter"},
      {[] { veltrix::Options o; o.schemes = {{"Mine", "kw qq"}}; veltrix::Detect("", o); }, veltrix::Errc::BadChain,
       "scheme \"Mine\": \"qq\" is no filter code"},
      {[] { veltrix::RecodeBytes("abc", "kw kw kw kw kw kw"); }, veltrix::Errc::BadChain,
       "a chain holds at most 5 filters"},
      {[] { veltrix::Repair(std::string("\xFF\xFE" "a\0b\0c\0d\0e\0", 12)); }, veltrix::Errc::Unsupported,
       "the text is UTF-16"},
      {[] { veltrix::RecodeText("abc", "kw", "latin-9"); }, veltrix::Errc::InvalidOption, "--through takes a page name"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Not fatal, so the remaining cases still run. An exception of another type isn't caught
      // here and fails the whole test.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const veltrix::Error& e) {
      EXPECT_EQ(e.code(), c.code) << c.message;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(LibraryTest, RecodeAlongAChainAsTheCommandLineDoes) {
  const std::string koi = Iconv("KOI8-R", "UTF-8", kRussian);
  EXPECT_EQ(veltrix::RecodeBytes(koi, "kw"), Iconv("CP1251", "UTF-8", kRussian));
  const CliRun cli = Cli({"recode", "-c", "kw ia", File("koi", koi)});
  EXPECT_EQ(veltrix::RecodeBytes(koi, "kw ia"), cli.out);
  const std::string moj = Iconv("UTF-8", "CP1252", Iconv("CP1251", "UTF-8", kRussian));
  // Undoes a misreading through the named page: "Ñ" goes back to byte 0xD1, which is "С" in
  // Windows-1251, and the result is given as UTF-8.
  EXPECT_EQ(veltrix::RecodeText(moj, "", "windows-1252"), kRussian);
  EXPECT_EQ(veltrix::ChainNames("kw wl"), (std::vector<std::string>{"Koi->Win", "Win->Latinica"}));
}

TEST_F(LibraryTest, RunsOnManyThreadsGiveWhatEachGivesAlone) {
  const std::vector<Case> cases = Cases();
  std::vector<std::string> alone;
  // The reference results are made one after another before any thread starts.
  for (const Case& c : cases) alone.push_back(veltrix::Repair(c.input).output + "|" + JsonOf(veltrix::Detect(c.input)));
  constexpr int kThreads = 8, kRounds = 3;
  // Sized before the threads start, so the outer vector never reallocates, and each thread appends
  // only to its own element; no lock is needed.
  std::vector<std::vector<std::string>> got(kThreads);
  std::vector<std::thread> threads;
  // `t` is captured by value because the loop changes it; the rest is captured by reference and
  // outlives the threads, which are joined below.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r)
        for (size_t i = 0; i < cases.size(); ++i) {
          // Each thread starts at another case, so different inputs tend to run at the same
          // moment. With 11 cases, thread 3 at i = 10 takes case 13 % 11 = 2.
          const Case& c = cases[(i + t) % cases.size()];
          got[t].push_back(veltrix::Repair(c.input).output + "|" + JsonOf(veltrix::Detect(c.input)));
        }
    });
  // The results may be read only after all threads have ended.
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (size_t k = 0; k < got[t].size(); ++k)
      EXPECT_EQ(got[t][k], alone[(k % cases.size() + t) % cases.size()]) << "thread " << t << ", call " << k;
}

}  // namespace
