#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "controls/percent_progress.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"
#include "ui/text.h"

namespace {

using DetectionRun = MainWindowTest;

// The shown part of a variant line.
std::string ShownText(const std::string& line) {
  const size_t marker = line.find(kLineMarker);
  return marker == std::string::npos ? line : line.substr(0, marker);
}

std::string Flattened(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 15) c = ' ';
  return text;
}

TEST_F(DetectionRun, Koi8FileGivesItsRepairFirstAndTheListKeepsItsLimit) {
  SetInt(kSectionRecoding, "Total Show", 3);
  const QString path = WriteSource("koi8.txt", Koi8Text());
  int longest = 0;
  window = std::make_unique<CMainDlg>(nullptr, nullptr, QString::fromLatin1(kProgramPath));
  QObject::connect(window->VariantListBox()->model(), &QAbstractItemModel::rowsInserted, window.get(),
                   [&] { longest = std::max(longest, window->VariantListBox()->count()); });
  window->SetCommandLine({path});
  window->OnInitDialog();  // the command-line file is loaded and the run starts before the window shows
  EXPECT_TRUE(window->IsRunning());
  EXPECT_FALSE(Enabled(cmd::kRecode));
  EXPECT_TRUE(Enabled(cmd::kStop));
  EXPECT_FALSE(Enabled(cmd::kFromFile));
  EXPECT_FALSE(Enabled(cmd::kFromClipboard));
  window->show();
  ASSERT_TRUE(WaitRunOver());

  ASSERT_GE(List()->count(), 1);
  EXPECT_LE(longest, 3);
  EXPECT_LE(List()->count(), 3);
  const int found = EditText(ctl::kFound).toInt();
  EXPECT_GE(found, List()->count());
  EXPECT_EQ(found, window->RunState()->found.load());
  bool isNumber = false;
  EXPECT_GE(EditText(ctl::kTime).toInt(&isNumber), 0);
  EXPECT_TRUE(isNumber);

  const std::string best = List()->Line(0);
  EXPECT_EQ(VariantOfLine(best), "kw ");
  // The best line reads as the original Russian (a piece of it, controls shown as blanks).
  const std::string original = Flattened(Cp1251(RussianText()));
  std::string shown = ShownText(best);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  ASSERT_GT(shown.size(), 20u);
  EXPECT_NE(original.find(shown.substr(0, 150)), std::string::npos) << FromCp1251(shown).toStdString();

  // Back in the state "source loaded", with the best line selected: the output commands act on it.
  EXPECT_TRUE(Enabled(cmd::kFromFile));
  EXPECT_TRUE(Enabled(cmd::kFromClipboard));
  EXPECT_TRUE(Enabled(cmd::kViewSource));
  EXPECT_EQ(List()->SelectedIndex(), 0);
  EXPECT_TRUE(Enabled(cmd::kToFile));
  EXPECT_FALSE(window->TipShown());  // the window's own selection brings no tip
  // The bar shows the run's end, not an empty bar.
  EXPECT_EQ(Control<CPercentProgress>(ctl::kProgress)->GetPos(), kProgressRange);
}

TEST_F(DetectionRun, StopLeavesWhatWasListedAndTheButtonsReturnOnlyAfterTheWorker) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  window->OnCommand(cmd::kRecode);
  ASSERT_TRUE(window->IsRunning());
  // The worker waits for its first insertion, which needs this thread: it cannot have ended yet.
  window->OnCommand(cmd::kStop);
  EXPECT_TRUE(window->RunState()->stop.load());
  EXPECT_FALSE(Enabled(cmd::kRecode));
  EXPECT_TRUE(Enabled(cmd::kStop));
  ASSERT_TRUE(WaitRunOver());
  EXPECT_FALSE(Enabled(cmd::kStop));
  EXPECT_TRUE(Enabled(cmd::kRecode));
  EXPECT_EQ(EditText(ctl::kFound).toInt(), window->RunState()->found.load());
  EXPECT_LE(List()->count(), 1);
  EXPECT_NE(EditText(ctl::kTime), "- -");
  // The bar stays where the stopped run was: not full.
  EXPECT_LT(Control<CPercentProgress>(ctl::kProgress)->GetPos(), kProgressRange);
}

// A limit typed while a run goes on holds for the run from its next line: the list keeps to it, while
// the count says all that was found.
TEST_F(DetectionRun, ALimitTypedDuringARunHoldsForIt) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  window->OnCommand(cmd::kRecode);
  ASSERT_TRUE(window->IsRunning());
  // The run waits for this thread to list its first line: nothing is listed yet.
  auto* limit = Control<QLineEdit>(ctl::kTotalShow);
  limit->setFocus();
  limit->selectAll();
  QTest::keyClicks(limit, "2");
  EXPECT_EQ(window->RunState()->totalShow.load(), 2);
  ASSERT_TRUE(WaitRunOver());
  EXPECT_GE(List()->count(), 1);
  EXPECT_LE(List()->count(), 2);
  EXPECT_GT(EditText(ctl::kFound).toInt(), 2);
  EXPECT_EQ(window->RunOptions().totalShow, 2);
}

TEST_F(DetectionRun, ClosingDuringARunStopsAndJoinsTheWorker) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  window->OnCommand(cmd::kRecode);
  ASSERT_TRUE(window->IsRunning());
  // The worker is now waiting for this thread to insert its first line.
  const std::weak_ptr<const Detector> source = window->LoadedSource();
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->IsRunning());
  EXPECT_TRUE(window->RunState()->stop.load());
  window.reset();
  EXPECT_TRUE(source.expired());  // the run's thread has let go of the source too
}

TEST_F(DetectionRun, DestroyingTheWindowDuringARunJoinsTheWorkerFirst) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  window->OnCommand(cmd::kRecode);
  ASSERT_TRUE(window->IsRunning());
  QCoreApplication::processEvents();  // let a few insertions through
  const std::weak_ptr<const Detector> source = window->LoadedSource();
  window.reset();
  // The run's thread ended before the window went: it held the source till then.
  EXPECT_TRUE(source.expired());
}

TEST_F(DetectionRun, StoredSchemeIsAppliedToTheSample) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  CFlatCombo* combo = window->SchemeCombo();
  const int index = combo->findText("Koi->Win");
  ASSERT_GT(index, 0);
  combo->setCurrentIndex(index);
  emit combo->activated(index);  // "Auto recode" is on: choosing the scheme applies it
  EXPECT_FALSE(window->IsRunning());
  ASSERT_EQ(List()->count(), 1);
  const std::string line = List()->Line(0);
  EXPECT_EQ(VariantOfLine(line).substr(0, 2), "kw");
  const std::string original = Flattened(Cp1251(RussianText()));
  EXPECT_NE(original.find(ShownText(line).substr(0, 120)), std::string::npos);
  EXPECT_EQ(EditText(ctl::kFound), "- -");  // no count, time or progress for a scheme
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "Last scheme", ""), "Koi->Win");
  EXPECT_TRUE(Enabled(cmd::kEditScheme));
  EXPECT_TRUE(Enabled(cmd::kDeleteScheme));
}

TEST_F(DetectionRun, SchemeChangeWithoutAutoRecodeWaitsForRecode) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  SetInt(kSectionParameters, "Auto recode", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  CFlatCombo* combo = window->SchemeCombo();
  combo->setCurrentIndex(combo->findText("Koi->Win"));
  emit combo->activated(combo->currentIndex());
  EXPECT_EQ(ListTexts(), QStringList{"No recoding"});
  window->OnCommand(cmd::kRecode);
  ASSERT_EQ(List()->count(), 1);
  EXPECT_EQ(VariantOfLine(List()->Line(0)).substr(0, 2), "kw");
}

TEST_F(DetectionRun, SelectingALineShowsItsTipAndEnablesTheOutputs) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  ClickLine(0);
  EXPECT_EQ(List()->SelectedIndex(), 0);
  for (int id : {cmd::kToFile, cmd::kToClipboard, cmd::kSaveAsScheme, cmd::kViewResult}) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_TRUE(window->TipShown());
  VELTRIX_TRY_VERIFY(window->VariantTip()->isVisible());
  const QString tip = window->VariantTip()->Text();
  EXPECT_TRUE(tip.startsWith("      Koi->Win  \n\n")) << tip.toStdString();
  // The sample recoded along the chain: a good stretch of the original text.
  const QString body = tip.mid(QString("      Koi->Win  \n\n").size(), 60);
  EXPECT_TRUE(RussianText().contains(body)) << body.toStdString();
}

TEST_F(DetectionRun, SelectingThePlaceholderDisablesTheOutputs) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  ClickLine(0);
  for (int id : {cmd::kToFile, cmd::kToClipboard, cmd::kSaveAsScheme, cmd::kViewResult})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(window->TipShown());
}

TEST_F(DetectionRun, ARunEndingWhileMinimizedRestoresTheWindow) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  window->showMinimized();
  VELTRIX_TRY_VERIFY(window->isMinimized());
  window->OnCommand(cmd::kRecode);
  ASSERT_TRUE(window->IsRunning());
  VELTRIX_TRY_VERIFY_WITH_TIMEOUT(!window->IsRunning(), kRunTimeoutMs);
  ASSERT_GT(window->RunState()->found.load(), 0);
  VELTRIX_TRY_VERIFY(!window->isMinimized());
}

// "uw" and "wu" in stored schemes, applied by the window as any other scheme is.
TEST_F(DetectionRun, StoredSchemesWithTheUtf8Filters) {
  ASSERT_EQ(CreateScheme("Utf8 fix", "uw"), 0);
  ASSERT_EQ(CreateScheme("Koi to UTF-8", "kw wu"), 0);
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  SetInt(kSectionParameters, "Auto recode clipboard", 0);
  SetInt(kSectionParameters, "Auto recode file", 0);
  const auto apply = [this](const char* scheme) {
    CFlatCombo* combo = window->SchemeCombo();
    combo->setCurrentIndex(combo->findText(QString::fromLatin1(scheme)));
    ASSERT_GE(combo->currentIndex(), 1);
    emit combo->activated(combo->currentIndex());
    ASSERT_EQ(List()->count(), 1);
  };

  // UTF-8 read as Windows-1251, copied: "uw" gives the letters back.
  Open();
  const std::string original = "Привет, мир! Как дела?";
  QGuiApplication::clipboard()->setText(FromCp1251(original));  // "РџСЂРёРІРµС‚, РјРёСЂ! ..."
  prompts.ExpectMessage("This text can not be auto-recoding");  // no short word for the search
  window->OnCommand(cmd::kFromClipboard);
  apply("Utf8 fix");
  EXPECT_EQ(VariantOfLine(List()->Line(0)).substr(0, 3), "uw ");
  EXPECT_EQ(ShownText(List()->Line(0)).substr(0, 21), Cp1251(QString::fromStdString(original)).substr(0, 21));
  ClickLine(0);
  ASSERT_TRUE(window->Trigger(cmd::kToClipboard));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), original);

  // "kw wu" on a KOI8-R file writes exactly what iconv makes of it as UTF-8.
  window.reset();
  Open({WriteSource("koi8.txt", Koi8Text())});
  apply("Koi to UTF-8");
  ClickLine(0);
  const QString target = files.filePath("letter.utf8.txt");
  prompts.ExpectSaveFile(target);
  ASSERT_TRUE(window->Trigger(cmd::kToFile));
  EXPECT_EQ(ReadFile(target), Iconv(Koi8Text(), "KOI8-R", "UTF-8"));
}

}  // namespace
