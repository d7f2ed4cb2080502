/*
 * Checks the main window from its first start to its end: default values, labels and tips in both
 * languages, control positions, the stored scheme, the upgrade question, the ways to close it, the
 * limit field and the help pages. The fixture gives each test an empty settings folder, so a test
 * that needs another starting state writes it before opening the window, which reads its settings
 * as it starts. Most checks go through the controls, the run options and the stored settings
 * together, so that what is shown, used and saved cannot drift apart.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QToolButton>
#include <QToolTip>

#include "about/about_dlg.h"
#include "engine/faithful/detection.h"
#include "output/batch_dlg.h"
#include "output/preview_dlg.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "settings/settings_store.h"
#include <QToolTip>

#include "tests/mainwnd/main_window_support.h"
#include "ui/dialog_units.h"
#include "ui/text.h"

namespace {

using StartUp = MainWindowTest;

// Nothing is written before Open apart from what the fixture sets, so the values checked here are
// the program's own defaults.
TEST_F(StartUp, FirstStartHasTheDefaults) {
  Open();
  EXPECT_EQ(window->windowTitle(), "Skarven II");
  EXPECT_EQ(window->Language(), 1);
  EXPECT_EQ(window->RunOptions().totalShow, 20);
  EXPECT_EQ(window->RunOptions().precision, 7);
  EXPECT_EQ(EditText(ctl::kTotalShow), "20");
  EXPECT_EQ(EditText(ctl::kTime), "- -");
  EXPECT_EQ(EditText(ctl::kFound), "- -");
  EXPECT_TRUE(window->ViewerJoined());
  EXPECT_EQ(window->ViewerState(), 1);

  CFlatCombo* combo = window->SchemeCombo();
  ASSERT_EQ(combo->count(), 33);  // "Auto" and the 32 default schemes
  EXPECT_EQ(combo->currentText(), "Auto");
  // The item data of a row is the scheme's index, with -1 for "Auto". Since "Auto" takes row 0,
  // each scheme sits one row below its index: row 1 holds 0 and row 32 holds 31.
  EXPECT_EQ(combo->ItemData(0), -1);
  EXPECT_EQ(combo->itemText(1), "Alt->Iso");
  EXPECT_EQ(combo->ItemData(1), 0);
  EXPECT_EQ(combo->ItemData(32), 31);
  EXPECT_EQ(ListTexts(), QStringList{"No recoding"});

  // Labels, in English.
  EXPECT_EQ(Control<QPushButton>(cmd::kExit)->text(), "EXIT");
  EXPECT_EQ(EditText(ctl::kHeader), "Select one variant of recoding :");
  EXPECT_EQ(EditText(ctl::kTimeLabel), "Time of last recoding :");
  EXPECT_EQ(EditText(ctl::kTimeUnit), "sec.");
  EXPECT_EQ(EditText(ctl::kFoundLabel), "Whole found :");
  EXPECT_EQ(EditText(ctl::kFoundUnit), "var.");
  EXPECT_EQ(EditText(ctl::kTotalShowLabel), "Don't show more than :");
  EXPECT_EQ(EditText(ctl::kTotalShowUnit), "var.");
  // Every tip of a command names its keys.
  EXPECT_EQ(Control(cmd::kRecode)->toolTip(), "Recode (F5)");
  EXPECT_EQ(Control(cmd::kStop)->toolTip(), "Stop recode (Esc)");
  EXPECT_EQ(Control(ctl::kVariantList)->toolTip(), "Variants of recoding");
  const std::pair<int, const char*> toolbar[] = {
      {cmd::kFromFile, "From file (Ctrl+O)"},
      {cmd::kFromClipboard, "From clipboard (Ctrl+V, Shift+Ins)"},
      {cmd::kBatch, "Batch convert (Ctrl+B)"},
      {cmd::kToFile, "To file (Ctrl+S)"},
      {cmd::kToClipboard, "To clipboard (Ctrl+C, Ctrl+Ins)"},
      {cmd::kSaveAsScheme, "Save as scheme (Ctrl+Shift+S)"},
      {cmd::kViewSource, "View source text (Ctrl+U)"},
      {cmd::kViewResult, "View result of recoding (Enter)"},
      {cmd::kSettings, "Settings (Ctrl+,)"},
      {cmd::kAbout, "About (Ctrl+F1)"},
      {cmd::kHelp, "Help (F1)"},
      {cmd::kCheckUpdates, "Check the new versions (Ctrl+Shift+U)"}};
  for (const auto& [command, tip] : toolbar) EXPECT_EQ(window->ToolBar()->Tip(command), tip);

  // Enabling before any source is loaded.
  for (int id : {cmd::kRecode, cmd::kStop, cmd::kToFile, cmd::kToClipboard, cmd::kViewSource, cmd::kSaveAsScheme,
                 cmd::kViewResult, cmd::kEditScheme, cmd::kDeleteScheme})
    EXPECT_FALSE(Enabled(id)) << id;
  // These commands need neither a source nor a selected scheme, so they are available from the
  // start.
  for (int id : {cmd::kFromFile, cmd::kFromClipboard, cmd::kBatch, cmd::kSettings, cmd::kAbout, cmd::kHelp,
                 cmd::kCreateScheme, cmd::kExit})
    EXPECT_TRUE(Enabled(id)) << id;
  // A first start leaves the current scheme format in "Flag". The upgrade tests below store 1200
  // there instead to bring up the question.
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Flag", 0), kSchemeFormat);
}

TEST_F(StartUp, RussianLabelsTipsAndMenu) {
  // Language 0 is Russian and 1 is English. It has to be stored before Open.
  SetInt(kSectionParameters, "Language", 0);
  Open();
  EXPECT_EQ(window->Language(), 0);
  EXPECT_EQ(Control<QPushButton>(cmd::kExit)->text(), QString::fromUtf8("ВЫХОД"));
  EXPECT_EQ(EditText(ctl::kHeader), QString::fromUtf8("Варианты перекодировки (выберите подходящий вариант) :"));
  EXPECT_EQ(EditText(ctl::kTimeLabel), QString::fromUtf8("Время последней перекодировки :"));
  EXPECT_EQ(EditText(ctl::kTimeUnit), QString::fromUtf8("сек."));
  EXPECT_EQ(EditText(ctl::kFoundLabel), QString::fromUtf8("Всего найдено :"));
  EXPECT_EQ(EditText(ctl::kFoundUnit), QString::fromUtf8("вариант."));
  EXPECT_EQ(EditText(ctl::kTotalShowLabel), QString::fromUtf8("Выводить не более :"));
  EXPECT_EQ(ListTexts(), QStringList{QString::fromUtf8("Перекодировок не производилось!")});

  const std::pair<int, const char*> toolbar[] = {
      {cmd::kFromFile, "Из файла (Ctrl+O)"},
      {cmd::kFromClipboard, "Из буфера обмена (Ctrl+V, Shift+Ins)"},
      {cmd::kBatch, "Пакетный режим (Ctrl+B)"},
      {cmd::kToFile, "Записать в файл (Ctrl+S)"},
      {cmd::kToClipboard, "Положить в буфер обмена (Ctrl+C, Ctrl+Ins)"},
      {cmd::kSaveAsScheme, "Сохранить как схему (Ctrl+Shift+S)"},
      {cmd::kViewSource, "Просмотр исходного текста (Ctrl+U)"},
      {cmd::kViewResult, "Просмотр результата перекодирования (Enter)"},
      {cmd::kSettings, "Установки (Ctrl+,)"},
      {cmd::kAbout, "О программе (Ctrl+F1)"},
      {cmd::kHelp, "Помощь (F1)"},
      {cmd::kCheckUpdates, "Проверка новых версий (Ctrl+Shift+U)"}};
  // The file holds its texts as UTF-8, so they are converted explicitly before the comparison.
  for (const auto& [command, tip] : toolbar) EXPECT_EQ(window->ToolBar()->Tip(command), QString::fromUtf8(tip));

  const std::pair<int, const char*> tips[] = {
      {cmd::kRecode, "Перекодировать (F5)"},
      {cmd::kStop, "Остановить перекодирование (Esc)"},
      {cmd::kCreateScheme, "Создать новую схему"},
      {cmd::kEditScheme, "Редактировать схему"},
      {ctl::kSchemeCombo, "Схемы для перекодирования"},
      {ctl::kVariantList, "Варианты перекодировки"},
      {cmd::kDeleteScheme, "Удалить схему"}};
  for (const auto& [id, tip] : tips) EXPECT_EQ(Control(id)->toolTip(), QString::fromUtf8(tip)) << id;

  QMenu* menu = window->ContextMenu();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  // Name and text are joined so that one comparison covers the command behind each entry, its
  // wording, the order and any extra or lost entry.
  for (QAction* action : menu->actions()) items << action->objectName() + "=" + action->text();
  const auto item = [](int command, const char* text) { return ControlName(command) + "=" + QString::fromUtf8(text); };
  EXPECT_EQ(items, (QStringList{item(cmd::kWriteFile, "Записать весь документ в файл"),
                                item(cmd::kWriteClipboard, "Положить весь документ в буфер обмена"),
                                item(cmd::kSaveScheme, "Сохранить как схему"),
                                item(cmd::kPreviewResult, "Просмотреть результат перекодирования"),
                                item(cmd::kPrintResult, "Напечатать весь документ")}));
}

// Only the wording and order are compared here; the Russian test above also ties each entry to its
// command.
TEST_F(StartUp, EnglishContextMenu) {
  Open();
  QStringList items;
  for (QAction* action : window->ContextMenu()->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{"Write whole document to the file", "Put whole document to the clipboard",
                                "Save as scheme", "Preview result of recoding", "Print whole document"}));
}

TEST_F(StartUp, ControlsSitAtTheirTemplatePlacesBelowTheToolbar) {
  Open();
  // The expected places are worked out from the window's own font, so the test does not depend on
  // the pixel size of the font on the machine.
  const DialogUnits units(window->font());
  // The dialog's own area starts where the toolbar is (a caption bar of our own may lie above it).
  const QPoint origin = window->ToolBar()->geometry().topLeft();
  const int top = window->ToolBar()->height();
  EXPECT_GT(top, 0);
  // Positions and sizes are in dialog units, counted from the lower edge of the toolbar.
  const struct {
    int id, x, y, cx, cy;
  } places[] = {
      {ctl::kHeader, 1, 0, 401, 12},
      {ctl::kVariantList, 0, 11, 403, 149},
      {cmd::kRecode, 4, 165, 33, 17},
      {cmd::kStop, 37, 165, 18, 17},
      {cmd::kCreateScheme, 69, 165, 18, 17},
      {cmd::kEditScheme, 87, 165, 18, 17},
      {cmd::kDeleteScheme, 207, 165, 18, 17},
      {ctl::kFoundLabel, 229, 164, 54, 12},
      {ctl::kFound, 286, 164, 16, 12},
      {ctl::kFoundUnit, 303, 164, 32, 12},
      {ctl::kTimeLabel, 4, 185, 119, 12},
      {ctl::kTime, 129, 185, 16, 12},
      {ctl::kTimeUnit, 145, 185, 28, 12},
      {ctl::kTotalShowLabel, 197, 185, 86, 12},
      {ctl::kTotalShow, 285, 182, 17, 12},
      {ctl::kTotalShowUnit, 303, 185, 32, 12},
      {cmd::kExit, 335, 165, 64, 28},
      {ctl::kProgress, 3, 198, 396, 10}};
  // Each rectangle is turned into pixels and then moved by the toolbar's corner and height. With
  // the toolbar at (0, 20) and 30 pixels high, every control lies 50 pixels lower than its units
  // alone would give.
  for (const auto& p : places)
    EXPECT_EQ(Control(p.id)->geometry(), units.Rect(p.x, p.y, p.cx, p.cy).translated(origin + QPoint(0, top)))
        << p.id;
  // Only the corner is compared for the combo box: in a dialog template its height covers the
  // dropped list as well, not just the closed field.
  EXPECT_EQ(Control(ctl::kSchemeCombo)->geometry().topLeft(),
            units.Rect(107, 167, 97, 68).translated(origin + QPoint(0, top)).topLeft());
  EXPECT_EQ(window->ToolBar()->width(), units.X(404));
  // These are lower bounds: the window may be larger than the template area, but must not cut it
  // off.
  EXPECT_GE(window->width(), units.X(404) + origin.x());
  EXPECT_GE(window->height(), units.Y(213) + top + origin.y());
  // The default button is present but hidden, so the dialog's default role does not fall to a
  // button the user can see, such as EXIT.
  EXPECT_FALSE(Control(ctl::kDefaultButton)->isVisible());
  EXPECT_TRUE(Control<QPushButton>(ctl::kDefaultButton)->isDefault());
}

TEST_F(StartUp, StoredLastSchemeIsSelectedAndAMissingOneLeavesAuto) {
  // The stored name is matched without regard to case and by its beginning, so "koi->w" selects
  // "Koi->Win".
  ASSERT_TRUE(WriteStringSetting(kSectionParameters, "Last scheme", "koi->w"));
  Open();
  EXPECT_EQ(window->SchemeCombo()->currentText(), "Koi->Win");
  EXPECT_TRUE(Enabled(cmd::kEditScheme));
  EXPECT_TRUE(Enabled(cmd::kDeleteScheme));
  // The first window is destroyed before the setting changes, so the second one starts from the
  // new value.
  window.reset();
  ASSERT_TRUE(WriteStringSetting(kSectionParameters, "Last scheme", "No such scheme"));
  Open();
  EXPECT_EQ(window->SchemeCombo()->currentText(), "Auto");
  // "Auto" is not a stored scheme, so there is nothing to edit.
  EXPECT_FALSE(Enabled(cmd::kEditScheme));
}

TEST_F(StartUp, DeclinedUpgradeEndsTheWindow) {
  SetInt(kSectionParameters, "Flag", 1200);
  prompts.ExpectMessage(QString::fromLatin1(UpgradeMessage()), Prompts::Cancel, Prompts::Buttons::OkCancel);
  // The window is built by hand because OpenUnchecked drops the result of OnInitDialog and shows
  // the window, while here that result is the point.
  window = std::make_unique<CMainDlg>(nullptr, nullptr, QString::fromLatin1(kProgramPath));
  window->SetCommandLine({});
  EXPECT_FALSE(window->OnInitDialog());
  EXPECT_TRUE(window->InitFailed());
  // After a failed start exec must return at once; if it entered its event loop, nothing in this
  // test would end it.
  EXPECT_EQ(window->exec(), QDialog::Rejected);
  EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(StartUp, AcceptedUpgradeFillsTheDefaults) {
  SetInt(kSectionParameters, "Flag", 1200);
  // The question must be scripted before Open, as it is asked during initialisation.
  prompts.ExpectMessage(QString::fromLatin1(UpgradeMessage()), Prompts::Ok, Prompts::Buttons::OkCancel);
  Open();
  EXPECT_FALSE(window->InitFailed());
  // The same count as on a first start: "Auto" and 32 schemes.
  EXPECT_EQ(window->SchemeCombo()->count(), 33);
}

TEST_F(StartUp, EscapeAndEnterLeaveTheWindowOpen) {
  Open();
  // A plain QDialog closes on Escape, so the window has to handle the key itself. The keys are
  // sent both to the window and to the limit field, since a key the field does not use can travel
  // up to the dialog.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  QTest::keyClick(window.get(), Qt::Key_Return);
  QTest::keyClick(window.get(), Qt::Key_Enter);
  QTest::keyClick(Control(ctl::kTotalShow), Qt::Key_Escape);
  QTest::keyClick(Control(ctl::kTotalShow), Qt::Key_Return);
  QCoreApplication::processEvents();
  // Visibility is the check that tells here: QDialog::Rejected is also 0, so the result alone
  // would look the same after a cancel.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->result(), 0);
}

TEST_F(StartUp, ExitValidatesTheLimitFirst) {
  Open();
  auto* edit = Control<QLineEdit>(ctl::kTotalShow);
  edit->setText("abc");
  prompts.ExpectMessage("Please enter an integer.");
  // Trigger returns true although the window refuses to close, so its result does not mean that
  // the exit went through.
  EXPECT_TRUE(window->Trigger(cmd::kExit));
  EXPECT_TRUE(window->isVisible());
  // 1000 is the first value above the range and 999 the last one inside it, so the pair pins the
  // upper limit. No message is scripted for 999.
  edit->setText("1000");
  prompts.ExpectMessage("Please enter an integer between 1 and 999.");
  window->OnCommand(cmd::kExit);
  EXPECT_TRUE(window->isVisible());
  edit->setText("999");
  window->OnCommand(cmd::kExit);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Accepted);
}

// Closing gives Rejected, while EXIT gives Accepted, and the viewer is no longer joined
// afterwards.
TEST_F(StartUp, CloseEndsTheWindowAsCancelled) {
  Open();
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Rejected);
  EXPECT_FALSE(window->ViewerJoined());
}

// The limit typed digit by digit: no box on any keystroke (the scripted prompts fail on one), every
// digit lands in the field, a good value is taken at once, and a bad one is said beside the field on
// Enter and when the focus leaves, which brings the last good value back.
TEST_F(StartUp, TypingTheLimitDigitByDigitKeepsEveryKey) {
  Open();
  // A widget reports focus only in the active window, and the hasFocus checks below depend on it.
  window->activateWindow();
  auto* edit = Control<QLineEdit>(ctl::kTotalShow);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);  // empty: nothing said yet, the old value stays
  EXPECT_EQ(edit->text(), "");
  // An empty field is not taken as 0: the stored limit remains 20 until a valid number is typed.
  EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Total Show", 0), 20);
  QTest::keyClick(edit, '0');  // 0 is out of range: still no word while typing
  EXPECT_EQ(edit->text(), "0");
  EXPECT_EQ(window->RunOptions().totalShow, 20);
  QTest::keyClick(edit, Qt::Key_Backspace);
  const struct {
    char key;
    const char* text;
    int taken;
  } steps[] = {{'5', "5", 5}, {'0', "50", 50}, {'0', "500", 500}, {'0', "5000", 500}};
  // 5, 50 and 500 are each used and saved at once. The fourth key makes 5000, which is over 999,
  // so the field shows it while the run option and the stored value stay at 500.
  for (const auto& step : steps) {
    QTest::keyClick(edit, step.key);
    EXPECT_EQ(edit->text(), step.text);
    EXPECT_EQ(window->RunOptions().totalShow, step.taken);
    EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Total Show", 0), step.taken);
    EXPECT_TRUE(edit->hasFocus());
  }
  EXPECT_TRUE(prompts.Messages().isEmpty());
  // Enter: the message beside the field; the focus and the typing stay there.
  QTest::keyClick(edit, Qt::Key_Return);
  // The complaint is a tooltip here, whereas the EXIT command asks through a message box.
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Please enter an integer between 1 and 999.");
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->text(), "5000");
  // One Backspace turns 5000 into 500, which also shows that Enter neither selected the text nor
  // moved the cursor.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "500");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(window->RunOptions().totalShow, 500);
  // Leaving the field with a bad value: said, and the last good value comes back.
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->text(), "500x");
  // Moving the focus makes the field check itself before setFocus returns, so the results can be
  // read straight away. "500x" is no number, hence the other message, and the field goes back to
  // 500.
  List()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QToolTip::text(), "Please enter an integer.");
  EXPECT_EQ(edit->text(), "500");
  EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Total Show", 0), 500);
  EXPECT_TRUE(prompts.Messages().isEmpty());
  // The tooltip belongs to the whole application, so it is hidden here and does not linger into a
  // later test.
  QToolTip::hideText();
}

TEST_F(StartUp, HelpOpensThePageOfEachContext) {
  // The list is static so that a lambda without captures can reach it. It therefore outlives the
  // test and is cleared in case the test is repeated in the same process.
  static QStringList opened;
  opened.clear();
  // Returning true reports the page as opened, so no message about a failed browser start is
  // expected.
  CMainDlg::SetHelpOpener([](const QString& url) {
    opened << url;
    return true;
  });
  Open();
  // Three pages are asked for in this order: F1 on the list, the Help command, then F1 in the
  // settings dialog. The indexes 0, 1 and 2 below follow it.
  QTest::keyClick(window->VariantListBox(), Qt::Key_F1);
  EXPECT_TRUE(window->Trigger(cmd::kHelp));
  {
    // F1 in another of the program's dialogs opens that dialog's page.
    CSetupDlg setup(window.get());
    setup.show();
    QTest::keyClick(&setup, Qt::Key_F1);
    setup.hide();
  }
  // The opener is shared by all windows, so it is put back before the first ASSERT, which would
  // leave the test early on failure.
  CMainDlg::SetHelpOpener(nullptr);
  ASSERT_EQ(opened.size(), 3);
  EXPECT_TRUE(opened[2].endsWith("/settings.html#context-270")) << opened[2].toStdString();
  EXPECT_TRUE(opened[0].endsWith("/main-window.html#context-80")) << opened[0].toStdString();
  EXPECT_TRUE(opened[1].endsWith("/index.html#context-110")) << opened[1].toStdString();

  constexpr unsigned long kBase = CMainDlg::kHelpDialogBase;
  // A request is the base plus a dialog's template id and maps to that dialog's help context. The
  // base with no template, and 5, which has no base added, both fall back to context 10.
  const std::pair<unsigned long, int> requests[] = {{kBase + CMainDlg::kTemplateId, 80},
                                                    {kBase + CPreviewDlg::kTemplateId, 260},
                                                    {kBase + CAboutDlg::kTemplateId, 420},
                                                    {kBase + CSetupDlg::kTemplateId, 270},
                                                    {kBase + CSchemeNameDlg::kTemplateId, 240},
                                                    {kBase + CSchemeEditDlg::kTemplateId, 170},
                                                    {kBase + CBatchDlg::kTemplateId, 210},
                                                    {kBase, 10},  // a window of no template of ours
                                                    {5, 10}};
  for (const auto& [request, context] : requests) {
    EXPECT_EQ(CMainDlg::HelpContextOf(request), context);
    const QUrl url(CMainDlg::HelpUrl(context));
    ASSERT_TRUE(url.isLocalFile());
    // toLocalFile leaves out the part after "#", so this is the plain page file. The page must
    // exist and hold the anchor for its context; otherwise help would open at the top of the page
    // or not at all.
    QFile page(url.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << url.toLocalFile().toStdString();
    EXPECT_TRUE(page.readAll().contains(QStringLiteral("id=\"context-%1\"").arg(context).toUtf8())) << context;
  }
}

}  // namespace
