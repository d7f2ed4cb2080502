#include "engine/detection.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"

namespace {

// The window with "Smart detection" on, as a fresh account has it.
class SmartWindowRun : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetInt(kSectionRecoding, "Smart detection", 1);
  }

  std::string Shown(int index) const {
    const std::string line = List()->Line(index);
    std::string shown = line.substr(0, line.find(kLineMarker));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
  }
};

struct Garbled {
  const char* utf8;
  std::vector<const char*> path;  // code pages the text went through, read back as the next one
  const char* variant;             // the repair the best line must carry
};

std::string Garble(const Garbled& g) {
  std::string bytes = g.utf8;
  const char* from = "UTF-8";
  for (const char* page : g.path) {
    bytes = Iconv(bytes, from, page);  // stored in this page ...
    bytes = Iconv(bytes, "CP1251", "UTF-8");  // ... and read as Windows-1251
    from = "UTF-8";
  }
  return Iconv(bytes, "UTF-8", "CP1251");
}

TEST_F(SmartWindowRun, TextsWithoutShortWordsAndTextsGarbledTwiceAreRepairedFirst) {
  const Garbled cases[] = {
      {"Здравствуйте, товарищи!", {"KOI8-R"}, "kw "},
      {"Пожалуйста, перезвоните завтра.", {"CP866"}, "aw "},
      {"Уважаемые коллеги, совещание переносится на пятницу.", {"KOI8-R", "CP866"}, "aw kw "},
  };
  for (const Garbled& g : cases) {
    SCOPED_TRACE(g.utf8);
    const QString path = WriteSource("garbled.txt", Garble(g));
    Open({path});
    ASSERT_TRUE(WaitRunOver());
    ASSERT_GE(List()->count(), 1);
    EXPECT_EQ(VariantOfLine(List()->Line(0)), g.variant);
    EXPECT_EQ(Shown(0), Cp1251(QString::fromUtf8(g.utf8)));
    window.reset();
  }
}

TEST_F(SmartWindowRun, FaithfulModeCannotRecodeATextWithoutShortWords) {
  SetInt(kSectionRecoding, "Smart detection", 0);
  const QString path = WriteSource("garbled.txt", Garble({"Здравствуйте, товарищи!", {"KOI8-R"}, "kw "}));
  prompts.ExpectMessage("This text can not be auto-recoding");
  Open({path});
  EXPECT_FALSE(window->IsRunning());
  EXPECT_EQ(ListTexts(), QStringList{"No recoding"});
}

}  // namespace
