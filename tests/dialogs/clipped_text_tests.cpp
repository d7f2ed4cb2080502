// Every text of the settings dialogs shows whole in both languages, in the desktop's dialog font.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "../output/gui_test_support.h"
#include "../ui/clipped_texts.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/scheme_upgrade.h"

namespace {

class ClippedTextTest : public GuiTest {};

TEST_F(ClippedTextTest, SettingsDialogsShowEveryTextWhole) {
  ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
  QComboBox combo;
  combo.addItem(QStringLiteral("Koi->Latinica"), 22);
  // 1 is English and 0 Russian. The setting is written before the dialogs are built, so each pass
  // makes them anew in its language.
  for (int language : {1, 0}) {
    WriteIntSetting(kSectionParameters, "Language", language);
    SCOPED_TRACE(language ? "English" : "Russian");
    {
      CSchemeNameDlg dlg(nullptr, &prompts());
      std::string names = "kw wl";
      // Gives the name dialog the chain of two filters before it is shown. The names are copied
      // after the call, so they are whatever ParseVariant leaves in the string.
      ParseVariant(dlg.m_nChain, names, nullptr, false);
      dlg.m_strChainNames = names;
      dlg.show();
      EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
    }
    // 0 creates a scheme and 1 edits one; for the latter the combo's single item is the current
    // scheme.
    for (int edit : {0, 1}) {
      CSchemeEditDlg dlg(nullptr, &prompts());
      dlg.m_bEditMode = edit;
      dlg.m_pSchemeList = &combo;
      dlg.show();
      EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
    }
    {
      CSetupDlg dlg(nullptr, &prompts());
      dlg.show();
      EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
    }
  }
}

TEST_F(ClippedTextTest, SetupTextsStayWholeWhenTheLanguageChanges) {
  CSetupDlg dlg(nullptr, &prompts());
  dlg.show();
  // The same dialog stays open throughout, so its texts are replaced in place, from Russian to
  // English and back again.
  for (const int id : {CSetupDlg::kIdRussian, CSetupDlg::kIdEnglish, CSetupDlg::kIdRussian}) {
    Child<QRadioButton>(dlg, id)->click();
    SCOPED_TRACE(id);
    EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
  }
}

}  // namespace
