/*
 * Checks the settings store at three levels: the table of known keys with their defaults and
 * ranges, the values read and written through it, and the file that holds them. A test usually
 * writes through `WriteIntSetting` or `WriteStringSetting` and compares what the matching read
 * returns with the default passed to that read. Writes take values as given, while range and
 * address rules apply on reading, or earlier through the separate checks for user input. The last
 * two tests close the registry first, because they damage the file directly or fork a process that
 * writes to it.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

#include "engine/pages/transliteration.h"
#include "platform/registry.h"
#include "../platform/temp_dir.h"

namespace {

// The registry key and the profile together form the path that every test uses, so both are set
// again before each one. The base `SetUp` runs first.
class SettingsTest : public FreshHome {
 protected:
  void SetUp() override {
    FreshHome::SetUp();
    SetRegistryKey("Tarnwick Labs");
    SetProfileFromProgram("/usr/bin/veltrix");
  }
};

// Every key with its type and default, written out here independently of the store's own table.
struct Expected {
  const char* section;
  const char* key;
  bool isText;
  int number;
  // Null in a text row means that the default is the current working directory, known only at run
  // time. Integer rows ignore this field.
  const char* text;
};
// The order counts: rows are compared with `AllSettings()` by index, and the lookup check relies
// on "Total Show" being at index 30. Key spellings are compared exactly.
const Expected kExpected[] = {
    {"Parameters", "Language", false, 1, nullptr},
    {"Parameters", "Show no auto recoding", false, 0, nullptr},
    {"Parameters", "Show wrong clipboard format", false, 0, nullptr},
    {"Parameters", "Auto recode", false, 1, nullptr},
    {"Parameters", "Auto recode file", false, 1, nullptr},
    {"Parameters", "Auto recode clipboard", false, 1, nullptr},
    {"Parameters", "Save last scheme", false, 1, nullptr},
    {"Parameters", "Show preview on dblckl", false, 0, nullptr},
    {"Parameters", "Set clipboard viewer", false, 1, nullptr},
    {"Parameters", "No Sj", false, 0, nullptr},
    {"Parameters", "W as Ve", false, 0, nullptr},
    {"Parameters", "Sparate english", false, 0, nullptr},
    {"Parameters", "Last scheme", true, 0, "Auto"},
    {"Parameters", "Last batch scheme", true, 0, "Alt->Iso"},
    {"Parameters", "Last batch source dir", true, 0, ""},
    {"Parameters", "Last batch target dir", true, 0, nullptr},
    {"Parameters", "Flag", false, 0, nullptr},
    {"Parameters", "FontHeight", false, 0, nullptr},
    {"Parameters", "FontWidth", false, 0, nullptr},
    {"Parameters", "FontWeight", false, 0, nullptr},
    {"Parameters", "FontItalic", false, 0, nullptr},
    {"Parameters", "FontCharSet", false, 0, nullptr},
    {"Parameters", "FontOut", false, 0, nullptr},
    {"Parameters", "FontClip", false, 0, nullptr},
    {"Parameters", "FontQualit", false, 0, nullptr},
    {"Parameters", "FontFamily", false, 0, nullptr},
    {"Parameters", "FontName", true, 0, " "},
    {"Parameters", "Update server", true, 0, "https://update.tarnwick-labs.example"},
    {"Parameters", "Home page", true, 0, "https://skarven.tarnwick-labs.example/"},
    {"Parameters", "Maker page", true, 0, "https://www.tarnwick-labs.example/"},
    {"Recoding Parameters", "Total Show", false, 20, nullptr},
    {"Recoding Parameters", "Precision", false, 7, nullptr},
    {"Recoding Parameters", "Smart detection", false, 1, nullptr},
    {"Parameters", "Output encoding", false, 0, nullptr},
    {"Parameters", "Native frames", false, 0, nullptr},
    {"Parameters", "Window left", false, 0, nullptr},
    {"Parameters", "Window top", false, 0, nullptr},
    {"Parameters", "Window width", false, 0, nullptr},
    {"Parameters", "Window height", false, 0, nullptr},
    {"Parameters", "Window maximized", false, 0, nullptr},
};

TEST_F(SettingsTest, TableHoldsEveryKeyWithItsTypeAndDefault) {
  const auto& all = AllSettings();
  // This has to stop the test, since the loop below indexes `kExpected` by the size of the other
  // table and could run past its end.
  ASSERT_EQ(all.size(), std::size(kExpected));
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(kExpected[i].key);
    EXPECT_STREQ(all[i].section, kExpected[i].section);
    EXPECT_STREQ(all[i].key, kExpected[i].key);
    EXPECT_EQ(all[i].isText, kExpected[i].isText);
    if (kExpected[i].isText) {
      const std::string want = kExpected[i].text ? kExpected[i].text : std::filesystem::current_path().string();
      EXPECT_EQ(SettingDefaultText(all[i]), want);
    } else {
      EXPECT_EQ(all[i].intDefault, kExpected[i].number);
    }
  }
  // Lookup ignores letter case and returns a pointer into the table itself. The section is part of
  // the match, so the same key under "Parameters" finds nothing.
  EXPECT_EQ(FindSetting("recoding PARAMETERS", "total show"), &all[30]);
  EXPECT_EQ(FindSetting("Parameters", "Total Show"), nullptr);
}

TEST_F(SettingsTest, FreshAccountReadsEveryDefaultAndCreatesNothing) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.key);
    if (e.isText) {
      // With nothing stored, a read returns the caller's default and not the table's, so an
      // arbitrary folder can stand in for the working directory.
      const char* def = e.text ? e.text : "/some/dir";
      EXPECT_EQ(ReadStringSetting(e.section, e.key, def), def);
    } else {
      EXPECT_EQ(ReadIntSetting(e.section, e.key, e.number), e.number);
    }
  }
  // A null default is accepted and reads as an empty string.
  EXPECT_EQ(ReadStringSetting("Parameters", "Last batch source dir", nullptr), "");
  // Reading wrote nothing: not even the settings key.
  RegKey k;
  // This is the parent of the profile's key, so its absence rules out the profile's key as well.
  EXPECT_FALSE(k.Open("Software\\Tarnwick Labs", false));
}

// Stored integers outside their range read as the nearest sound value; switches read any nonzero
// value as 1; the format marker reads as stored.
TEST_F(SettingsTest, OutOfRangeValuesReadAsTheNearestSoundValue) {
  struct Case {
    const char* section;
    const char* key;
    int stored, read;
  };
  // Switches are not clamped: "Language" stored as -1 reads as 1, where clamping would give 0.
  // "Output encoding" is a range from 0 to 2, so 3 reads as 2 and -1 as 0. A key outside the
  // table, such as "Not ours", has no range and reads as stored.
  const Case cases[] = {
      {"Recoding Parameters", "Total Show", 0, 1},       {"Recoding Parameters", "Total Show", -5, 1},
      {"Recoding Parameters", "Total Show", 1000, 999},  {"Recoding Parameters", "Total Show", 37, 37},
      {"Recoding Parameters", "Precision", -3, 0},       {"Recoding Parameters", "Precision", 99, 9},
      {"Recoding Parameters", "Precision", 4, 4},        {"Recoding Parameters", "Smart detection", 7, 1},
      {"Recoding Parameters", "Smart detection", 0, 0},  {"Parameters", "Language", -1, 1},
      {"Parameters", "Language", 0, 0},                  {"Parameters", "Output encoding", 3, 2},
      {"Parameters", "Output encoding", -1, 0},          {"Parameters", "Native frames", 2, 1},
      {"Parameters", "Window width", -40, 0},            {"Parameters", "Window width", 1 << 30, 16384},
      {"Parameters", "Window left", -1 << 30, -16384},   {"Parameters", "Window top", -200, -200},
      {"Parameters", "Window maximized", 9, 1},          {"Parameters", "FontCharSet", 300, 255},
      {"Parameters", "FontHeight", -13, -13},            {"Parameters", "Flag", 7, 7},
      {"Parameters", "Flag", -1300, -1300},              {"Parameters", "Not ours", -77, -77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // The write succeeds even for out-of-range numbers; the correction happens on reading. The
    // default 12345 matches no expected result, so falling back to it would show up as a failure.
    ASSERT_TRUE(WriteIntSetting(c.section, c.key, c.stored));
    EXPECT_EQ(ReadIntSetting(c.section, c.key, 12345), c.read);
  }
}

// Addresses are http or https only; a stored one that is not (written by hand or by an older version)
// reads as the default, so that nothing else is ever opened or asked.
TEST_F(SettingsTest, AddressesAreWebAddressesOnly) {
  const SettingInfo* server = FindSetting(kSectionParameters, kUpdateServerKey);
  const SettingInfo* home = FindSetting(kSectionParameters, kHomePageKey);
  const SettingInfo* font = FindSetting(kSectionParameters, "FontName");
  ASSERT_TRUE(server && home && font);
  // A null result means the text is acceptable. The scheme may be in capitals, and a port, a
  // bracketed IPv6 host and a lone trailing slash all pass.
  for (const char* good : {"https://update.example.org", "HTTP://10.0.0.1:8080", "https://[::1]:443/"})
    EXPECT_EQ(TextSettingProblem(*server, good), nullptr) << good;
  // The server address may not carry a path, and its port must be a real one: 0 and 70000 are both
  // refused.
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "https://host:0",
                          "https://host:70000", "https://host/path", "https://-host", "https://ho st"})
    EXPECT_NE(TextSettingProblem(*server, bad), nullptr) << bad;
  // Unlike the server, a page address may have a path, a query and a fragment, but no spaces.
  for (const char* good : {"https://example.org/", "http://example.org/a/b?c=d#e", "https://example.org"})
    EXPECT_EQ(TextSettingProblem(*home, good), nullptr) << good;
  for (const char* bad : {"", "   ", "ftp://example.org/", "https://example.org/a b", "data:text/html,x"})
    EXPECT_NE(TextSettingProblem(*home, bad), nullptr) << bad;
  EXPECT_NE(TextSettingProblem(*home, "https://" + std::string(3000, 'a') + "/"), nullptr);
  // The longest font name accepted is 31 bytes; 32 is already too long.
  EXPECT_EQ(TextSettingProblem(*font, std::string(31, 'F')), nullptr);
  EXPECT_NE(TextSettingProblem(*font, std::string(32, 'F')), nullptr);
  ASSERT_TRUE(WriteStringSetting(kSectionParameters, kUpdateServerKey, "file:///etc/passwd"));
  EXPECT_EQ(ReadStringSetting(kSectionParameters, kUpdateServerKey, kDefaultUpdateServer), kDefaultUpdateServer);
  ASSERT_TRUE(WriteStringSetting(kSectionParameters, kHomePageKey, "https://example.org/ours"));
  EXPECT_EQ(ReadStringSetting(kSectionParameters, kHomePageKey, kDefaultHomePage), "https://example.org/ours");
}

TEST_F(SettingsTest, WhatAUserMayStore) {
  const SettingInfo* total = FindSetting("Recoding Parameters", "Total Show");
  const SettingInfo* flag = FindSetting("Parameters", "Flag");
  const SettingInfo* lang = FindSetting("Parameters", "Language");
  const SettingInfo* page = FindSetting("Parameters", "Home page");
  ASSERT_TRUE(total && flag && lang && page);
  // For user input an out-of-range number is refused, not moved to the nearest bound as it is on
  // reading.
  EXPECT_TRUE(IntValueAllowed(*total, 1));
  EXPECT_TRUE(IntValueAllowed(*total, 999));
  EXPECT_FALSE(IntValueAllowed(*total, 0));
  EXPECT_FALSE(IntValueAllowed(*total, 1000));
  EXPECT_TRUE(IntValueAllowed(*lang, 0));
  EXPECT_FALSE(IntValueAllowed(*lang, 2));
  // The format marker is closed to users whatever the value, even 1300.
  EXPECT_FALSE(UserMayWrite(*flag));
  EXPECT_FALSE(IntValueAllowed(*flag, 1300));
  EXPECT_TRUE(UserMayWrite(*page));
  // A text key allows no integer at all.
  EXPECT_FALSE(IntValueAllowed(*page, 0));
  // Bytes above 0x7F are allowed; control characters, including 0x7F, are not.
  EXPECT_TRUE(TextValueAllowed("https://example.org/\xC0"));
  for (const char* bad : {"a\nb", "a\tb", "\r", "x\x7F", "\x1B[31m"}) EXPECT_FALSE(TextValueAllowed(bad)) << bad;
  // Every integer key has a range that holds its default.
  for (const SettingInfo& s : AllSettings()) {
    // The marker has no range to check, and text keys have no integer default.
    if (s.isText || s.rule == IntRule::Marker) continue;
    EXPECT_LE(s.minValue, s.intDefault) << s.key;
    EXPECT_GE(s.maxValue, s.intDefault) << s.key;
    EXPECT_LT(s.minValue, s.maxValue) << s.key;
  }
}

TEST_F(SettingsTest, WritesReadBack) {
  ASSERT_TRUE(WriteIntSetting("Recoding Parameters", "Precision", 3));
  EXPECT_EQ(ReadIntSetting("recoding parameters", "PRECISION", 7), 3);
  // Bytes above 0x7F, 0xFF among them, must come back unchanged.
  ASSERT_TRUE(WriteStringSetting("Parameters", "Last scheme", "\xC4\xE2\xEE\xE9\xED\xE0\xFF"));
  EXPECT_EQ(ReadStringSetting("Parameters", "Last scheme", "Auto"), "\xC4\xE2\xEE\xE9\xED\xE0\xFF");
  // A stored empty text counts as a value, so the read gives "" and not the default " ".
  ASSERT_TRUE(WriteStringSetting("Parameters", "FontName", ""));
  EXPECT_EQ(ReadStringSetting("Parameters", "FontName", " "), "");
  // A text where a number belongs reads as the default, and the other way round.
  ASSERT_TRUE(WriteStringSetting("Parameters", "Language", "0"));
  // The text "0" is not parsed as a number, which would have given 0 here.
  EXPECT_EQ(ReadIntSetting("Parameters", "Language", 1), 1);
}

TEST_F(SettingsTest, ProfileFollowsTheProgramFileName) {
  EXPECT_EQ(ProfileName(), "veltrix.INI");
  EXPECT_EQ(SettingsKeyPath(), "Software\\Tarnwick Labs\\veltrix.INI");
  ASSERT_TRUE(WriteIntSetting("Parameters", "Language", 0));
  // Both kinds of slash separate folders, and the extension is replaced: "C:\bin/VELTRIX.EXE"
  // gives "VELTRIX.INI".
  SetProfileFromProgram("C:\\bin/VELTRIX.EXE");
  EXPECT_EQ(ProfileName(), "VELTRIX.INI");
  EXPECT_EQ(ReadIntSetting("Parameters", "Language", 1), 0);  // the same key, by the case rule
  SetProfileFromProgram("/opt/other");
  EXPECT_EQ(ReadIntSetting("Parameters", "Language", 1), 1);
  // Reading creates no key, so without this write the second profile would not be there to
  // enumerate below.
  ASSERT_TRUE(WriteIntSetting("Parameters", "Language", 1));
  RegKey k;
  ASSERT_TRUE(k.Open("Software\\Tarnwick Labs", false));
  std::string a, b;
  ASSERT_TRUE(k.EnumSubKey(0, a));
  ASSERT_TRUE(k.EnumSubKey(1, b));
  // Keys are listed in order of creation, not alphabetically, and keep the letter case they were
  // created with.
  EXPECT_EQ(a, "veltrix.INI");
  EXPECT_EQ(b, "other.INI");
}

TEST_F(SettingsTest, SeparateEnglishComesFromTheStore) {
  InstallSettingsHooks();
  EXPECT_EQ(ReadSeparateEnglish(), 0);
  ASSERT_TRUE(WriteIntSetting("Parameters", "Sparate english", 1));
  // The new value shows at once, so the earlier read must not have been cached.
  EXPECT_EQ(ReadSeparateEnglish(), 1);
}

TEST_F(SettingsTest, DamagedStoreGivesDefaultsAndRefusesWrites) {
  // Storing 3 first lets the later read of 7 prove that the default was used and not the damaged
  // file's content.
  ASSERT_TRUE(WriteIntSetting("Recoding Parameters", "Precision", 3));
  CloseRegistry();  // everything is in the main file now
  ASSERT_FALSE(std::filesystem::exists(HivePath() + "-journal"));
  std::string bytes = ReadFileBytes(HivePath());
  // Overwrites the 16-byte signature at the start of an SQLite file without changing the file's
  // length.
  bytes.replace(0, 16, "garbage garbage!");
  WriteFileBytes(HivePath(), bytes);
  EXPECT_FALSE(SettingsStoreUsable());
  EXPECT_EQ(ReadIntSetting("Recoding Parameters", "Precision", 7), 7);
  EXPECT_EQ(ReadStringSetting("Parameters", "Last scheme", "Auto"), "Auto");
  EXPECT_FALSE(WriteIntSetting("Recoding Parameters", "Precision", 5));
  EXPECT_FALSE(WriteStringSetting("Parameters", "Last scheme", "x"));
  // The refused writes must neither repair nor recreate the file.
  EXPECT_EQ(ReadFileBytes(HivePath()), bytes);
}

// A writer killed in the middle of a long series of writes loses nothing that had been written.
TEST_F(SettingsTest, KilledWriterLosesNoCompletedWrite) {
  std::mt19937 rng(20240611);
  int next = 0;
  // Numbers whose writes the child confirmed through the pipe, gathered over all rounds.
  std::set<int> reported;
  for (int round = 0; round < 3; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int start = next;
    // An SQLite connection must not be carried across a fork, so parent and child each open their
    // own.
    CloseRegistry();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      for (int i = start;; ++i) {
        const std::string key = "k" + std::to_string(i);
        // Odd numbers store integers and even ones texts whose length and letter follow from the
        // number: 28 gives 28 times 'c'. The final check can thus rebuild each value from its key.
        bool ok = i % 2 ? WriteIntSetting("Recoding Parameters", key, i * 7)
                        : WriteStringSetting("Parameters", key, std::string(i % 300, 'a' + i % 26));
        // The number is sent only after its write has returned, so whatever reaches the parent
        // stands for a completed write.
        if (!ok || write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    // Without this the parent would hold a writing end itself, and the draining loop after the
    // kill would never see the end of the pipe.
    close(fds[1]);
    // Between 20 and 79 confirmed writes.
    const int killAfter = 20 + static_cast<int>(rng() % 60);
    int got = 0, i = 0;
    while (got < killAfter && read(fds[0], &i, sizeof i) == sizeof i) {
      reported.insert(i);
      ++got;
    }
    // Numbers still in the pipe after the kill were completed too, so they are drained and
    // counted.
    kill(pid, SIGKILL);
    while (read(fds[0], &i, sizeof i) == sizeof i) reported.insert(i);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    ASSERT_EQ(got, killAfter);
    // If 57 was the last one reported, 58 may have been stored without a report; the next round
    // starts at 59 and 58 is never checked. The count asserted above guarantees that the set is
    // not empty.
    next = *reported.rbegin() + 2;  // the one after may or may not have landed
    std::string why;
    ASSERT_TRUE(SettingsStoreUsable(&why)) << why;
  }
  // Checked after the last round, so writes from early rounds must also survive the later kills.
  // Neither -1 nor "missing" can equal an expected value.
  for (int i : reported) {
    const std::string key = "k" + std::to_string(i);
    if (i % 2)
      ASSERT_EQ(ReadIntSetting("Recoding Parameters", key, -1), i * 7) << key;
    else
      ASSERT_EQ(ReadStringSetting("Parameters", key, "missing"), std::string(i % 300, 'a' + i % 26)) << key;
  }
  EXPECT_TRUE(WriteIntSetting("Parameters", "after", 1));
}

}  // namespace
