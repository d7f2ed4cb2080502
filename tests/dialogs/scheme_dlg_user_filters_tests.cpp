// The scheme editor with every filter a user may pick: the published tables, "uw" and "wu" are
// offered after the 25 of old, stored schemes holding them open, edit and save, and what they
// store recodes as glibc's iconv does.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <vector>

#include "../output/gui_test_support.h"
#include "tests/dialogs/scheme_dlg_fixture.h"
#include "engine/pages/filters.h"
#include "engine/recode/recode_text.h"
#include "platform/codepage.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "ui/text.h"

namespace {

using SchemeDlgUserFiltersTest = SchemeDlgFixture;

TEST_F(SchemeDlgUserFiltersTest, EveryListOffersEveryUserFilterAfterTheOldOnes) {
  const std::vector<int>& ids = UserFilterIds();
  ASSERT_EQ(ids.size(), static_cast<size_t>(kFilterCount));
  for (int language : {1, 0}) {
    WriteIntSetting(kSectionParameters, "Language", language);
    auto dlg = Open(false);
    for (int position = 1; position <= 4; ++position) {
      SCOPED_TRACE(position);
      QComboBox* list = dlg->FilterList(position);
      ASSERT_EQ(list->count(), 1 + kFilterCount);
      EXPECT_EQ(list->itemData(0).toInt(), kNoFilter);
      QSet<QString> names;
      for (int i = 0; i < kFilterCount; ++i) {
        EXPECT_EQ(list->itemData(i + 1).toInt(), ids[i]) << i;
        EXPECT_EQ(list->itemText(i + 1), QString::fromLatin1(FilterName(ids[i]))) << i;
        names.insert(list->itemText(i + 1));
      }
      EXPECT_EQ(names.size(), kFilterCount);  // each name once, so a name finds its filter
      // The 25 of old keep their places; the new ones follow them.
      EXPECT_EQ(list->itemText(25), QStringLiteral("1252->437"));
      for (int i = 26; i <= kFilterCount; ++i) {
        const int id = list->itemData(i).toInt();
        EXPECT_TRUE(IsPublishedTable(id) || id == kFilterUw || id == kFilterWu) << i;
      }
      EXPECT_EQ(list->itemData(list->findText(QStringLiteral("Utf8->Win"))).toInt(), kFilterUw);
      EXPECT_EQ(list->itemData(list->findText(QStringLiteral("Win->Utf8"))).toInt(), kFilterWu);
      EXPECT_EQ(list->itemData(list->findText(QStringLiteral("Koi->Win (std)"))).toInt(), FilterIdOfCode("rc"));
    }
  }
}

// A scheme holding new codes, put into the store, is listed, opens with its filters chosen, and
// saves again after an edit of its name and of one filter.
TEST_F(SchemeDlgUserFiltersTest, StoredSchemesWithNewCodesOpenEditAndSave) {
  struct Case {
    const char* name;
    const char* variant;
    std::vector<const char*> shown;  // filters 1..4
    int changePosition;              // the filter the edit changes
    const char* changeTo;
    const char* saved;
  };
  const Case cases[] = {
      {"Koi to UTF-8", "kw wu", {"Koi->Win", "Win->Utf8", "No", "No"}, 1, "Koi->Win (std)", "rc wu"},
      {"Koi std", "rc", {"Koi->Win (std)", "No", "No", "No"}, 2, "Win->Utf8", "rc wu"},
      {"UTF-8 then Koi", "uw kw", {"Utf8->Win", "Koi->Win", "No", "No"}, 3, "Win->Mac (std)", "uw kw cx"},
      {"Both families", "xc cr kw wu", {"Mac->Win (std)", "Win->Koi (std)", "Koi->Win", "Win->Utf8"}, 4, "No",
       "xc cr kw"},
      {"Twice UTF-8", "uw uw", {"Utf8->Win", "Utf8->Win", "No", "No"}, 1, "Mac->Win", "mw uw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    ASSERT_EQ(CreateScheme(c.name, c.variant), 0);
    Refill();
    auto dlg = OpenOn(c.name);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(Name(*dlg)->text(), QString::fromLatin1(c.name));
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(Chosen(*dlg, p), QString::fromLatin1(c.shown[p - 1])) << p;
    const std::string renamed = std::string(c.name) + " 2";
    Name(*dlg)->setText(QString::fromStdString(renamed));
    Choose(*dlg, c.changePosition, c.changeTo);
    ASSERT_TRUE(Ok(*dlg)->isEnabled());
    Ok(*dlg)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Variant(renamed), c.saved);
    EXPECT_EQ(Variant(c.name), "<none>");
    // The store still holds one record per variant: the next case may reuse nothing by accident.
    ASSERT_TRUE(DeleteScheme(renamed, false));
  }
}

// Creating through the lists: the new codes are written as codes, and a new code is a variant of
// its own beside the old one between the same pages ("rc" beside "kw").
TEST_F(SchemeDlgUserFiltersTest, CreatedWithNewFilters) {
  struct Case {
    const char* name;
    std::vector<const char*> chosen;
    const char* stored;
  };
  const Case cases[] = {
      {"Koi std again", {"Koi->Win (std)"}, "rc"},
      {"Koi file to UTF-8", {"Koi->Win", "Win->Utf8"}, "kw wu"},
      {"Mojibake of Koi", {"Utf8->Win", "Koi->Win"}, "uw kw"},
      {"Four std", {"Alt->Koi (std)", "Koi->Iso (std)", "Iso->Mac (std)", "Mac->Alt (std)"}, "dr rs sx xd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto dlg = Open(false);
    Name(*dlg)->setText(QString::fromLatin1(c.name));
    for (size_t p = 0; p < c.chosen.size(); ++p) Choose(*dlg, static_cast<int>(p) + 1, c.chosen[p]);
    Ok(*dlg)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Variant(c.name), c.stored);
    Refill();
    EXPECT_GE(combo_->findText(QString::fromLatin1(c.name)), 1);
  }
  // The same variant again under another name is refused like any other.
  auto dlg = Open(false);
  Name(*dlg)->setText(QStringLiteral("Another Koi std"));
  Choose(*dlg, 1, "Koi->Win (std)");
  prompts().ExpectMessage(QStringLiteral("Scheme with this variant of recoding already exists:\n\"Koi std again\""));
  Ok(*dlg)->click();
  EXPECT_TRUE(dlg->isVisible());
}

// "wu" ends a chain as "wl" does: the editor keeps what follows it, recoding applies none of it.
TEST_F(SchemeDlgUserFiltersTest, WuEndsTheChainItIsPartOf) {
  auto dlg = Open(false);
  Name(*dlg)->setText(QStringLiteral("To UTF-8 and on"));
  Choose(*dlg, 1, "Koi->Win");
  Choose(*dlg, 2, "Win->Utf8");
  Choose(*dlg, 3, "Win->Koi");
  Ok(*dlg)->click();
  ASSERT_EQ(Variant("To UTF-8 and on"), "kw wu wk");
  const std::string text = "Щука и жук, Ёлка";
  const std::string koi = Iconv(text, "KOI8-R");
  EXPECT_EQ(RecodeVariant(koi, "kw wu wk", 0, 0).text, RecodeVariant(koi, "kw wu", 0, 0).text);
  EXPECT_EQ(RecodeVariant(koi, "kw wu wk", 0, 0).text, text);
}

// What a scheme made in the editor stores, applied to a text through the engine, gives what iconv
// gives, symbols included for the published tables.
TEST_F(SchemeDlgUserFiltersTest, SavedSchemesRecodeAsIconvDoes) {
  struct Case {
    const char* name;
    std::vector<const char*> chosen;
    std::string source;    // the bytes a user has
    std::string expected;  // by iconv
  };
  // Characters every page in question holds: letters, Ё ё, and the symbols of each pair.
  const std::string koiWinNoQuotes = "Ёлка и ёж: © 2026, 20°\xC2\xA0· конец.";  // KOI8-R has no « »
  const std::string macWin = "«Съешь же ещё этих мягких французских булок» — № 5, ±1 µ, Ђ Ї ў";
  const std::string isoAlt = "Широкая электрификация южных губерний даст мощный толчок, № 7, Ё ё Ў ў";
  const std::string russian = "Съешь же ещё этих мягких французских булок, да выпей чаю. Ёжик.";
  const Case cases[] = {
      {"Koi std", {"Koi->Win (std)"}, Iconv(koiWinNoQuotes, "KOI8-R"), Iconv(koiWinNoQuotes, "CP1251")},
      {"Mac std", {"Mac->Win (std)"}, Iconv(macWin, "MAC-CYRILLIC"), Iconv(macWin, "CP1251")},
      {"Iso to Alt std", {"Iso->Alt (std)"}, Iconv(isoAlt, "ISO-8859-5"), Iconv(isoAlt, "CP866")},
      // Through a third page and back to Windows-1251, symbols kept where all three hold them.
      {"Win Koi Win std", {"Win->Koi (std)", "Koi->Win (std)"}, Iconv(koiWinNoQuotes, "CP1251"),
       Iconv(koiWinNoQuotes, "CP1251")},
      {"Koi file as UTF-8", {"Koi->Win", "Win->Utf8"}, Iconv(russian, "KOI8-R"), russian},
      {"Koi std as UTF-8", {"Koi->Win (std)", "Win->Utf8"}, Iconv(koiWinNoQuotes, "KOI8-R"), koiWinNoQuotes},
      // KOI8-R bytes shown as Windows-1251 and saved as UTF-8: back to the letters in Windows-1251.
      {"Koi mojibake", {"Utf8->Win", "Koi->Win"}, Iconv(Iconv(russian, "KOI8-R"), "UTF-8", "CP1251"),
       Iconv(russian, "CP1251")},
      {"Koi mojibake std", {"Utf8->Win", "Koi->Win (std)"},
       Iconv(Iconv(koiWinNoQuotes, "KOI8-R"), "UTF-8", "CP1251"), Iconv(koiWinNoQuotes, "CP1251")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.source.empty());
    auto dlg = Open(false);
    Name(*dlg)->setText(QString::fromLatin1(c.name));
    for (size_t p = 0; p < c.chosen.size(); ++p) Choose(*dlg, static_cast<int>(p) + 1, c.chosen[p]);
    Ok(*dlg)->click();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    const std::string variant = Variant(c.name);
    int filters = 0;
    const RecodeResult result = RecodeVariant(c.source, variant, 0, 0, &filters);
    EXPECT_EQ(filters, static_cast<int>(c.chosen.size())) << variant;
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.keptUtf8, 0u);
    EXPECT_EQ(result.text, c.expected) << variant;
  }
}

}  // namespace
