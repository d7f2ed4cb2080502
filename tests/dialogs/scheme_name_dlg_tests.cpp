/*
 * Drives the dialog that saves a recoding chain under a name, and checks the outcome in the scheme
 * store. A test opens it on a variant such as "kw wi", edits the name through the child widgets,
 * presses Save or Cancel, then looks the variant up again. Messages go to the fixture's scripted
 * prompts, so each expected one is queued before the action that raises it. The conflict cases
 * rely on a scheme "Koi->Win" with variant "kw" being in the store once SetUp has run.
 */
#include "settings/dialogs/scheme_name_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../output/gui_test_support.h"
#include "platform/codepage.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"

namespace {

// The limit is inclusive: 26 characters raise this message, 25 do not.
const QString kTooLong = QStringLiteral("Please enter no more than 25 characters.");

class SchemeNameTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A fatal assertion in SetUp makes gtest skip the test body, so no test runs on a store that
    // was not prepared.
    ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
  }
  // A dialog for `variant` as the preview hands it over, shown.
  std::unique_ptr<CSchemeNameDlg> Open(const std::string& variant) {
    auto dlg = std::make_unique<CSchemeNameDlg>(nullptr, &prompts());
    // ParseVariant reads the codes from this string and leaves the filter names in it, so it gets
    // a copy and `variant` stays as it was.
    std::string names = variant;
    ParseVariant(dlg->m_nChain, names, nullptr, false);
    dlg->m_strChainNames = names;
    // The chain and its names have to be set before this call: the title and the proposed name
    // come from them, and a name that is too long is reported while the dialog opens.
    dlg->show();
    return dlg;
  }
  static QLineEdit* Name(CSchemeNameDlg& d) { return Child<QLineEdit>(d, CSchemeNameDlg::kIdName); }
  static QPushButton* Save(CSchemeNameDlg& d) { return Child<QPushButton>(d, kIdOk); }
  static std::string StoredName(const std::string& variant) {
    std::string name;
    return FindSchemeByVariant(variant, name) ? name : std::string("<none>");
  }
};

// The proposed name drops the blanks that the title still shows after the last filter. It has 8 +
// 2 + 13 = 23 characters, within the limit, so opening raises no message.
TEST_F(SchemeNameTest, ProposesTheChainNamesAndCaptionsWithThem) {
  auto dlg = Open("kw wl");
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Save Koi->Win  Win->Latinica   as scheme"));
  EXPECT_EQ(Name(*dlg)->text(), QStringLiteral("Koi->Win  Win->Latinica"));
  EXPECT_EQ(Name(*dlg)->text().size(), 23);
  EXPECT_TRUE(Save(*dlg)->isEnabled());
  EXPECT_EQ(Child<QLineEdit>(*dlg, CSchemeNameDlg::kIdLabel)->text(), QStringLiteral("Enter scheme name"));
  EXPECT_EQ(Save(*dlg)->text(), QStringLiteral("Save"));
  EXPECT_EQ(Child<QPushButton>(*dlg, kIdCancel)->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(dlg->VariantString(), "kw wl");
}

TEST_F(SchemeNameTest, RussianTexts) {
  // Written before Open, because the dialog takes its texts from the stored language: 0 is
  // Russian, 1 English.
  WriteIntSetting(kSectionParameters, "Language", 0);
  auto dlg = Open("kw");
  EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Сохранить Koi->Win   как схему"));
  EXPECT_EQ(Child<QLineEdit>(*dlg, CSchemeNameDlg::kIdLabel)->text(), QString::fromUtf8("Введите название схемы"));
  EXPECT_EQ(Save(*dlg)->text(), QString::fromUtf8("Сохранить"));
  EXPECT_EQ(Child<QPushButton>(*dlg, kIdCancel)->text(), QString::fromUtf8("Отмена"));
}

// The length is counted without trimming, so three blanks are a valid name and are stored as they
// stand.
TEST_F(SchemeNameTest, SaveNeedsThreeCharactersBlanksIncluded) {
  const std::pair<const char*, bool> cases[] = {{"", false}, {"ab", false}, {"abc", true}, {"   ", true}, {"  x", true}};
  auto dlg = Open("kw wi");
  for (const auto& [name, enabled] : cases) {
    Name(*dlg)->setText(QString::fromLatin1(name));
    EXPECT_EQ(Save(*dlg)->isEnabled(), enabled) << "\"" << name << "\"";
  }
  Name(*dlg)->setText(QStringLiteral("   "));
  Save(*dlg)->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(StoredName("kw wi"), "   ");
}

TEST_F(SchemeNameTest, TwentyEightCharactersAreRefusedUntilShortened) {
  prompts().ExpectMessage(kTooLong, Prompts::Ok);  // as the dialog opens
  auto dlg = Open("kw wa ak");
  EXPECT_TRUE(prompts().Verify());
  EXPECT_EQ(Name(*dlg)->text(), QStringLiteral("Koi->Win  Win->Alt  Alt->Koi"));  // kept whole
  // Save is disabled only for names that are too short; one that is too long is refused on the
  // click.
  EXPECT_TRUE(Save(*dlg)->isEnabled());

  prompts().ExpectMessage(kTooLong);
  Save(*dlg)->click();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(StoredName("kw wa ak"), "<none>");

  // Typing more is refused; each shortening that is still too long repeats the message.
  Name(*dlg)->setFocus();
  // Puts the cursor at the end with nothing selected. With a selection, the first key would
  // replace the selected text instead of adding or removing one character.
  Name(*dlg)->end(false);
  QTest::keyClicks(Name(*dlg), QStringLiteral("x"));
  EXPECT_EQ(Name(*dlg)->text().size(), 28);
  // One message for 27 characters and one for 26.
  prompts().ExpectMessage(kTooLong).ExpectMessage(kTooLong);
  QTest::keyClick(Name(*dlg), Qt::Key_Backspace);
  QTest::keyClick(Name(*dlg), Qt::Key_Backspace);
  QTest::keyClick(Name(*dlg), Qt::Key_Backspace);  // 25: no message
  EXPECT_TRUE(prompts().Verify());
  EXPECT_EQ(Name(*dlg)->text(), QStringLiteral("Koi->Win  Win->Alt  Alt->"));
  Save(*dlg)->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(StoredName("kw wa ak"), "Koi->Win  Win->Alt  Alt->");
}

TEST_F(SchemeNameTest, TypingStopsAtTwentyFiveCharacters) {
  auto dlg = Open("kw wi");
  Name(*dlg)->clear();
  Name(*dlg)->setFocus();
  // 30 keys are sent to the emptied field; the 25th is "y", and the rest are dropped without a
  // message.
  QTest::keyClicks(Name(*dlg), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"));
  EXPECT_EQ(Name(*dlg)->text(), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
}

// The three cases are a taken variant, a taken name, and both at once. Names are compared without
// regard to case, and the message quotes the stored spelling "Koi->Win", not the typed one.
TEST_F(SchemeNameTest, StoreConflictsKeepTheDialogOpen) {
  struct Case {
    const char* variant;
    const char* name;
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {"kw", "New one", "Scheme with this variant of recoding already exists:\n\"Koi->Win\"",
       "Схема с таким вариантом перекодировки уже существует:\n\"Koi->Win\""},
      {"kw wi", "KOI->WIN", "Scheme with this name already exists", "Схема с таким названием уже существует"},
      {"kw", "koi->win", "Scheme with this name and variant of recoding already exists:\n\"Koi->Win\"",
       "Схема с таким названием и вариантом перекодировки уже существует:\n\"Koi->Win\""},
  };
  for (int language : {1, 0}) {
    WriteIntSetting(kSectionParameters, "Language", language);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto dlg = Open(c.variant);
      Name(*dlg)->setText(QString::fromLatin1(c.name));
      prompts().ExpectMessage(QString::fromUtf8(language ? c.english : c.russian));
      Save(*dlg)->click();
      EXPECT_TRUE(dlg->isVisible());
      EXPECT_EQ(Name(*dlg)->text(), QString::fromLatin1(c.name));
      EXPECT_TRUE(prompts().Verify());
    }
  }
  // Only "kw wi" can show that nothing was saved, since "kw" had its scheme from the start.
  EXPECT_EQ(StoredName("kw wi"), "<none>");
}

TEST_F(SchemeNameTest, CyrillicNameIsStoredInWindows1251) {
  auto dlg = Open("ka wi");
  Name(*dlg)->setText(QString::fromUtf8("Через Альт"));
  Save(*dlg)->click();
  // The name is typed as Unicode but comes back from the store as Windows-1251 bytes, so the
  // expected text is converted before comparing.
  EXPECT_EQ(StoredName("ka wi"), Utf8ToCp1251("Через Альт"));
}

TEST_F(SchemeNameTest, CancelAndEscapeCreateNothing) {
  for (const bool escape : {false, true}) {
    auto dlg = Open("ka wi");
    Name(*dlg)->setText(QStringLiteral("Never"));
    if (escape) {
      QTest::keyClick(dlg.get(), Qt::Key_Escape);
    } else {
      Child<QPushButton>(*dlg, kIdCancel)->click();
    }
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
  }
  EXPECT_EQ(StoredName("ka wi"), "<none>");
}

}  // namespace
