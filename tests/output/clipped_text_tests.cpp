// Every text of the output windows shows whole in both languages, in the desktop's dialog font.
#include <gtest/gtest.h>

#include "../ui/clipped_texts.h"
#include "gui_test_support.h"
#include "output/batch_dlg.h"
#include "output/file_exists_dlg.h"
#include "output/preview_dlg.h"
#include "settings/scheme_upgrade.h"

namespace {

// Each test starts with the fresh settings and scripted prompts of GuiTest, whose TearDown also
// expects the prompts to verify.
class ClippedTextTest : public GuiTest {};

TEST_F(ClippedTextTest, OutputWindowsShowEveryTextWhole) {
  ASSERT_TRUE(UpgradeSchemes([](const std::string&) { return true; }));
  // KOI8-R bytes, one per character. The dialogs below get a bare pointer into this string, so it
  // is declared outside the loops and outlives them.
  const std::string source = Iconv("Щука и жук.\n", "KOI8-R");
  int counter = 0, marker = 1;
  for (int language : {1, 0}) {
    // Written before any window is built. The file-exists dialog further down gets its language
    // through m_nLanguage as well.
    WriteIntSetting(kSectionParameters, "Language", language);
    SCOPED_TRACE(language ? "English" : "Russian");
    // The longest chain the list offers, in the chain field.
    for (const char* variant : {"kw", "ka aw wk kw"}) {
      CPreviewDlg dlg(nullptr, &prompts());
      std::string names = variant;
      // Parsing comes before the copy into m_strChainNames, so any change made to names here
      // reaches the dialog too.
      ParseVariant(dlg.m_nChain, names, nullptr, false);
      dlg.m_strChainNames = names;
      dlg.m_pSource = source.data();
      dlg.m_nSourceLength = static_cast<uint32_t>(source.size());
      dlg.m_pNewFileCounter = &counter;
      dlg.m_pViewerState = &marker;
      dlg.show();
      // An empty list means nothing is cut off; the streamed second call runs only on failure, to
      // name the texts.
      EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
    }
    {
      CPreviewDlg dlg(nullptr, &prompts());
      // The source view is fed through m_pText and needs no chain, counter or viewer state here.
      dlg.m_bShowSource = 1;
      dlg.m_pText = source.c_str();
      dlg.m_nSourceLength = static_cast<uint32_t>(source.size());
      dlg.show();
      EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
    }
    {
      CBatchDlg dlg(nullptr, &prompts());
      dlg.show();
      EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
    }
    {
      int choice = 3;
      CFileExistsDlg dlg;
      dlg.m_pChoice = &choice;
      dlg.m_nLanguage = language;
      dlg.m_strFileName = QStringLiteral("/home/user/letters/letter.txt");
      dlg.show();
      EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>()) << AsLines(ClippedTexts(&dlg));
    }
  }
}

}  // namespace
