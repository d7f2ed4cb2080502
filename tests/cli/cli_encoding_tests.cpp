// Encodings in and out: --to for every page, the "Output encoding" setting, "uw"/"wu" in chains and
// schemes, UTF-8 texts through their ways in, and no character ever lost to a silent "?".
#include "cli_fixture.h"

namespace {

class CliEncodingTest : public CliTest {};

// --to converts the repaired text into each encoding as iconv does; names as iconv spells them, in
// any case.
TEST_F(CliEncodingTest, ToWritesEachEncodingAsIconvDoes) {
  const std::string koi = Write("koi.txt", Koi8());
  struct Case {
    const char* to;
    const char* iconvName;
  } const cases[] = {{"utf-8", "UTF-8"},          {"UTF-8", "UTF-8"},         {"windows-1251", "CP1251"},
                     {"CP1251", "CP1251"},        {"koi8-r", "KOI8-R"},       {"ibm866", "CP866"},
                     {"cp866", "CP866"},          {"ISO-8859-5", "ISO-8859-5"}, {"mac-cyrillic", "MACCYRILLIC"}};
  for (const Case& c : cases) {
    for (const char* mode : {"-c", "--auto"}) {
      std::vector<std::string> args = {"recode", mode};
      if (std::string(mode) == "-c") args.push_back("kw");
      args.insert(args.end(), {"--to", c.to, koi});
      CliRun r = RunCli(args);
      EXPECT_EQ(r.status, 0) << c.to << r.err;
      EXPECT_EQ(r.out, Iconv(c.iconvName, "KOI8-R", Koi8())) << c.to << " " << mode;
    }
  }
  // Windows-1252 holds no Cyrillic letter: the first one is named and nothing is written.
  CliRun latin = RunCli({"recode", "-c", "kw", "--to", "windows-1252", "-o", dir_ / "out.txt", koi});
  EXPECT_EQ(latin.status, 1);
  EXPECT_TRUE(Has(latin.err, "U+041A \"К\" at line 1, column 1 of the result has no place in windows-1252")) << latin.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.txt"));
  CliRun bad = RunCli({"recode", "-c", "kw", "--to", "ebcdic", koi});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(Has(bad.err, "--to takes utf-8")) << bad.err;
}

// "Output encoding": 0 as the source, 1 UTF-8, 2 Windows-1251; --to overrides it.
TEST_F(CliEncodingTest, TheSettingChoosesTheDefault) {
  const std::string koi = Write("koi.txt", Koi8());
  const std::string garbled = Write("garbled-utf8.txt", Iconv("UTF-8", "CP1251", Koi8()));
  struct Case {
    const char* setting;
    std::string fromBytes, fromText;
  } const cases[] = {{"0", Win1251(), kRussian}, {"1", kRussian, kRussian}, {"2", Win1251(), Win1251()}};
  for (const Case& c : cases) {
    ASSERT_EQ(RunCli({"settings", "set", "Parameters", "Output encoding", c.setting}).status, 0);
    EXPECT_EQ(RunCli({"recode", "--auto", koi}).out, c.fromBytes) << c.setting;
    EXPECT_EQ(RunCli({"recode", "--auto", garbled}).out, c.fromText) << c.setting;
    EXPECT_EQ(RunCli({"recode", "--auto", "--to", "koi8-r", garbled}).out, Koi8()) << c.setting;
  }
}

// "wu" writes UTF-8 and ends a chain; a stored scheme "kw wu" turns a KOI8-R file into iconv's UTF-8;
// "uw" reads UTF-8 bytes into Windows-1251.
TEST_F(CliEncodingTest, UtfFiltersInChainsSchemesAndBatch) {
  const std::string koi = Write("koi.txt", Koi8());
  CliRun wu = RunCli({"recode", "-c", "kw wu", koi});
  EXPECT_EQ(wu.status, 0) << wu.err;
  EXPECT_EQ(wu.out, Iconv("UTF-8", "KOI8-R", Koi8()));
  ASSERT_EQ(RunCli({"schemes", "add", "Koi to UTF-8", "kw wu"}).status, 0);
  EXPECT_EQ(RunCli({"recode", "-s", "koi to utf-8", koi}).out, kRussian);
  std::filesystem::create_directories(dir_ / "out");
  CliRun batch = RunCli({"batch", "-s", "Koi to UTF-8", "-d", dir_ / "out", koi});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out/koi.txt"), kRussian);
  // UTF-8 taken as bytes (--bytes) and read into Windows-1251 by "uw".
  CliRun uw = RunCli({"recode", "--bytes", "-c", "uw", "-"}, WithInput(kRussian));
  EXPECT_EQ(uw.status, 0) << uw.err;
  EXPECT_EQ(uw.out, Win1251());
  EXPECT_EQ(RunCli({"recode", "-c", "wu kw", koi}).status, 2);  // nothing follows "wu"
}

// Characters that Windows-1251 lacks stay: written back as UTF-8 by default; a Windows-1251 target
// names the first of them and fails, never a silent "?".
TEST_F(CliEncodingTest, CharactersOutsideWindows1251AreNeverLost) {
  const std::string text = "Price ½ 😀 漢字, " + Iconv("UTF-8", "CP1251", Koi8());
  const std::string f = Write("mixed.txt", text);
  CliRun same = RunCli({"recode", "-c", "kw", f});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "Price ½ 😀 漢字, " + kRussian);
  const std::string out = Write("out.txt", "old");
  CliRun win = RunCli({"recode", "-c", "kw", "--to", "windows-1251", "-o", out, f});
  EXPECT_EQ(win.status, 1);
  EXPECT_TRUE(Has(win.err, "U+00BD \"½\" at line 1, column 7 of the result has no place in windows-1251 (4 such "
                          "character(s)); nothing was written (--replace writes \"?\" for such characters)"))
      << win.err;
  EXPECT_EQ(ReadFileBytes(out), "old");
}

// UTF-8 text in `to` as iconv writes each character, "?" for one it cannot.
std::string EachCharacterOrQuestionMark(const char* to, const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    const std::string one = utf8.substr(i, n);
    iconv_t cd = iconv_open(to, "UTF-8");
    std::string buf(8, '\0');
    char* src = const_cast<char*>(one.data());
    char* dst = buf.data();
    size_t left = one.size(), room = buf.size();
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1);
    iconv_close(cd);
    out += ok ? buf.substr(0, buf.size() - room) : "?";
    i += n;
  }
  return out;
}

// The one policy for characters the target lacks: refused, the first named with its line and column,
// nothing written; with --replace each is written as "?" and a note says how many and where the first
// was (a note: -q leaves it out). Every way a result is written follows it.
TEST_F(CliEncodingTest, CharactersTheTargetLacksAreRefusedOrReplacedWhenAsked) {
  const std::string garbled = Iconv("UTF-8", "CP1251", Koi8());  // repaired by "kw" through its characters
  const std::string greeting = "Привет 😀 мир, как дела у тебя сегодня?\n";
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> args;  // before --to and the file
    const char* to;
    std::string replaced;           // the output with --replace
    const char* first;              // the first unfit character as named, and its place
    const char* line;
    const char* column;
    const char* count;              // "": not checked
  } const cases[] = {
      {"text source along a chain", "Price ½\n" + garbled, {"-c", "kw"}, "windows-1251",
       "Price ?\n" + Win1251(), "U+00BD \"½\"", "1", "7", "1"},
      {"text source, third line", garbled + "😀 ½\n", {"-c", "kw"}, "cp1251", Win1251() + "? ?\n",
       "U+1F600 \"😀\"", "3", "1", "2"},
      {"8-bit result into another page", Koi8(), {"-c", "kw"}, "windows-1252",
       EachCharacterOrQuestionMark("CP1252", kRussian), "U+041A \"К\"", "1", "1", ""},
      {"text left as it stands", greeting, {"--auto"}, "koi8-r", EachCharacterOrQuestionMark("KOI8-R", greeting),
       "U+1F600 \"😀\"", "1", "8", "1"},
  };
  for (const Case& c : cases) {
    const std::string in = Write("in.txt", c.input);
    const std::string out = Write("out.txt", "old");
    std::vector<std::string> args = {"recode"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--to", c.to, "-o", out, in});
    const std::string place = std::string(c.first) + " at line " + c.line + ", column " + c.column + " of the result";
    const CliRun refused = RunCli(args);
    EXPECT_EQ(refused.status, 1) << c.what << ": " << refused.err;
    EXPECT_TRUE(Has(refused.err, place + " has no place in ")) << c.what << ": " << refused.err;
    EXPECT_TRUE(Has(refused.err, "--replace writes \"?\"")) << c.what << ": " << refused.err;
    EXPECT_EQ(ReadFileBytes(out), "old") << c.what << ": nothing is written";

    args.insert(args.begin() + 1, "--replace");
    const CliRun replaced = RunCli(args);
    EXPECT_EQ(replaced.status, 0) << c.what << ": " << replaced.err;
    EXPECT_EQ(ReadFileBytes(out), c.replaced) << c.what;
    const std::string first = "(the first, " + std::string(c.first) + ", at line " + c.line + ", column " + c.column +
                              " of the result)";
    EXPECT_TRUE(Has(replaced.err, "lacks written as \"?\" " + first)) << c.what << ": " << replaced.err;
    if (*c.count) {
      EXPECT_TRUE(Has(replaced.err, out + ": " + c.count + " character(s) that ")) << c.what << ": " << replaced.err;
    }
    args.insert(args.begin() + 1, "-q");
    const CliRun quiet = RunCli(args);
    EXPECT_EQ(quiet.status, 0) << c.what;
    EXPECT_FALSE(Has(quiet.err, "written as \"?\"")) << c.what << ": -q leaves the note out";
  }
  // batch follows the same policy; it offers no --replace, and its refusal does not suggest one.
  std::filesystem::create_directories(dir_ / "fixed");
  const std::string koi = Write("koi.txt", Koi8());
  const CliRun batch = RunCli({"batch", "-c", "kw", "--to", "windows-1252", "-d", dir_ / "fixed", koi});
  EXPECT_EQ(batch.status, 1) << batch.err;
  EXPECT_TRUE(Has(batch.err, "U+041A \"К\" at line 1, column 1 of the result has no place in windows-1252"))
      << batch.err;
  EXPECT_FALSE(Has(batch.err, "--replace")) << batch.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fixed/koi.txt"));
}

// A file that is UTF-8 only as far as detection reads, and not further on, is not guessed at.
TEST_F(CliEncodingTest, TextThatStopsBeingUtf8IsNotGuessedAt) {
  std::string text;
  while (text.size() < (size_t{1} << 20) + 4096) text += kRussian;
  const std::string tail = "\xFF\xFE tail\n";
  const std::string f = Write("cut.txt", text + tail);
  CliRun r = RunCli({"recode", "-c", "kw", "-o", dir_ / "out.txt", f});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "veltrix-cli: " + f + ": the text is UTF-8 at its start but not further on")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.txt"));
  CliRun bytes = RunCli({"recode", "--bytes", "-c", "kw", "-o", dir_ / "out.txt", f});
  EXPECT_EQ(bytes.status, 0) << bytes.err;
  EXPECT_EQ(ReadFileBytes(dir_ / "out.txt").size(), text.size() + tail.size());  // a byte table keeps the length
}

// Today's mojibake, as characters (a UTF-8 file) and as the bytes a program saved, repaired by
// recode --auto: the characters come back as the original UTF-8; the saved bytes are the original's
// own bytes, which read correctly as they stand and are written unchanged.
TEST_F(CliEncodingTest, TodaysMojibakeIsRepaired) {
  // No "И", "ё" or "м": read as Windows-1251 (once, or twice) they lead to the byte 0x98, which glibc's
  // Windows-1251 leaves undefined.
  const std::string original =
      "Привет, друг! Это текст, который прочитали не так, и теперь его надо вернуть назад. "
      "Он пришел сюда в другой кодировке, но его легко прочитать без труда.\n";
  struct Form {
    const char* name;
    std::string chars;  // UTF-8 of what the reader saw
  };
  const std::string win = Iconv("CP1251", "UTF-8", original);
  const std::string asWin = Iconv("UTF-8", "CP1251", original);
  const Form forms[] = {
      {"UTF-8 read as Windows-1251", asWin},
      {"UTF-8 read as KOI8-R", Iconv("UTF-8", "KOI8-R", original)},
      {"UTF-8 read as DOS 866", Iconv("UTF-8", "CP866", original)},
      {"UTF-8 read as Windows-1251 twice", Iconv("UTF-8", "CP1251", asWin)},
      {"Windows-1251 read as Windows-1252", Iconv("UTF-8", "CP1252", win)},
      {"KOI8-R read as Windows-1252", Iconv("UTF-8", "CP1252", Iconv("KOI8-R", "UTF-8", original))},
  };
  for (const Form& form : forms) {
    CliRun chars = RunCli({"recode", "-q", "--auto", "-"}, WithInput(form.chars));
    EXPECT_EQ(chars.status, 0) << form.name << ": " << chars.err;
    EXPECT_EQ(chars.out, original) << form.name;
  }
  // Saved bytes of a single misreading are the original's bytes.
  for (const std::string& saved : {original, win}) {
    CliRun r = RunCli({"recode", "-q", "--auto", "-"}, WithInput(saved));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, saved);
  }
}

// UTF-8 Russian with signs Windows-1251 lacks, misread through each page: --auto writes the signs
// as themselves, and detect's line and JSON show them in the sample.
TEST_F(CliEncodingTest, SignsWindows1251LacksComeBackFromMojibakeAsThemselves) {
  const std::string original = "Попытка номер два, цена £20 и √2 × 3 👍 ещё раз";
  for (const char* page : {"CP1251", "KOI8-R", "CP866", "ISO-8859-5", "MAC-CYRILLIC"}) {
    const std::string garbled = Iconv("UTF-8", page, original);
    CliRun repaired = RunCli({"recode", "-q", "--auto", "-"}, WithInput(garbled));
    EXPECT_EQ(repaired.status, 0) << page << ": " << repaired.err;
    EXPECT_EQ(repaired.out, original) << page;
    CliRun line = RunCli({"detect", "-q", "--total-show", "1", "-"}, WithInput(garbled));
    EXPECT_TRUE(Has(line.out, "\t" + original)) << page << ": " << line.out;
    CliRun json = RunCli({"detect", "--json", "--total-show", "1", "-"}, WithInput(garbled));
    EXPECT_TRUE(Has(json.out, "\"sample\": \"" + original + "\"")) << page << ": " << json.out;
  }
}

// A text --auto leaves as it stands is written in the encoding asked for (--to, or the setting 1/2)
// with its characters unchanged where its own encoding is known: UTF-8, or 8-bit text that reads
// correctly in Windows-1251. Without a request it is written byte for byte; a page that is not known
// (a Latin-script text, KOI8-U Ukrainian) is never guessed at: byte for byte, with a note.
TEST_F(CliEncodingTest, TextLeftAsItStandsIsWrittenInTheEncodingAskedFor) {
  const std::string russian = "Это обычный русский текст, он не испорчен и читается хорошо.\n";
  const std::string ukrainian =
      "Встановити випереджальне читання (у 512-байтових секторах). Це значення визначає кількість "
      "секторів, які будуть прочитані заздалегідь.\n";
  const std::string cp1251 = Write("r.txt", Iconv("CP1251", "UTF-8", russian));
  const std::string utf8 = Write("u.txt", russian);
  const std::string latin = Write("de.txt", Iconv("CP1252", "UTF-8", "Das ist ein schöner Tag, und die Grüße sind herzlich für alle.\n"));
  const std::string koi8u = Write("uk.txt", Iconv("KOI8-U", "UTF-8", ukrainian));
  const std::string ascii = Write("a.txt", "Plain ASCII text, nothing to do.\n");
  const std::string kept = "written unchanged", converted = "its characters written in ";
  const std::string unknown = "its encoding is not known, so it was left as it is";
  struct Case {
    std::string file;
    const char* setting;  // "Output encoding"
    const char* to;       // --to, or nullptr
    std::string expected;
    std::string note;
  } const cases[] = {
      {cp1251, "0", nullptr, ReadFileBytes(cp1251), kept},
      {cp1251, "0", "utf-8", russian, converted + "utf-8"},
      {cp1251, "0", "KOI8-R", Iconv("KOI8-R", "UTF-8", russian), converted + "koi8-r"},
      {cp1251, "0", "mac-cyrillic", Iconv("MACCYRILLIC", "UTF-8", russian), converted + "mac-cyrillic"},
      {cp1251, "0", "cp1251", ReadFileBytes(cp1251), kept},
      {cp1251, "1", nullptr, russian, converted + "utf-8"},
      {cp1251, "2", nullptr, ReadFileBytes(cp1251), kept},
      {cp1251, "1", "ibm866", Iconv("CP866", "UTF-8", russian), converted + "ibm866"},
      {utf8, "0", nullptr, russian, kept},
      {utf8, "0", "utf-8", russian, kept},
      {utf8, "0", "iso-8859-5", Iconv("ISO-8859-5", "UTF-8", russian), converted + "iso-8859-5"},
      {utf8, "2", nullptr, ReadFileBytes(cp1251), converted + "windows-1251"},
      {latin, "0", "utf-8", ReadFileBytes(latin), unknown},
      {latin, "1", nullptr, ReadFileBytes(latin), unknown},
      {koi8u, "0", "utf-8", ReadFileBytes(koi8u), unknown},
      {ascii, "1", "koi8-r", ReadFileBytes(ascii), kept},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunCli({"settings", "set", "Parameters", "Output encoding", c.setting}).status, 0);
    std::vector<std::string> args = {"recode", "--auto"};
    if (c.to) args.insert(args.end(), {"--to", c.to});
    args.push_back(c.file);
    const CliRun r = RunCli(args);
    const std::string what = c.file + " setting " + c.setting + " --to " + (c.to ? c.to : "-");
    EXPECT_EQ(r.status, 0) << what << ": " << r.err;
    EXPECT_EQ(r.out, c.expected) << what;
    EXPECT_TRUE(Has(r.err, "veltrix-cli: " + c.file + ": ") && Has(r.err, c.note)) << what << ": " << r.err;
    EXPECT_EQ(Has(r.err, unknown), c.note == unknown) << what << ": " << r.err;
  }
  // A character the asked page lacks: named, and nothing written.
  ASSERT_EQ(RunCli({"settings", "set", "Parameters", "Output encoding", "0"}).status, 0);
  const std::string emoji = Write("e.txt", "Привет 😀 мир, как дела у тебя сегодня?\n");
  const std::string out = Write("out.txt", "old");
  const CliRun unfit = RunCli({"recode", "--auto", "--to", "cp1251", "-o", out, emoji});
  EXPECT_EQ(unfit.status, 1);
  EXPECT_TRUE(Has(unfit.err, "U+1F600 \"😀\" at line 1, column 8 of the result has no place in windows-1251; "
                            "nothing was written (--replace writes \"?\" for such characters)"))
      << unfit.err;
  EXPECT_EQ(ReadFileBytes(out), "old");
}

// The note that a UTF-8 text's characters are recoded names its file, and comes only where a chain
// is applied to it: not for a text written as it stands, not for 8-bit text, never under -q.
TEST_F(CliEncodingTest, TheUtf8NoteNamesItsFileWhereARepairIsApplied) {
  const std::string note = "the text is UTF-8: its characters are what is recoded";
  const std::string garbled = Write("garbled.txt", Iconv("UTF-8", "CP1251", Koi8()));
  const std::string correct = Write("correct.txt", kRussian);
  const std::string koi = Write("koi.txt", Koi8());
  struct Case {
    std::vector<std::string> args;
    bool said;
  } const cases[] = {
      {{"recode", "--auto", garbled}, true},
      {{"recode", "-c", "kw", garbled}, true},
      {{"recode", "-q", "--auto", garbled}, false},
      {{"recode", "--auto", correct}, false},
      {{"recode", "--auto", koi}, false},
      {{"detect", correct}, false},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(c.args);
    EXPECT_EQ(r.status, 0) << c.args.back() << r.err;
    EXPECT_EQ(Has(r.err, note), c.said) << c.args[1] << " " << c.args.back() << ": " << r.err;
    if (c.said) {
      EXPECT_TRUE(Has(r.err, "veltrix-cli: " + c.args.back() + ": " + note)) << r.err;
    }
  }
  std::filesystem::create_directories(dir_ / "out");
  const CliRun batch = RunCli({"batch", "--auto", "-d", dir_ / "out", koi, garbled, correct});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_TRUE(Has(batch.err, "veltrix-cli: " + garbled + ": " + note)) << batch.err;
  EXPECT_FALSE(Has(batch.err, correct + ": " + note)) << batch.err;
  EXPECT_FALSE(Has(batch.err, koi + ": " + note)) << batch.err;
}

// What detect --brief prints, split at its tab, is what recode takes (-c CODES [--through PAGE]),
// also where the page alone is the repair (no codes); recode then writes what --auto writes.
TEST_F(CliEncodingTest, BriefLinesAreAcceptedByRecode) {
  const std::string sentence = "Он полезен для хранения таких данных как кэш билетов Kerberos.\n";
  const std::string forms[] = {
      Iconv("UTF-8", "CP1252", Iconv("CP1251", "UTF-8", sentence)),  // Windows-1251 read as Windows-1252
      Iconv("UTF-8", "KOI8-R", sentence),                            // UTF-8 read as KOI8-R
      Iconv("UTF-8", "CP1251", sentence),                            // UTF-8 read as Windows-1251
      Koi8(),                                                        // KOI8-R bytes
  };
  bool pageAlone = false;
  for (const std::string& form : forms) {
    const std::string f = Write("form.txt", form);
    const CliRun brief = RunCli({"detect", "--brief", f});
    ASSERT_EQ(brief.status, 0) << brief.err;
    ASSERT_FALSE(brief.out.empty());
    const std::string line = brief.out.substr(0, brief.out.size() - 1);
    const size_t tab = line.find('\t');
    std::vector<std::string> args = {"recode", "-q", "-c", line.substr(0, tab)};
    if (tab != std::string::npos) args.insert(args.end(), {"--through", line.substr(tab + 1)});
    pageAlone |= tab == 0;
    args.push_back(f);
    const CliRun recode = RunCli(args);
    EXPECT_EQ(recode.status, 0) << line << ": " << recode.err;
    EXPECT_EQ(recode.out, RunCli({"recode", "-q", "--auto", f}).out) << line;
  }
  EXPECT_TRUE(pageAlone);  // the first form is repaired by its page alone
  // An empty chain with no page names nothing.
  EXPECT_EQ(RunCli({"recode", "-c", "", Write("k.txt", Koi8())}).status, 2);
}

// A message about the output names standard output as such, not "-" (which reads as standard input).
TEST_F(CliEncodingTest, MessagesNameStandardOutput) {
  const std::string f = Write("e.txt", Iconv("UTF-8", "CP1251", "Привет, мир! Как дела у тебя сегодня?") + " 😀\n");
  for (const char* out : {static_cast<const char*>("-"), static_cast<const char*>(nullptr)}) {
    std::vector<std::string> args = {"recode", "--auto", "--to", "cp1251"};
    if (out) args.insert(args.end(), {"-o", out});
    args.push_back(f);
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "veltrix-cli: standard output: U+1F600")) << r.err;
  }
}

// The faithful list never weighs the text as it stands; recode and batch --auto --faithful still leave
// a text that reads as Russian as it is (detect keeps the list), and repair a garbled one.
TEST_F(CliEncodingTest, FaithfulAutoLeavesCorrectRussianAlone) {
  const std::string russian = "Это обычный русский текст, он не испорчен и читается хорошо.\n";
  for (const std::string& text : {Iconv("CP1251", "UTF-8", russian), russian, Win1251()}) {
    const std::string f = Write("correct.txt", text);
    const CliRun r = RunCli({"recode", "--auto", "--faithful", f});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, text);
    EXPECT_TRUE(Has(r.err, "reads correctly as it stands")) << r.err;
    EXPECT_FALSE(RunCli({"detect", "--faithful", f}).out.empty());  // the faithful list as it was
    std::filesystem::remove_all(dir_ / "out");
    std::filesystem::create_directories(dir_ / "out");
    const CliRun batch = RunCli({"batch", "--auto", "--faithful", "-d", dir_ / "out", f});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_TRUE(Has(batch.err, "left alone 1")) << batch.err;
  }
  const std::string koi = Write("koi.txt", Iconv("KOI8-R", "UTF-8", russian));
  const CliRun repaired = RunCli({"recode", "-q", "--auto", "--faithful", "--to", "utf-8", koi});
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, russian);
}

// DOS 866 "Ёжик" is valid UTF-8 (one rare ideograph): left as it stands, the note names --bytes,
// which repairs it. Texts whose characters are letters, signs or pictures get no such hint.
TEST_F(CliEncodingTest, ByteTextThatLooksLikeUtf8GetsAHint) {
  const std::string hint = "--bytes reads it as bytes";
  const std::string hedgehog = Write("ez.txt", Iconv("CP866", "UTF-8", "Ёжик\n"));
  struct Case {
    std::string file;
    bool hinted;
  } const cases[] = {
      {hedgehog, true},
      {Write("emoji.txt", "Nice 😀 👍\n"), false},
      {Write("cjk.txt", "漢字のテストです。中文测试。\n"), false},
      {Write("ru.txt", kRussian), false},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli({"recode", "--auto", c.file});
    EXPECT_EQ(r.status, 0) << c.file << r.err;
    EXPECT_EQ(r.out, ReadFileBytes(c.file));
    EXPECT_EQ(Has(r.err, hint), c.hinted) << c.file << ": " << r.err;
    EXPECT_EQ(Has(RunCli({"detect", c.file}).err, hint), c.hinted) << c.file;
    EXPECT_FALSE(Has(RunCli({"recode", "-q", "--auto", c.file}).err, hint));
  }
  const CliRun bytes = RunCli({"recode", "-q", "--auto", "--bytes", "--to", "utf-8", hedgehog});
  EXPECT_EQ(bytes.status, 0) << bytes.err;
  EXPECT_EQ(bytes.out, "Ёжик\n");
}

// --auto writes the reading its list showed and ranked (Windows-1251) in any --to, also where the
// chain ends in another page ("ak" leaves KOI8-R bytes that are read as Windows-1251); -c reads the
// result in its last filter's page.
TEST_F(CliEncodingTest, AutoWritesTheListedReadingInEveryEncoding) {
  // Windows-1251 read as KOI8-R and saved as DOS 866: "ak" repairs it.
  const std::string twice = Iconv("CP866", "UTF-8", Iconv("UTF-8", "KOI8-R", Win1251()));
  const std::string forms[] = {twice, Koi8(), Iconv("ISO-8859-5", "UTF-8", kRussian),
                               Iconv("CP866", "UTF-8", kRussian)};
  for (const std::string& form : forms) {
    const std::string f = Write("form.txt", form);
    const std::string listed = RunCli({"recode", "-q", "--auto", f}).out;
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(RunCli({"recode", "-q", "--auto", "--to", "utf-8", f}).out, Iconv("UTF-8", "CP1251", listed));
    EXPECT_EQ(RunCli({"recode", "-q", "--auto", "--to", "koi8-r", f}).out, Iconv("KOI8-R", "CP1251", listed));
  }
  const std::string f = Write("twice.txt", twice);
  const std::string chain = RunCli({"detect", "--brief", f}).out;
  EXPECT_TRUE(chain == "ak\n" || chain == "dr\n") << chain;  // a chain ending in KOI8-R
  EXPECT_EQ(RunCli({"recode", "-q", "--auto", "--to", "utf-8", f}).out, kRussian);
  // -c dr (DOS 866 to KOI8-R as iconv has them): the KOI8-R bytes it writes are read as KOI8-R.
  EXPECT_EQ(RunCli({"recode", "-c", "dr", "--to", "utf-8", f}).out, Iconv("UTF-8", "KOI8-R", Win1251()));
  // batch --auto the same.
  std::filesystem::create_directories(dir_ / "out");
  ASSERT_EQ(RunCli({"batch", "-q", "--auto", "--to", "utf-8", "-d", dir_ / "out", f}).status, 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "out/twice.txt"), kRussian);
}

// UTF-16 (Notepad's "Unicode") is neither 8-bit text nor UTF-8: --auto and detect refuse it with a
// message instead of "repairing" its bytes; batch --auto leaves it alone; -c recodes the bytes as asked.
// 8-bit text holding a few zero bytes is no UTF-16.
TEST_F(CliEncodingTest, Utf16IsRefusedNotRepaired) {
  const std::string sentence = "Привет, мир! Как дела у тебя?\r\n";
  const std::string refusal = "the text is UTF-16";
  const std::string forms[] = {Iconv("UTF-16", "UTF-8", sentence), Iconv("UTF-16BE", "UTF-8", sentence),
                               Iconv("UTF-16LE", "UTF-8", sentence), Iconv("UTF-16LE", "UTF-8", "Hello, plain world.\n")};
  std::filesystem::create_directories(dir_ / "out");
  for (const std::string& form : forms) {
    const std::string f = Write("u16.txt", form);
    const std::string out = Write("out.txt", "old");
    const CliRun r = RunCli({"recode", "--auto", "-o", out, f});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "veltrix-cli: " + f + ": " + refusal)) << r.err;
    EXPECT_EQ(ReadFileBytes(out), "old");
    const CliRun d = RunCli({"detect", "--brief", f});
    EXPECT_EQ(d.status, 1);
    EXPECT_TRUE(d.out.empty()) << d.out;
    const CliRun b = RunCli({"batch", "--auto", "--overwrite", "-d", dir_ / "out", f});
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_TRUE(Has(b.err, refusal) && Has(b.err, "left alone 1")) << b.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out/u16.txt"));
    EXPECT_EQ(RunCli({"recode", "-c", "kw", f}).out.size(), form.size());  // bytes through a table, as asked
  }
  std::string withZeros = Koi8();
  for (size_t at = 10; at < withZeros.size(); at += 40) withZeros[at] = '\0';
  const std::string z = Write("zeros.txt", withZeros);
  const CliRun r = RunCli({"recode", "-q", "--auto", z});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Has(r.err, refusal));
}

}  // namespace
