/*
 * These tests cover the step at program start that brings the scheme store to the current format.
 * UpgradeSchemes decides by the "Flag" setting: with 1300 it leaves the store alone, without a
 * flag it adds the defaults silently, and with the older value 1 it asks first. The fixture
 * supplies that question with a fixed answer and logs each message, so a test can check both the
 * outcome and whether anything was asked. The store is then examined through its listing, its
 * settings and the subkeys of the profile.
 */
#include "settings/scheme_upgrade.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/faithful/detection.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "../platform/temp_dir.h"
#include "tests/settings/scheme_listing.h"

namespace {

// The defaults in their order, written out here on their own.
std::vector<Record> Defaults() {
  // The order counts, because whole listings are compared with this one. A variant of two codes
  // joins two single ones: "kw wl" for Koi->Latinica is made of Koi->Win and Win->Latinica.
  return {{"Alt->Iso", "ai"},      {"Alt->Koi", "ak"},      {"Alt->Win", "aw"},      {"Alt->Mac", "am"},
          {"Iso->Alt", "ia"},      {"Iso->Koi", "ik"},      {"Iso->Win", "iw"},      {"Iso->Mac", "im"},
          {"Koi->Alt", "ka"},      {"Koi->Iso", "ki"},      {"Koi->Win", "kw"},      {"Koi->Mac", "km"},
          {"Win->Alt", "wa"},      {"Win->Iso", "wi"},      {"Win->Koi", "wk"},      {"Win->Mac", "wm"},
          {"Mac->Alt", "ma"},      {"Mac->Iso", "mi"},      {"Mac->Koi", "mk"},      {"Mac->Win", "mw"},
          {Utf8ToCp1251("Двойная Win->Koi"), "wk wk"},      {"Win->Latinica", "wl"},
          {"Koi->Latinica", "kw wl"}, {"Alt->Latinica", "aw wl"}, {"Iso->Latinica", "iw wl"},
          {"Latinica->Win", "lw"}, {"Latinica->Koi", "lw wk"}, {"Latinica->Alt", "lw wa"},
          {"Latinica->Iso", "lw wi"}, {"Quoted-printable->Win", "qw"}, {"437->1252", "41"}, {"1252->437", "14"}};
}

class UpgradeTest : public FreshHome {
 protected:
  // The profile name decides which settings key is used, here "veltrix.INI", so it is set before a
  // test reads or writes anything.
  void SetUp() override {
    FreshHome::SetUp();
    SetProfileFromProgram("veltrix");
  }
  // Answers with `answer` and records what was asked.
  UpgradeQuestion Answer(bool answer) {
    // The callback holds a pointer to the fixture and must not outlive the test; the answer itself
    // is copied.
    return [this, answer](const std::string& message) {
      asked_.push_back(message);
      return answer;
    };
  }
  std::vector<std::string> asked_;
};

// Lists the direct subkeys in the store's order. A key that cannot be opened also gives an empty
// list.
std::vector<std::string> SubKeys(const std::string& path) {
  std::vector<std::string> out;
  RegKey k;
  if (!k.Open(path, false)) return out;
  std::string n;
  for (int i = 0; k.EnumSubKey(i, n); ++i) out.push_back(n);
  return out;
}

// The refusing answer is deliberate: a question asked by mistake would show up in asked_.
TEST_F(UpgradeTest, FirstStartFillsTheDefaultsWithoutAsking) {
  ASSERT_TRUE(UpgradeSchemes(Answer(false)));
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(ReadIntSetting("Parameters", "Flag", 0), 1300);
  EXPECT_EQ(List(), Defaults());
  // The settings key of the profile holds both sections from the first start on.
  EXPECT_EQ(SubKeys("Software\\Tarnwick Labs\\veltrix.INI"),
            (std::vector<std::string>{"Parameters", "Recoding Parameters", "Schemes"}));
  const DefaultScheme* d = DefaultSchemes();
  for (int i = 0; i < kDefaultSchemeCount; ++i) EXPECT_EQ(d[i].name, Defaults()[i].name);
  // Later starts leave the store alone, also when every scheme was deleted.
  for (const Record& r : Defaults()) ASSERT_TRUE(DeleteScheme(r.name, false));
  // Flag is now 1300, so the empty store is taken as the user's choice and is not filled again.
  ASSERT_TRUE(UpgradeSchemes(Answer(false)));
  EXPECT_TRUE(List().empty());
  EXPECT_TRUE(asked_.empty());
}

TEST_F(UpgradeTest, MissingFlagWithSchemesSkipsTakenDefaults) {
  // This one record blocks two defaults: Koi->Win by its name and Win->Koi by its variant "wk".
  // The other 30 are added after it, 31 records in all.
  ASSERT_EQ(CreateScheme("Koi->Win", "wk"), 0);
  ASSERT_TRUE(UpgradeSchemes(Answer(false)));
  EXPECT_TRUE(asked_.empty());
  std::vector<Record> want{{"Koi->Win", "wk"}};
  for (const Record& r : Defaults())
    if (r.name != "Koi->Win" && r.name != "Win->Koi") want.push_back(r);
  EXPECT_EQ(List(), want);
  EXPECT_EQ(ReadIntSetting("Parameters", "Flag", 0), 1300);
}

// An older store: "Parameters", "Schemes" and one foreign subkey.
void MakeOlderStore() {
  // Flag 1 marks the older format. The profile ends up with five subkeys: Parameters, Schemes, Old
  // Schemes with a nested key, RECODING PARAMETERS and Another.
  ASSERT_TRUE(WriteIntSetting("Parameters", "Flag", 1));
  ASSERT_TRUE(WriteIntSetting("Parameters", "Language", 0));
  ASSERT_EQ(CreateScheme("Mine", "kw wk"), 0);
  RegKey old;
  ASSERT_TRUE(old.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Old Schemes\\Deep", true));
  ASSERT_TRUE(old.WriteDword("x", 1));
  // Written in capitals to show that key names are matched without regard to case: the upgrade
  // must keep this key, and its value is later read as "Recoding Parameters".
  ASSERT_TRUE(old.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\RECODING PARAMETERS", true));
  ASSERT_TRUE(old.WriteDword("Precision", 3));
  ASSERT_TRUE(old.Open("Software\\Tarnwick Labs\\VELTRIX.INI\\Another", true));
}

TEST_F(UpgradeTest, OlderFormatWithConsentRemovesForeignSubkeys) {
  MakeOlderStore();
  ASSERT_TRUE(UpgradeSchemes(Answer(true)));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], UpgradeMessage());
  EXPECT_EQ(SubKeys("Software\\Tarnwick Labs\\VELTRIX.INI"),
            (std::vector<std::string>{"Parameters", "Schemes", "RECODING PARAMETERS"}));
  // The fallback 1 differs from the stored 0, so the result proves that the setting survived; the
  // next check does the same with 7 and 3.
  EXPECT_EQ(ReadIntSetting("Parameters", "Language", 1), 0);
  EXPECT_EQ(ReadIntSetting("Recoding Parameters", "Precision", 7), 3);
  EXPECT_EQ(ReadIntSetting("Parameters", "Flag", 0), 1300);
  // The scheme that was already there stays first and all 32 defaults follow, as none of them
  // shares its name or variant.
  std::vector<Record> want{{"Mine", "kw wk"}};
  for (const Record& r : Defaults()) want.push_back(r);
  EXPECT_EQ(List(), want);
  ASSERT_TRUE(UpgradeSchemes(Answer(false)));  // no second question
  EXPECT_EQ(asked_.size(), 1u);
}

TEST_F(UpgradeTest, OlderFormatRefusedChangesNothing) {
  MakeOlderStore();
  EXPECT_FALSE(UpgradeSchemes(Answer(false)));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], UpgradeMessage());
  // The flag keeps its old value after a refusal, which is why the next start puts the question
  // again.
  EXPECT_EQ(ReadIntSetting("Parameters", "Flag", 0), 1);
  EXPECT_EQ(List(), (std::vector<Record>{{"Mine", "kw wk"}}));
  EXPECT_EQ(SubKeys("Software\\Tarnwick Labs\\VELTRIX.INI").size(), 5u);
  EXPECT_FALSE(UpgradeSchemes(Answer(false)));  // the next start asks again
  EXPECT_EQ(asked_.size(), 2u);
}

TEST_F(UpgradeTest, MessagesAreExact) {
  EXPECT_STREQ(UpgradeMessage(),
               "Previous version of SKARVEN II has been installed on your computer. New format of the recoding-schemes "
               "is not compatible with old format. New schemes will be created and old schemes will be removed "
               "(auto-converting is impossible).\n\nTo continue press OK, to exit press Cancel.");
}

TEST_F(UpgradeTest, DamagedStoreGoesOnWithoutWriting) {
  // In a readable store this flag would lead to the question, so the silence below comes from the
  // damage alone.
  ASSERT_TRUE(WriteIntSetting("Parameters", "Flag", 1));
  CloseRegistry();
  std::string bytes = ReadFileBytes(HivePath());
  bytes.replace(0, 16, "garbage garbage!");
  WriteFileBytes(HivePath(), bytes);
  EXPECT_TRUE(UpgradeSchemes(Answer(false)));  // "Flag" reads as 0: nothing to ask
  EXPECT_TRUE(asked_.empty());
  // The upgrade reports success so that the program can go on, but the damaged file must stay as
  // it was, byte for byte.
  EXPECT_EQ(ReadFileBytes(HivePath()), bytes);
}

}  // namespace
