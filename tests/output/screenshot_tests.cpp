// Pictures of the output windows in both languages, for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "gui_test_support.h"
#include "output/batch_dlg.h"
#include "output/file_exists_dlg.h"
#include "output/preview_dlg.h"
#include "settings/scheme_upgrade.h"

namespace {

class ScreenshotTest : public GuiTest {
 protected:
  // Compares the size of the image SaveScreenshot returns with the widget's own, so a cropped or
  // scaled picture fails; what it shows is left to the person looking.
  void Save(QWidget& w, const QString& name) {
    const QImage image = SaveScreenshot(w, name);
    EXPECT_EQ(image.size(), w.size());
  }
};

TEST_F(ScreenshotTest, OutputWindowsInBothLanguages) {
  ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
  const std::string source = Iconv(
      "Дорогой друг!\n\nСъешь же ещё этих мягких французских булок, да выпей чаю.\nЩука и жук.\n", "KOI8-R");
  // Five initialisers for kChainSlots slots: if there were more slots, C++ would set the rest to 0
  // and not to kNoFilter.
  int chain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string names = "kw";
  ParseVariant(chain, names, nullptr, false);
  // Declared outside the loop because the dialogs are given only their addresses.
  int counter = 0, marker = 1;
  for (int language : {1, 0}) {
    // Written before the dialogs of this round are built; 1 goes with the suffix -en, 0 with -ru.
    WriteIntSetting(kSectionParameters, "Language", language);
    const QString suffix = language ? QStringLiteral("-en") : QStringLiteral("-ru");
    {
      CPreviewDlg dlg(nullptr, &prompts());
      for (int i = 0; i < kChainSlots; ++i) dlg.m_nChain[i] = chain[i];
      dlg.m_strChainNames = names;
      dlg.m_pSource = source.data();
      // The length is in bytes; KOI8-R has one byte for each character, where UTF-8 would count a
      // Cyrillic letter twice.
      dlg.m_nSourceLength = static_cast<uint32_t>(source.size());
      dlg.m_pNewFileCounter = &counter;
      dlg.m_pViewerState = &marker;
      Save(dlg, QStringLiteral("preview-result") + suffix);
    }
    {
      CPreviewDlg dlg(nullptr, &prompts());
      dlg.m_bShowSource = 1;
      dlg.m_pText = source.c_str();
      dlg.m_nSourceLength = static_cast<uint32_t>(source.size());
      Save(dlg, QStringLiteral("preview-source") + suffix);
    }
    {
      CBatchDlg dlg(nullptr, &prompts());
      Save(dlg, QStringLiteral("batch") + suffix);
    }
    {
      int choice = 3;
      CFileExistsDlg dlg;
      dlg.m_pChoice = &choice;
      dlg.m_nLanguage = language;
      dlg.m_strFileName = QStringLiteral("/home/user/letters/letter.txt");
      Save(dlg, QStringLiteral("file-exists") + suffix);
    }
  }
}

}  // namespace
