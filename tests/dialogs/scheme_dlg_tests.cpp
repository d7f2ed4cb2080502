/*
 * Drives the scheme editor as a user would and then checks the settings store, not just the
 * dialog. A test picks a scheme in the fixture's combo when it edits one, opens the dialog, sets
 * the name and up to four filter lists, and presses OK or Escape. The filters are stored as a
 * chain of two-letter codes, such as "kw wa" for Koi->Win and then Win->Alt. A message box has to
 * be announced to prompts() before the step that raises it. The combo is a copy of the store, so
 * schemes created directly need a Refill() before they can be selected.
 */
#include "settings/dialogs/scheme_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "../output/gui_test_support.h"
#include "tests/dialogs/scheme_dlg_fixture.h"
#include "controls/flat_combo.h"
#include "engine/recode/recode_text.h"
#include "platform/codepage.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "ui/text.h"

namespace {

using SchemeDlgTest = SchemeDlgFixture;

TEST_F(SchemeDlgTest, EveryListOffersTheFiltersInOrder) {
  auto dlg = Open(false);
  EXPECT_EQ(dlg->findChildren<QComboBox*>().size(), 4);  // no place for a fifth filter
  const char* names[] = {"No", "Alt->Iso", "Alt->Koi", "Alt->Win", "Alt->Mac", "Iso->Alt", "Iso->Koi", "Iso->Win",
                         "Iso->Mac", "Koi->Alt", "Koi->Iso", "Koi->Win", "Koi->Mac", "Win->Alt", "Win->Iso",
                         "Win->Koi", "Win->Mac", "Mac->Alt", "Mac->Iso", "Mac->Koi", "Mac->Win", "Win->Latinica",
                         "Latinica->Win", "Quoted-printable->Win", "437->1252", "1252->437"};
  for (int position = 1; position <= 4; ++position) {
    QComboBox* list = dlg->FilterList(position);
    // The row count follows UserFilterIds(), so filters may be added behind these, but the first
    // 26 rows, "No" and 25 filters, must keep their places.
    ASSERT_EQ(list->count(), 1 + static_cast<int>(UserFilterIds().size()));  // the 25 of old first
    for (int i = 0; i < 26; ++i) EXPECT_EQ(list->itemText(i), QString::fromLatin1(names[i]));
    EXPECT_EQ(list->itemData(0).toInt(), kNoFilter);
    // Row 11 is "Koi->Win", whose code is "kw"; this ties the text shown to the filter that is
    // stored.
    EXPECT_EQ(list->itemData(11).toInt(), FilterIdOfCode("kw"));
    EXPECT_EQ(list->currentIndex(), 0);
  }
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Create new scheme"));
  const std::pair<int, const char*> labels[] = {{CSchemeEditDlg::kIdFilter1Label, "Filter 1 :"},
                                                {CSchemeEditDlg::kIdFilter2Label, "Filter 2 :"},
                                                {CSchemeEditDlg::kIdFilter3Label, "Filter 3 :"},
                                                {CSchemeEditDlg::kIdFilter4Label, "Filter 4 :"},
                                                {CSchemeEditDlg::kIdNameLabel, "Scheme name :"}};
  for (const auto& [id, text] : labels) EXPECT_EQ(Child<QLineEdit>(*dlg, id)->text(), QString::fromLatin1(text));
}

TEST_F(SchemeDlgTest, RussianTexts) {
  // Written before Open(), so that the dialog is built with the Russian texts.
  WriteIntSetting(kSectionParameters, "Language", 0);
  auto dlg = Open(false);
  EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Создание новой схемы"));
  EXPECT_EQ(dlg->FilterList(1)->itemText(0), QString::fromUtf8("нет"));
  EXPECT_EQ(Child<QLineEdit>(*dlg, CSchemeEditDlg::kIdNameLabel)->text(), QString::fromUtf8("Название схемы :"));
  EXPECT_EQ(Child<QLineEdit>(*dlg, CSchemeEditDlg::kIdFilter2Label)->text(), QString::fromUtf8("Фильтр 2 :"));
  EXPECT_EQ(Child<QPushButton>(*dlg, kIdCancel)->text(), QString::fromUtf8("Отмена"));
  EXPECT_EQ(Ok(*dlg)->text(), QString::fromUtf8("ОК"));  // in Cyrillic letters
}

TEST_F(SchemeDlgTest, ChainOfFourIsStored) {
  auto dlg = Open(false);
  EXPECT_FALSE(Ok(*dlg)->isEnabled());
  Name(*dlg)->setText(QStringLiteral("Four of them"));
  EXPECT_FALSE(Ok(*dlg)->isEnabled());  // filter 1 is still "No"
  Choose(*dlg, 1, "Koi->Win");
  EXPECT_TRUE(Ok(*dlg)->isEnabled());
  Choose(*dlg, 2, "Win->Alt");
  Choose(*dlg, 3, "Alt->Koi");
  Choose(*dlg, 4, "Koi->Iso");
  Ok(*dlg)->click();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(Variant("Four of them"), "kw wa ak ki");
  // The fixture put the focus on the line edit, so finding it on the combo shows that the dialog
  // moved it.
  EXPECT_EQ(combo_->window()->focusWidget(), combo_);  // the focus went back to the scheme list
}

TEST_F(SchemeDlgTest, NameNeedsThreeCharactersAndFilterOne) {
  auto dlg = Open(false);
  Choose(*dlg, 1, "Koi->Win");
  // The length is counted without trimming: two letters are too few, while three blanks are
  // enough.
  for (const auto& [name, enabled] : {std::pair{"ab", false}, std::pair{"abc", true}, std::pair{"   ", true}}) {
    Name(*dlg)->setText(QString::fromLatin1(name));
    EXPECT_EQ(Ok(*dlg)->isEnabled(), enabled) << name;
  }
  // The name left from the loop is long enough, so it is the missing first filter that disables
  // the button.
  Choose(*dlg, 1, "No");
  EXPECT_FALSE(Ok(*dlg)->isEnabled());
}

TEST_F(SchemeDlgTest, FiltersAfterANoAreIgnored) {
  auto dlg = Open(false);
  Name(*dlg)->setText(QStringLiteral("Gap"));
  // List 2 stays on "No", so the chain ends after "wk" and the choices in lists 3 and 4 do not
  // count.
  Choose(*dlg, 1, "Win->Koi");
  Choose(*dlg, 3, "Koi->Win");
  Choose(*dlg, 4, "Win->Alt");
  // The message names the scheme that has the chain.
  prompts().ExpectMessage(QStringLiteral("Scheme with this variant of recoding already exists:\n\"Win->Koi\""));
  Ok(*dlg)->click();  // "wk" alone is the default scheme "Win->Koi"
  EXPECT_TRUE(dlg->isVisible());
  // Closing the gap brings lists 3 and 4 back into the chain. They kept their choices while they
  // were ignored, so the result is "wk km kw wa".
  Choose(*dlg, 2, "Koi->Mac");
  Ok(*dlg)->click();
  EXPECT_EQ(Variant("Gap"), "wk km kw wa");
}

TEST_F(SchemeDlgTest, WlEndsTheChainItIsPartOf) {
  auto dlg = Open(false);
  Name(*dlg)->setText(QStringLiteral("To Latin and on"));
  Choose(*dlg, 1, "Koi->Win");
  Choose(*dlg, 2, "Win->Latinica");
  Choose(*dlg, 3, "Win->Koi");
  Ok(*dlg)->click();
  // The code after "wl" is stored all the same; it is the recoding that stops there.
  ASSERT_EQ(Variant("To Latin and on"), "kw wl wk");
  // Recoding with it applies nothing after "wl".
  const std::string koi = Iconv("Щука и жук, 20°", "KOI8-R");
  EXPECT_EQ(RecodeVariant(koi, "kw wl wk", 0, 0).text, RecodeVariant(koi, "kw wl", 0, 0).text);
}

TEST_F(SchemeDlgTest, NameOrVariantAlreadyStored) {
  struct Case {
    const char* name;
    const char* filter1;
    const char* filter2;
    const char* english;
    const char* russian;
  };
  // The three cases clash by name alone, by chain alone, and by both. Names are compared without
  // regard to case, so "koi->WIN" meets the stored "Koi->Win" although its chain, Koi->Mac and
  // Mac->Iso, is free. When the chain clashes, the message names the scheme that holds it.
  const Case cases[] = {
      {"koi->WIN", "Koi->Mac", "Mac->Iso", "Scheme with this name already exists", "Схема с таким названием уже существует"},
      {"Another", "Koi->Win", "Win->Latinica", "Scheme with this variant of recoding already exists:\n\"Koi->Latinica\"",
       "Схема с таким вариантом перекодировки уже существует:\n\"Koi->Latinica\""},
      {"KOI->LATINICA", "Koi->Win", "Win->Latinica", "Scheme with this name and variant of recoding already exists:\n\"Koi->Latinica\"",
       "Схема с таким названием и вариантом перекодировки уже существует:\n\"Koi->Latinica\""},
  };
  for (int language : {1, 0}) {
    WriteIntSetting(kSectionParameters, "Language", language);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto dlg = Open(false);
      Name(*dlg)->setText(QString::fromLatin1(c.name));
      Choose(*dlg, 1, c.filter1);
      Choose(*dlg, 2, c.filter2);
      prompts().ExpectMessage(QString::fromUtf8(language ? c.english : c.russian));
      Ok(*dlg)->click();
      // A refusal leaves the dialog open with the input as it was, so the user can correct it.
      EXPECT_TRUE(dlg->isVisible());
      EXPECT_EQ(Name(*dlg)->text(), QString::fromLatin1(c.name));
      EXPECT_EQ(Chosen(*dlg, 2), QString::fromLatin1(c.filter2));
      // Checked in each pass, so that a message that did not appear is reported for its own case.
      EXPECT_TRUE(prompts().Verify());
    }
  }
}

TEST_F(SchemeDlgTest, EditOpensOnTheSelectedScheme) {
  // The editor takes its scheme from the combo's current row, so the selection comes before
  // Open().
  Select(QStringLiteral("Koi->Latinica"));
  auto dlg = Open(true);
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Edit scheme \"Koi->Latinica\""));
  EXPECT_EQ(Name(*dlg)->text(), QStringLiteral("Koi->Latinica"));
  EXPECT_EQ(Chosen(*dlg, 1), QStringLiteral("Koi->Win"));
  EXPECT_EQ(Chosen(*dlg, 2), QStringLiteral("Win->Latinica"));
  EXPECT_EQ(Chosen(*dlg, 3), QStringLiteral("No"));
  EXPECT_EQ(Chosen(*dlg, 4), QStringLiteral("No"));
  EXPECT_FALSE(Ok(*dlg)->isEnabled());  // until the first change
}

TEST_F(SchemeDlgTest, FiveCodesShowAndSaveOnlyFour) {
  // The fifth code, "iw", has no list to appear in.
  ASSERT_EQ(CreateScheme("Five", "kw wa ak ki iw"), 0);
  Refill();
  Select(QStringLiteral("Five"));
  auto dlg = Open(true);
  EXPECT_EQ(Chosen(*dlg, 4), QStringLiteral("Koi->Iso"));
  // OK stays disabled in edit mode until something changes, and the new name is that change.
  // Saving writes the chain from the four lists, so "iw" is lost, and the record is renamed, so
  // "Five" is gone.
  Name(*dlg)->setText(QStringLiteral("Four now"));
  Ok(*dlg)->click();
  EXPECT_EQ(Variant("Four now"), "kw wa ak ki");
  EXPECT_EQ(Variant("Five"), "<none>");
}

TEST_F(SchemeDlgTest, VariantsThatAreNoFilterCodesLeaveTheListsOnNo) {
  // Reading a chain stops at the first piece that is no filter code. " kw" fails at its leading
  // blank and fills no list; "kw xx wa" fills list 1 and stops at "xx", so the valid "wa" behind
  // it is not shown either.
  ASSERT_EQ(CreateScheme("Blank first", " kw"), 0);
  ASSERT_EQ(CreateScheme("Stray", "kw xx wa"), 0);
  Refill();
  Select(QStringLiteral("Blank first"));
  auto blank = Open(true);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(Chosen(*blank, p), QStringLiteral("No")) << p;
  Select(QStringLiteral("Stray"));
  auto stray = Open(true);
  EXPECT_EQ(Chosen(*stray, 1), QStringLiteral("Koi->Win"));
  for (int p = 2; p <= 4; ++p) EXPECT_EQ(Chosen(*stray, p), QStringLiteral("No")) << p;
}

TEST_F(SchemeDlgTest, SchemeMissingFromTheStore) {
  // A row in the combo with no record behind it in the store.
  combo_->addItem(QStringLiteral("Ghost"), 99);
  Select(QStringLiteral("Ghost"));
  // Expected before Open(), because the dialog reads the scheme while it opens.
  prompts().ExpectMessage(QStringLiteral("Error reading config file"));
  auto dlg = Open(true);
  // The name comes from the combo, so it shows even though the record could not be read.
  EXPECT_EQ(Name(*dlg)->text(), QStringLiteral("Ghost"));
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(Chosen(*dlg, p), QStringLiteral("No"));
  // Saving then finds no record to rewrite.
  Choose(*dlg, 1, "Koi->Mac");
  prompts().ExpectMessage(QStringLiteral("Can't save scheme!"));
  Ok(*dlg)->click();
  EXPECT_TRUE(dlg->isVisible());
}

TEST_F(SchemeDlgTest, CyrillicNamesAndLastSchemeFollowingARename) {
  const std::string cyrillic = Utf8ToCp1251("Двойная Win->Koi");
  struct Case {
    const char* last;  // "Last scheme" before, UTF-8
    const char* renameTo;
    const char* lastAfter;
  };
  // The cases build on each other: each opens the scheme under the name the previous one gave it.
  // "Last scheme" follows a rename if it equals the old name exactly, letter case included. The
  // second case also shows that a scheme does not clash with its own name when just the case
  // changes.
  const Case cases[] = {
      {"Двойная Win->Koi", "Дважды Win->Koi", "Дважды Win->Koi"},   // follows
      {"Дважды Win->Koi", "ДВАЖДЫ win->koi", "ДВАЖДЫ win->koi"},   // a change of letter case only
      {"дважды WIN->KOI", "Снова Win->Koi", "дважды WIN->KOI"},    // differs in case: left alone
  };
  QString current = QString::fromUtf8("Двойная Win->Koi");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renameTo);
    // The settings hold names in code page 1251, while the widgets use Unicode, hence the
    // conversions on both sides.
    WriteStringSetting(kSectionParameters, "Last scheme", Utf8ToCp1251(c.last));
    // The combo still lists the name from before the previous rename.
    Refill();
    Select(current);
    auto dlg = Open(true);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Edit scheme \"") + current + QLatin1Char('"'));
    EXPECT_EQ(Chosen(*dlg, 1), QStringLiteral("Win->Koi"));
    EXPECT_EQ(Chosen(*dlg, 2), QStringLiteral("Win->Koi"));
    Name(*dlg)->setText(QString::fromUtf8(c.renameTo));
    Ok(*dlg)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Variant(Utf8ToCp1251(c.renameTo)), "wk wk");
    EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last scheme", nullptr), Utf8ToCp1251(c.lastAfter));
    current = QString::fromUtf8(c.renameTo);
  }
  EXPECT_EQ(Variant(cyrillic), "<none>");
}

TEST_F(SchemeDlgTest, ChangingFiltersToThoseOfAnotherScheme) {
  Select(QStringLiteral("Koi->Alt"));
  auto dlg = Open(true);
  // Changes the chain from "ka" to "kw", which belongs to "Koi->Win". Editing is checked against
  // the other schemes just as creating is, and the stored chain stays "ka".
  Choose(*dlg, 1, "Koi->Win");
  prompts().ExpectMessage(QStringLiteral("Scheme with this variant of recoding already exists:\n\"Koi->Win\""));
  Ok(*dlg)->click();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(Variant("Koi->Alt"), "ka");
}

TEST_F(SchemeDlgTest, EscapeWritesNothingAndGivesTheFocusBack) {
  Select(QStringLiteral("Koi->Alt"));
  auto dlg = Open(true);
  // Both the filter and the name are changed, so there is something to lose when Escape is
  // pressed.
  Choose(*dlg, 1, "Koi->Mac");
  Name(*dlg)->setText(QStringLiteral("Changed"));
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_EQ(Variant("Koi->Alt"), "ka");
  // The focus returns to the scheme list after a cancel, as it does after a save.
  EXPECT_EQ(combo_->window()->focusWidget(), combo_);
}

}  // namespace
