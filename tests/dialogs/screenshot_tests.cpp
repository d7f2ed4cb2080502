// Pictures of the settings dialogs in both languages, for a person to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QSet>

#include "../output/gui_test_support.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/scheme_upgrade.h"

namespace {

// Widens access to the support library's screenshot helper so that the one test below can call it
// by a short name. Nothing here compares the pictures.
class DialogScreenshotTest : public GuiTest {
 protected:
  void Save(QWidget& w, const QString& name) { SaveScreenshot(w, name); }
};

TEST_F(DialogScreenshotTest, SettingsDialogsInBothLanguages) {
  // The upgrade has to succeed before a dialog opens; ASSERT ends the test otherwise, so no
  // pictures are taken from a half-prepared store.
  ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
  QComboBox combo;
  combo.addItem(QStringLiteral("Auto"), -1);
  combo.addItem(QStringLiteral("Koi->Latinica"), 22);
  combo.setCurrentIndex(1);
  for (int language : {1, 0}) {
    // Written before the dialogs are built, since each one is created anew inside this loop.
    // Language 1 gives names ending in "-en", 0 in "-ru".
    WriteIntSetting(kSectionParameters, "Language", language);
    const QString suffix = language ? QStringLiteral("-en") : QStringLiteral("-ru");
    {
      CSchemeNameDlg dlg(nullptr, &prompts());
      std::string names = "kw wl";
      // ParseVariant works in place: it fills the chain slots and turns "kw wl" into the readable
      // names that the dialog is to show.
      ParseVariant(dlg.m_nChain, names, nullptr, false);
      dlg.m_strChainNames = names;
      Save(dlg, QStringLiteral("scheme-name") + suffix);
    }
    for (int edit : {0, 1}) {
      CSchemeEditDlg dlg(nullptr, &prompts());
      dlg.m_bEditMode = edit;
      // The dialog gets a bare pointer, so the combo box is declared outside the loops and
      // outlives each dialog.
      dlg.m_pSchemeList = &combo;
      Save(dlg, (edit ? QStringLiteral("scheme-edit") : QStringLiteral("scheme-create")) + suffix);
    }
    {
      CSetupDlg dlg(nullptr, &prompts());
      Save(dlg, QStringLiteral("setup") + suffix);
    }
  }
}

}  // namespace
