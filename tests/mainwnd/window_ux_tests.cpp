// The main window as a user lives with it: it grows, its list reads, its keys work, it says what
// goes wrong, and what it shows is always up to date.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "about/about_dlg.h"
#include "controls/icon_button.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "mainwnd/variant_row_delegate.h"
#include "output/batch_dlg.h"
#include "output/preview_dlg.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/scheme_store.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"
#include "tests/support/gui_wait.h"
#include "ui/text.h"

namespace {

using WindowUx = MainWindowTest;

// The controls of the lower panel, which keep their distance to the bottom edge.
constexpr int kLowerPanel[] = {cmd::kRecode,       cmd::kStop,          cmd::kCreateScheme, cmd::kEditScheme,
                               ctl::kSchemeCombo,  cmd::kDeleteScheme,  ctl::kFoundLabel,   ctl::kFound,
                               ctl::kFoundUnit,    ctl::kTimeLabel,     ctl::kTime,         ctl::kTimeUnit,
                               ctl::kTotalShowLabel, ctl::kTotalShow,   ctl::kTotalShowUnit, cmd::kExit,
                               ctl::kProgress};

// Cuts the variant string out of a list line: a sample, the marker and "kw ka" give "kw ka". A
// line without the marker, such as the placeholder, gives an empty string.
QString VariantOf(const QString& itemText) {
  const qsizetype at = itemText.indexOf(QString::fromLatin1(kLineMarker));
  return at < 0 ? QString() : itemText.mid(at + static_cast<qsizetype>(std::strlen(kLineMarker))).trimmed();
}

// The filter names of a variant string, as the chain column should show them.
QString NamesOf(const QString& variant) {
  // "kw wk" holds two codes and gives two names with two spaces between them. Empty parts are
  // skipped, so an empty variant gives an empty string.
  QStringList names;
  for (const QString& code : variant.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    names << QString::fromLatin1(FilterName(FilterIdOfCode(code.toStdString())));
  return names.join(QStringLiteral("  "));
}

// No two visible controls of the window overlap (frames lie under what they frame; the header's last
// template unit lies under the list's top border, as the template has it).
void ExpectNoOverlap(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible() && !qobject_cast<QGroupBox*>(w) && w->objectName() != "caption" && !w->objectName().isEmpty())
      controls << w;
  const auto headerOverList = [](const QWidget* a, const QWidget* b) {
    const QString header = ControlName(ctl::kHeader), list = ControlName(ctl::kVariantList);
    const bool pair = (a->objectName() == header && b->objectName() == list) ||
                      (a->objectName() == list && b->objectName() == header);
    return pair && a->geometry().intersected(b->geometry()).height() <= 3;
  };
  for (int i = 0; i < controls.size(); ++i)
    for (int j = i + 1; j < controls.size(); ++j)
      if (!headerOverList(controls[i], controls[j])) {
        EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
            << controls[i]->objectName().toStdString() << " and " << controls[j]->objectName().toStdString();
      }
  for (QWidget* w : controls) EXPECT_TRUE(window->rect().contains(w->geometry())) << w->objectName().toStdString();
}

TEST_F(WindowUx, TheListTakesTheRoomAndTheLowerPanelKeepsToTheBottom) {
  Open();
  const QSize minimum = window->size();
  EXPECT_EQ(window->minimumSize(), minimum);  // it opens at its template size, its minimum
  EXPECT_NE(window->maximumSize(), minimum);
  ExpectNoOverlap(window.get());
  const QRect list = Control(ctl::kVariantList)->geometry();
  std::map<int, int> below, fromRight;
  for (int id : kLowerPanel) below[id] = window->height() - Control(id)->geometry().bottom();
  fromRight[cmd::kExit] = window->width() - Control(cmd::kExit)->geometry().right();
  const QRect header = Control(ctl::kHeader)->geometry();

  window->resize(1600, 1000);
  VELTRIX_TRY_COMPARE(window->size(), QSize(1600, 1000));
  const QSize grown = window->size() - minimum;
  EXPECT_EQ(Control(ctl::kVariantList)->geometry().size(), list.size() + grown);
  EXPECT_EQ(Control(ctl::kVariantList)->geometry().topLeft(), list.topLeft());
  for (int id : kLowerPanel) EXPECT_EQ(window->height() - Control(id)->geometry().bottom(), below[id]) << id;
  EXPECT_EQ(window->width() - Control(cmd::kExit)->geometry().right(), fromRight[cmd::kExit]);
  // The label above the list spans it, its text centred.
  EXPECT_EQ(Control(ctl::kHeader)->width(), header.width() + grown.width());
  EXPECT_TRUE(Control<QLineEdit>(ctl::kHeader)->alignment() & Qt::AlignHCenter);
  ExpectNoOverlap(window.get());

  // Never below the minimum.
  window->resize(100, 100);
  VELTRIX_TRY_COMPARE(window->size(), minimum);
}

TEST_F(WindowUx, RussianLabelsFitInTheirOwnFontAndNothingOverlaps) {
  SetInt(kSectionParameters, "Language", 0);
  Open();
  for (int id : {ctl::kTimeLabel, ctl::kTimeUnit, ctl::kFoundLabel, ctl::kFoundUnit, ctl::kTotalShowLabel,
                 ctl::kTotalShowUnit}) {
    auto* label = Control<QLineEdit>(id);
    EXPECT_EQ(label->font(), window->font()) << id << " " << label->text().toStdString();
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width()) << id;
  }
  ExpectNoOverlap(window.get());
  window->resize(1600, 1000);
  VELTRIX_TRY_COMPARE(window->size(), QSize(1600, 1000));
  ExpectNoOverlap(window.get());
}

TEST_F(WindowUx, SizePlaceAndMaximizedStateComeBackOnTheNextStart) {
  Open();
  window->resize(1000, 700);
  window->move(40, 30);
  VELTRIX_TRY_COMPARE(window->size(), QSize(1000, 700));
  VELTRIX_TRY_COMPARE(window->pos(), QPoint(40, 30));
  // Destroying the window is enough to have its place stored; no exit command is needed.
  window.reset();
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Window left", 0), 40);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Window top", 0), 30);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Window width", 0), 1000);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Window height", 0), 700);
  // The default of -1 tells a stored 0 from a missing value.
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Window maximized", -1), 0);
  Open();
  VELTRIX_TRY_COMPARE(window->size(), QSize(1000, 700));
  VELTRIX_TRY_COMPARE(window->pos(), QPoint(40, 30));
  EXPECT_FALSE(window->isMaximized());

  window->showMaximized();
  VELTRIX_TRY_VERIFY(window->isMaximized());
  window.reset();
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Window maximized", 0), 1);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Window width", 0), 1000);  // the size it comes back to
  Open();
  VELTRIX_TRY_VERIFY(window->isMaximized());
  // Leaving the maximized state shows whether the earlier size was really restored and not lost to
  // the size of the screen.
  window->showNormal();
  VELTRIX_TRY_COMPARE(window->size(), QSize(1000, 700));
}

TEST_F(WindowUx, IdenticalTextsAreListedOnce) {
  Open();
  List()->clear();
  const std::string sample(kLineSampleBytes, 'a');
  const std::string other = std::string(kLineSampleBytes - 1, 'a') + 'b';
  List()->InsertLine(-1, sample + kLineMarker + "kw");
  List()->InsertLine(0, sample + kLineMarker + "wk");   // the same text by another chain
  List()->InsertLine(0, other + kLineMarker + "ka");
  List()->InsertLine(-1, sample + kLineMarker + "kw ka");
  ASSERT_EQ(List()->count(), 2);
  EXPECT_EQ(VariantOf(List()->item(0)->text()), "ka");
  EXPECT_EQ(VariantOf(List()->item(1)->text()), "kw");  // the first met stays
  EXPECT_EQ(List()->DroppedDuplicates(), 2);
  // "Whole found" counts what was found less what the list left out as the same text.
  window->RunState()->found = 4;
  window->OnTimer();
  EXPECT_EQ(EditText(ctl::kFound), "2");
  window->RunState()->found = 0;
  List()->clear();
  EXPECT_EQ(List()->DroppedDuplicates(), 0);

  // A whole run lists no text twice.
  window.reset();
  SetInt(kSectionRecoding, "Precision", 0);  // everything that passes at all
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  QSet<QString> samples;
  for (const QString& text : ListTexts()) {
    const QString sampleText = SplitVariantRow(text).sample;
    EXPECT_FALSE(samples.contains(sampleText)) << sampleText.toStdString();
    samples.insert(sampleText);
  }
}

TEST_F(WindowUx, EachRowShowsItsChainInAColumnOfItsOwn) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  // The loop below reads rows 0 to 2, so fewer than three lines must end the test here.
  ASSERT_GE(List()->count(), 3);
  CVariantRowDelegate* rows = window->RowDelegate();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(List()->itemDelegate(), rows);
  EXPECT_EQ(rows->ChainText(0), "Koi->Win");  // the repair of a KOI8-R letter, first
  for (int row = 0; row < 3; ++row) {
    const QString variant = VariantOf(List()->item(row)->text());
    // The delegate's text is checked against names worked out independently from the line's own
    // codes.
    EXPECT_EQ(rows->ChainText(row), NamesOf(variant)) << row;
  }
  const int column = rows->ChainColumnWidth();
  EXPECT_GT(column, 0);
  // The chain column may take at most half of the view, so that the sample keeps the rest.
  EXPECT_LE(column, List()->viewport()->width() / 2);
  // The sample is shown from its start: the row's sample part begins as the line does.
  const VariantRowParts first = SplitVariantRow(List()->item(0)->text());
  EXPECT_TRUE(first.isVariant);
  EXPECT_TRUE(List()->item(0)->text().startsWith(first.sample));
  // The placeholder has no chain.
  EXPECT_FALSE(SplitVariantRow(window->PlaceholderText()).isVariant);
}

TEST_F(WindowUx, TheTipOfARowChosenByKeysOpensBesideItOnTheScreen) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 3);
  // With the window low on the screen, the tip of its last rows would run off the bottom.
  const QRect screen = window->screen()->availableGeometry();
  // QRect::bottom is top plus height less 1, hence the added 1: with a screen bottom of 999 and a
  // height of 400, the top goes to 600 and the bottom to 999.
  window->move(window->x(), screen.bottom() - window->height() + 1);
  VELTRIX_TRY_COMPARE(window->geometry().bottom(), screen.bottom());
  List()->setFocus();
  // Starts from row 0, so the two Down keys select rows 1 and 2.
  List()->setCurrentRow(0);
  for (int row : {1, 2}) {
    QTest::keyClick(List(), Qt::Key_Down);
    ASSERT_EQ(List()->SelectedIndex(), row);
    VELTRIX_TRY_VERIFY(window->VariantTip()->isVisible());
    const QRect tip = window->VariantTip()->geometry();
    const QRect rowRect = List()->visualItemRect(List()->item(row));
    // The item's rectangle is relative to the viewport, while the tip's is in screen coordinates.
    // One must be converted before they can be compared.
    const QRect rowOnScreen(List()->viewport()->mapToGlobal(rowRect.topLeft()), rowRect.size());
    EXPECT_TRUE(screen.contains(tip)) << tip.x() << "," << tip.y() << " " << tip.width() << "x" << tip.height();
    EXPECT_FALSE(tip.intersects(rowOnScreen)) << row;  // beside the row, not over it
    EXPECT_LT(tip.width(), List()->width() + 6);
    EXPECT_TRUE(window->VariantTip()->Text().contains(SplitVariantRow(List()->item(row)->text()).chain));
  }
}

// A modal dialog of class `T` is open: it is closed and counted.
template <class T>
void CloseWhenOpen(int* seen) {
  // Must be called before the action that opens the dialog. A modal dialog runs its own event
  // loop, which fires this timer while the caller is still blocked. The counter behind the pointer
  // must live until then.
  QTimer::singleShot(0, [seen] {
    QWidget* modal = QApplication::activeModalWidget();
    // The class is checked first, so a dialog of another kind is neither counted nor closed. The
    // cast below requires T to be a QDialog.
    if (modal && modal->inherits(T::staticMetaObject.className())) {
      ++*seen;
      static_cast<QDialog*>(modal)->reject();
    }
  });
}

TEST_F(WindowUx, EachShortcutReachesItsCommand) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  QWidget* list = List();

  // F5 recodes, Escape stops the run.
  QTest::keyClick(list, Qt::Key_F5);
  EXPECT_TRUE(window->IsRunning() || window->RunState()->found.load() > 0);
  QTest::keyClick(list, Qt::Key_Escape);
  ASSERT_TRUE(WaitRunOver());
  EXPECT_TRUE(window->isVisible());
  QTest::keyClick(list, Qt::Key_F5);
  ASSERT_TRUE(WaitRunOver());
  ASSERT_GE(List()->count(), 1);
  ClickLine(0);
  list->setFocus();

  prompts.ExpectOpenFiles({}, "Select file for converting");
  QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);
  prompts.ExpectSaveFile({});
  QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
  prompts.ExpectPrint(false);
  QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(prompts.Verify());

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    void (*close)(int*);
  } dialogs[] = {
      {Qt::Key_Return, Qt::NoModifier, &CloseWhenOpen<CPreviewDlg>},  // Enter on a row: its preview
      {Qt::Key_U, Qt::ControlModifier, &CloseWhenOpen<CPreviewDlg>},
      {Qt::Key_B, Qt::ControlModifier, &CloseWhenOpen<CBatchDlg>},
      {Qt::Key_Comma, Qt::ControlModifier, &CloseWhenOpen<CSetupDlg>},
      {Qt::Key_F1, Qt::ControlModifier, &CloseWhenOpen<CAboutDlg>},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, &CloseWhenOpen<CSchemeNameDlg>},
  };
  for (const auto& d : dialogs) {
    int seen = 0;
    d.close(&seen);
    list->setFocus();
    QTest::keyClick(list, d.key, d.mods);
    EXPECT_EQ(seen, 1) << QKeySequence(d.key | d.mods).toString().toStdString();
    QCoreApplication::processEvents();
  }
  // Enter in the limit field applies it, and leaves the window open.
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowUx, FlatIconButtonsShowTheKeyboardFocus) {
  Open();
  auto* button = Control<CIconButton>(cmd::kCreateScheme);
  Control(ctl::kTotalShow)->setFocus();
  VELTRIX_TRY_VERIFY(!button->hasFocus());
  const QImage without = button->grab().toImage();
  button->setFocus(Qt::TabFocusReason);
  VELTRIX_TRY_VERIFY(button->hasFocus());
  EXPECT_NE(button->grab().toImage(), without);
}

class HelpWithoutBrowser : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(HelpWithoutBrowser, SaysSoInTheWindowsLanguageWithThePage) {
  const int english = GetParam();
  SetInt(kSectionParameters, "Language", english);
  static QStringList asked;
  asked.clear();
  CMainDlg::SetHelpOpener([](const QString& url) {
    asked << url;
    return false;
  });
  Open();
  const QString page = QString::fromUtf8(english ? "The help page could not be opened:\n%1\n\nNo web browser could be started."
                                                 : "Не удалось открыть страницу помощи:\n%1\n\nНе удалось запустить веб-браузер.");
  prompts.ExpectMessage(page.arg(QUrl(CMainDlg::HelpUrl(110)).toLocalFile()), Prompts::Ok, Prompts::Buttons::Ok,
                        Prompts::Icon::Warning);
  EXPECT_TRUE(window->Trigger(cmd::kHelp));
  prompts.ExpectMessage(page.arg(QUrl(CMainDlg::HelpUrl(80)).toLocalFile()));
  QTest::keyClick(List(), Qt::Key_F1);
  CMainDlg::SetHelpOpener(nullptr);
  EXPECT_TRUE(prompts.Verify());
  ASSERT_EQ(asked.size(), 2);
  // The Russian interface opens the Russian pages.
  EXPECT_EQ(asked[0].contains("/ru/"), english == 0) << asked[0].toStdString();
  EXPECT_TRUE(QFile::exists(QUrl(asked[0]).toLocalFile()));
  EXPECT_TRUE(QFile::exists(QUrl(asked[1]).toLocalFile()));
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpWithoutBrowser, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });

TEST_F(WindowUx, RussianHelpPagesHaveEveryContext) {
  SetInt(kSectionParameters, "Language", 0);
  Open();
  // The same contexts that the English help test meets, so neither language may lack one of them.
  for (int context : {10, 80, 110, 170, 210, 240, 260, 270, 420}) {
    const QUrl url(CMainDlg::HelpUrl(context));
    ASSERT_TRUE(url.toLocalFile().contains("/ru/")) << context;
    QFile page(url.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << url.toLocalFile().toStdString();
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"context-%1\"").arg(context).toUtf8())) << context;
    EXPECT_TRUE(html.contains("lang=\"ru\"")) << context;
  }
}

// The line of a stored scheme applied to the source: its variant string.
QString AppliedVariant(const QStringList& texts) { return texts.size() == 1 ? VariantOf(texts[0]) : QString(); }

// Looks the scheme up by its name in Windows-1251, the form the store is searched in. An unknown
// name gives an empty string.
QString StoredVariant(const QString& name) {
  std::string variant;
  return FindSchemeByName(ToCp1251(name), variant) ? QString::fromStdString(variant) : QString();
}

TEST_F(WindowUx, ChoosingASchemeLeavesNoCountOfAnotherList) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ASSERT_NE(EditText(ctl::kFound), "- -");
  CFlatCombo* combo = window->SchemeCombo();
  const int index = combo->findText("Koi->Win");
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  EXPECT_EQ(AppliedVariant(ListTexts()), StoredVariant("Koi->Win"));
  EXPECT_EQ(EditText(ctl::kFound), "- -");  // the search's count went with its list
  EXPECT_EQ(EditText(ctl::kTime), "- -");

  // Without "Auto recode" a choice waits for Recode: no list of another scheme stays.
  window.reset();
  SetInt(kSectionParameters, "Auto recode", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  combo = window->SchemeCombo();
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  EXPECT_EQ(ListTexts(), QStringList{"No recoding"});
  EXPECT_EQ(EditText(ctl::kFound), "- -");
  EXPECT_FALSE(Enabled(cmd::kToFile));
}

TEST_F(WindowUx, DeletingTheShownSchemeGoesBackToAutoWithoutApplyingAnother) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  CFlatCombo* combo = window->SchemeCombo();
  const int index = combo->findText("Koi->Win");
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  ASSERT_EQ(AppliedVariant(ListTexts()), StoredVariant("Koi->Win"));
  prompts.ExpectMessage("Do you really want to delete this scheme?", Prompts::Yes);
  const QStringList shown = ListTexts();
  window->OnCommand(cmd::kDeleteScheme);
  // Back to "Auto", and no other scheme is applied in its place: the list stays as it was.
  EXPECT_EQ(combo->SelectedData(), -1);
  EXPECT_EQ(combo->findText("Koi->Win"), -1);
  EXPECT_EQ(ListTexts(), shown);
  EXPECT_FALSE(window->IsRunning());
  EXPECT_FALSE(Enabled(cmd::kEditScheme));
  EXPECT_FALSE(Enabled(cmd::kDeleteScheme));
}

TEST_F(WindowUx, EditingTheShownSchemeShowsItsNewOutput) {
  SetInt(kSectionParameters, "Auto recode file", 0);
  SetInt(kSectionParameters, "Save last scheme", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  CFlatCombo* combo = window->SchemeCombo();
  const int index = combo->findText("Koi->Win");
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  ASSERT_EQ(AppliedVariant(ListTexts()), "kw");
  bool edited = false;
  QTimer::singleShot(0, window.get(), [&] {
    auto* editor = qobject_cast<CSchemeEditDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    QComboBox* second = editor->FilterList(2);
    second->setCurrentIndex(second->findData(FilterIdOfCode("wk")));
    emit second->activated(second->currentIndex());
    editor->findChild<QPushButton*>(ControlName(kIdOk))->click();
    edited = true;
  });
  window->OnCommand(cmd::kEditScheme);
  ASSERT_TRUE(edited);
  // The edited scheme stays chosen, and the list shows what it gives now.
  EXPECT_EQ(combo->currentText(), "Koi->Win");
  EXPECT_NE(combo->SelectedData(), -1);
  EXPECT_EQ(StoredVariant("Koi->Win"), "kw wk");
  EXPECT_EQ(AppliedVariant(ListTexts()), "kw wk");
}

TEST_F(WindowUx, ANewLimitAppliesOnEnter) {
  SetInt(kSectionRecoding, "Precision", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ASSERT_EQ(List()->count(), 20);
  auto* limit = Control<QLineEdit>(ctl::kTotalShow);
  limit->setFocus();
  limit->setText("5");
  QTest::keyClick(limit, Qt::Key_Return);
  EXPECT_EQ(List()->count(), 5);
  EXPECT_EQ(window->RunOptions().totalShow, 5);
  EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Total Show", 0), 5);
  limit->setText("12");
  QTest::keyClick(limit, Qt::Key_Enter);
  ASSERT_TRUE(WaitRunOver());
  EXPECT_EQ(List()->count(), 12);
  EXPECT_TRUE(window->isVisible());
}

// After every run (the start-up's, F5, a paste) the best line is selected and has the focus, so that
// the output keys act on it at once, without a click; Down goes to the second line.
TEST_F(WindowUx, TheBestLineIsReadyAfterEachRun) {
  SetInt(kSectionParameters, "Set clipboard viewer", 0);
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  const auto expectReady = [&](const char* after) {
    SCOPED_TRACE(after);
    ASSERT_GE(List()->count(), 2);
    EXPECT_EQ(List()->SelectedIndex(), 0);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(window->focusWidget(), List());
    for (int id : {cmd::kToFile, cmd::kToClipboard, cmd::kSaveAsScheme, cmd::kViewResult})
      EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(window->TipShown());
  };
  expectReady("the start-up's run");
  QWidget* keys = window->focusWidget();
  ASSERT_NE(keys, nullptr);

  // Ctrl+C: the repair on the clipboard.
  QGuiApplication::clipboard()->setText("untouched");
  QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), RussianText());
  // Ctrl+S: the repair in a file, as Windows-1251 bytes like its source.
  const QString target = files.filePath("repaired.txt");
  prompts.ExpectSaveFile(target);
  QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(target), Cp1251(RussianText()));
  // Ctrl+P: the print dialog of its preview.
  prompts.ExpectPrint(false);
  QTest::keyClick(keys, Qt::Key_P, Qt::ControlModifier);
  // Enter: its preview.
  int previews = 0;
  CloseWhenOpen<CPreviewDlg>(&previews);
  QTest::keyClick(keys, Qt::Key_Return);
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(prompts.Verify());
  // Down: the second line.
  QTest::keyClick(window->focusWidget(), Qt::Key_Down);
  EXPECT_EQ(List()->SelectedIndex(), 1);

  QTest::keyClick(window->focusWidget(), Qt::Key_F5);
  ASSERT_TRUE(WaitRunOver());
  expectReady("F5");

  QGuiApplication::clipboard()->setText(FromCp1251(Koi8Text()));
  QTest::keyClick(window->focusWidget(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(WaitRunOver());
  expectReady("a paste");
}

// The program's window is an ordinary one while it runs, not a modal one.
TEST_F(WindowUx, TheWindowRunsWithoutBeingModal) {
  window = std::make_unique<CMainDlg>(nullptr, nullptr, QString::fromLatin1(kProgramPath));
  window->SetCommandLine({});
  bool checked = false;
  QTimer::singleShot(0, window.get(), [&] {
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window->testAttribute(Qt::WA_ShowModal));
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    checked = true;
    window->OnCommand(cmd::kExit);  // EXIT
  });
  EXPECT_EQ(window->exec(), QDialog::Accepted);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(window->isVisible());
}

// A count of many digits is shown whole; the variant tip goes when a dialog opens over the window.
TEST_F(WindowUx, LargeCountsShowWholeAndTipsGiveWayToDialogs) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  auto* found = Control<QLineEdit>(ctl::kFound);
  for (const int count : {7, 123456, 9}) {
    found->setText(QString::number(count));
    EXPECT_GE(found->width(), QFontMetrics(found->font()).horizontalAdvance(found->text())) << count;
  }
  ClickLine(0);
  ASSERT_TRUE(window->TipShown());
  bool tipWhileOpen = true;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    tipWhileOpen = window->VariantTip()->isVisible();
    static_cast<QDialog*>(modal)->reject();
  });
  window->OnCommand(cmd::kViewResult);
  EXPECT_FALSE(tipWhileOpen);
}

// Tab goes through the toolbar's buttons too: from the last control back to the first toolbar
// button, through every enabled one in the bar's order, then to the list.
TEST_F(WindowUx, TabReachesTheToolbar) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  QStringList enabledButtons;
  for (QAction* action : window->ToolBar()->actions()) {
    QWidget* button = window->ToolBar()->widgetForAction(action);
    if (qobject_cast<QToolButton*>(button) && action->isEnabled()) enabledButtons << button->objectName();
  }
  ASSERT_GE(enabledButtons.size(), 5);
  List()->setFocus(Qt::TabFocusReason);
  QStringList visited;
  for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
  }
  const qsizetype first = visited.indexOf(enabledButtons.first());
  ASSERT_GE(first, 0) << visited.join(' ').toStdString();
  EXPECT_EQ(visited.mid(first, enabledButtons.size()), enabledButtons) << visited.join(' ').toStdString();
  EXPECT_EQ(visited.value(first + enabledButtons.size()), ControlName(ctl::kVariantList))
      << visited.join(' ').toStdString();
  EXPECT_FALSE(window->IsRunning());  // passing through the limit field starts nothing
}

class StartUpMessages : public MainWindowTest, public ::testing::WithParamInterface<int> {};

// What the start-up has to say comes once the window is on screen, in its language.
TEST_P(StartUpMessages, AMissingFileIsToldOverTheShownWindowAndAnEmptyOneInTheList) {
  const int english = GetParam();
  SetInt(kSectionParameters, "Language", english);
  const QString missing = files.filePath("no such folder/letter.txt");
  bool shown = false;
  prompts.ExpectMessage(QString::fromUtf8(english ? "File not found:\n%1" : "Файл не найден:\n%1").arg(missing))
      .Then([&] { shown = window && window->isVisible(); });
  Open({missing});
  VELTRIX_TRY_VERIFY(prompts.Pending() == 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ListTexts().size(), 1);
  window.reset();

  // An empty file is no error: the list says so, and no box is asked.
  Open({WriteSource("empty.txt", "")});
  VELTRIX_TRY_COMPARE(ListTexts(), QStringList{QString::fromUtf8(english ? "The file is empty" : "Файл пуст")});
  EXPECT_EQ(prompts.Messages().size(), 1);  // only the missing file's
}

INSTANTIATE_TEST_SUITE_P(Languages, StartUpMessages, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });

}  // namespace
