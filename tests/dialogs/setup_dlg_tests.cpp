/*
 * Works the setup dialog through its controls and checks what reaches the settings and what a
 * newly opened dialog shows. A test opens the dialog, clicks or types, leaves by the Close button
 * or Escape, and reads the keys back. Both ways out save; they differ in the dialog's result and
 * in what an invalid precision does. The language buttons relabel at once but are written on
 * closing, while a chosen font is stored immediately. Messages and font choices are scripted, so
 * they are queued before the click that needs them.
 */
#include "settings/dialogs/setup_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../output/gui_test_support.h"
#include "settings/dialogs/font_settings.h"

namespace {

// Both ends of the range are valid. An empty field gets a different message.
const QString kRange = QStringLiteral("Please enter an integer between 0 and 9.");

// Ties a setting to its default and its check box. An id of 0 marks a setting held by another kind
// of control: the precision in an edit field, the language in radio buttons, the output encoding
// in a list. Tests that go through check boxes have to skip those entries.
struct Key {
  const char* section;
  const char* key;
  int def;
  int id;  // the check box, or 0
};
// Every setting the dialog writes, with its default and its control.
const Key kKeys[] = {
    {kSectionRecoding, "Precision", 7, 0},
    {kSectionParameters, "Show no auto recoding", 0, CSetupDlg::kIdShowNoAutoRecoding},
    {kSectionParameters, "Show wrong clipboard format", 0, CSetupDlg::kIdShowWrongClipboardFormat},
    {kSectionParameters, "Auto recode", 1, CSetupDlg::kIdAutoRecode},
    {kSectionParameters, "Auto recode file", 1, CSetupDlg::kIdAutoRecodeFile},
    {kSectionParameters, "Auto recode clipboard", 1, CSetupDlg::kIdAutoRecodeClipboard},
    {kSectionParameters, "Save last scheme", 1, CSetupDlg::kIdSaveLastScheme},
    {kSectionParameters, "No Sj", 0, CSetupDlg::kIdNoSj},
    {kSectionParameters, "W as Ve", 0, CSetupDlg::kIdWAsVe},
    {kSectionParameters, "Show preview on dblckl", 0, CSetupDlg::kIdPreviewOnDblClk},
    {kSectionParameters, "Language", 1, 0},
    {kSectionParameters, "Set clipboard viewer", 1, CSetupDlg::kIdSetClipboardViewer},
    {kSectionParameters, "Sparate english", 0, CSetupDlg::kIdSeparateEnglish},
    {kSectionRecoding, "Smart detection", 1, CSetupDlg::kIdAccurateDetection},
    {kSectionParameters, "Native frames", 0, CSetupDlg::kIdNativeFrames},
    {kSectionParameters, "Output encoding", 0, 0},
};

// Passed as the default when reading, so getting it back means the key is absent. It must stay a
// value that no tested setting can hold.
constexpr int kUnset = -12345;
// Reads with kUnset rather than k.def; otherwise a key that was never written would look like one
// written with its default.
int Stored(const Key& k) { return ReadIntSetting(k.section, k.key, kUnset); }

class SetupTest : public GuiTest {
 protected:
  // Each call builds a new dialog without a parent, so the returned pointer is its only owner and
  // what it shows on a second opening has to come from the settings.
  std::unique_ptr<CSetupDlg> Open() {
    auto dlg = std::make_unique<CSetupDlg>(nullptr, &prompts());
    dlg->show();
    return dlg;
  }
  static QCheckBox* Check(CSetupDlg& d, int id) { return Child<QCheckBox>(d, id); }
  static QLineEdit* Precision(CSetupDlg& d) { return Child<QLineEdit>(d, CSetupDlg::kIdPrecision); }
  // Only presses the button. With an invalid precision the dialog stays open, so tests that care
  // check its visibility or result afterwards.
  static void Close(CSetupDlg& d) { Child<QPushButton>(d, kIdOk)->click(); }
  // A check box label as one line (the dialog breaks long ones).
  static QString Label(CSetupDlg& d, int id) {
    // text() returns a copy, so replacing the breaks leaves the check box itself unchanged.
    return Check(d, id)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
  }
};

TEST_F(SetupTest, OpeningAndClosingWritesEveryKeyWithItsDefault) {
  // Shows that the keys are absent beforehand, so the defaults read at the end must have been
  // written by this dialog.
  for (const Key& k : kKeys) EXPECT_EQ(Stored(k), kUnset) << k.key;
  auto dlg = Open();
  for (const Key& k : kKeys) {
    if (k.id) {
      EXPECT_EQ(Check(*dlg, k.id)->isChecked(), k.def != 0) << k.key;
    }
  }
  EXPECT_EQ(Precision(*dlg)->text(), QStringLiteral("7"));
  EXPECT_TRUE(Child<QRadioButton>(*dlg, CSetupDlg::kIdEnglish)->isChecked());
  Close(*dlg);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  for (const Key& k : kKeys) EXPECT_EQ(Stored(k), k.def) << k.key;
}

// Each box is clicked twice, in two dialogs. "Auto recode" with default 1 is stored as 0, shown
// unchecked by the second dialog, and stored as 1 again. This covers both directions and leaves
// the defaults in place for the next entry.
TEST_F(SetupTest, EveryCheckBoxIsWrittenToItsKey) {
  for (const Key& k : kKeys) {
    if (!k.id) continue;
    SCOPED_TRACE(k.key);
    auto dlg = Open();
    Check(*dlg, k.id)->click();
    Close(*dlg);
    EXPECT_EQ(Stored(k), k.def ? 0 : 1);
    auto again = Open();
    EXPECT_EQ(Check(*again, k.id)->isChecked(), k.def == 0);  // read back when it opens
    Check(*again, k.id)->click();
    Close(*again);
    EXPECT_EQ(Stored(k), k.def);
  }
}

TEST_F(SetupTest, PrecisionAndLanguageAreWritten) {
  auto dlg = Open();
  Precision(*dlg)->setText(QStringLiteral("3"));
  Child<QRadioButton>(*dlg, CSetupDlg::kIdRussian)->click();
  Close(*dlg);
  EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Precision", kUnset), 3);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Language", kUnset), 0);
  // The new dialog has to take both values from the settings, and its title shows that the stored
  // language is applied on opening.
  auto again = Open();
  EXPECT_EQ(Precision(*again)->text(), QStringLiteral("3"));
  EXPECT_TRUE(Child<QRadioButton>(*again, CSetupDlg::kIdRussian)->isChecked());
  EXPECT_EQ(again->windowTitle(), QString::fromUtf8("Установки программы"));
}

TEST_F(SetupTest, StoredPrecisionOutsideTheRangeIsShownAndWrittenWithinIt) {
  // A stored 12 is shown as 9 and a stored -3 as 0. The field then holds a valid number, so Escape
  // raises no message.
  for (const auto& [stored, shown] : {std::pair{12, 9}, std::pair{-3, 0}}) {
    WriteIntSetting(kSectionRecoding, "Precision", stored);
    auto dlg = Open();
    EXPECT_EQ(Precision(*dlg)->text(), QString::number(shown));
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Precision", kUnset), shown);
  }
}

// Text outside the range and an empty field are refused with different messages. In both cases the
// same dialog remains usable: after 5 is entered, Close succeeds and the value is stored.
TEST_F(SetupTest, InvalidPrecisionKeepsTheDialogOpen) {
  const std::pair<const char*, QString> cases[] = {{"12", kRange}, {"", QStringLiteral("Please enter an integer.")}};
  for (const auto& [text, message] : cases) {
    auto dlg = Open();
    Precision(*dlg)->setText(QString::fromLatin1(text));
    prompts().ExpectMessage(message);
    Close(*dlg);
    EXPECT_TRUE(dlg->isVisible()) << text;
    EXPECT_TRUE(prompts().Verify());
    Precision(*dlg)->setText(QStringLiteral("5"));
    Close(*dlg);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Precision", kUnset), 5);
  }
}

// Closing takes the controls in a fixed order and stops at the precision when it is invalid. Boxes
// taken earlier are saved with their new state, later ones keep what was read at opening. Here the
// first box goes from 0 to 1, while "Auto recode file" was switched off but still reads 1. Moving
// a control in that order would change this result.
TEST_F(SetupTest, EscapeWithAnInvalidPrecisionLeavesItStored) {
  WriteIntSetting(kSectionRecoding, "Precision", 6);
  auto dlg = Open();
  Check(*dlg, CSetupDlg::kIdShowNoAutoRecoding)->click();  // taken before the precision: saved
  Check(*dlg, CSetupDlg::kIdAutoRecodeFile)->click();  // taken after it: keeps the value read at opening
  Precision(*dlg)->setText(QStringLiteral("12"));
  prompts().ExpectMessage(kRange);
  Close(*dlg);
  prompts().ExpectMessage(kRange);  // again while closing
  // Unlike the button, Escape closes the dialog even though the precision is refused again. The
  // stored 6 survives; the typed 12 is not cut down to 9.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(ReadIntSetting(kSectionRecoding, "Precision", kUnset), 6);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Show no auto recoding", kUnset), 1);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Auto recode file", kUnset), 1);
}

// The result is Rejected, yet the changes are kept, so a caller cannot take the result as a sign
// that the settings are unchanged.
TEST_F(SetupTest, EscapeSavesChangedCheckBoxes) {
  auto dlg = Open();
  Check(*dlg, CSetupDlg::kIdPreviewOnDblClk)->click();
  Check(*dlg, CSetupDlg::kIdSetClipboardViewer)->click();
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Show preview on dblckl", kUnset), 1);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Set clipboard viewer", kUnset), 0);
}

TEST_F(SetupTest, LanguageButtonsRelabelAtOnceAndWriteOnlyOnClosing) {
  // The texts expected in one language. The check box texts are written as one line, because they
  // are compared through Label, which joins the lines the dialog breaks.
  struct Texts {
    const char* caption;
    const char* close;
    const char* fonts;
    std::vector<std::pair<int, const char*>> checks;
    const char* recodeAfter;
    const char* precision;
  };
  // Runs of blanks inside a label are part of the text and must match exactly, as in the precision
  // label.
  const Texts english = {
      "Program setup", "Close", "Fonts",
      {{CSetupDlg::kIdShowNoAutoRecoding, "Don't show warning message about impossibility of auto-recoding"},
       {CSetupDlg::kIdShowWrongClipboardFormat, "Don't show warning message about wrong format of data in clipboard"},
       {CSetupDlg::kIdAutoRecode, "scheme changed"},
       {CSetupDlg::kIdAutoRecodeFile, "read from file"},
       {CSetupDlg::kIdAutoRecodeClipboard, "read from clipb."},
       {CSetupDlg::kIdSaveLastScheme, "Save last used scheme"},
       {CSetupDlg::kIdPreviewOnDblClk, "Show preview window by double click"},
       {CSetupDlg::kIdWAsVe, "Recode \"W\" as \"В\" (otherwise as \"Щ\")"},
       {CSetupDlg::kIdNoSj, "Don't recode \"SJ\" as \"Щ\""},
       {CSetupDlg::kIdSetClipboardViewer, "Auto-refresh from clipboard"},
       {CSetupDlg::kIdSeparateEnglish, "Separate english words"},
       {CSetupDlg::kIdAccurateDetection, "Smart detection (dictionary check)"},
       {CSetupDlg::kIdNativeFrames, "Window manager's frames (main window: at the next start)"}},
      "Recode immediately after:",
      "Precision of auto-recoding                                                  (7-optimal, 0-show all)"};
  const Texts russian = {
      "Установки программы", "Закрыть", "Шрифты",
      {{CSetupDlg::kIdShowNoAutoRecoding, "Не выводить сообщение о невозможности автоматической перекодировки"},
       {CSetupDlg::kIdShowWrongClipboardFormat, "Не выводить сообщение о неправильном формате данных в буфере обмена"},
       {CSetupDlg::kIdAutoRecode, "выбора схемы"},
       {CSetupDlg::kIdAutoRecodeFile, "счит. из файла"},
       {CSetupDlg::kIdAutoRecodeClipboard, "счит. из буф. об."},
       {CSetupDlg::kIdSaveLastScheme, "Запоминать последнюю использованную схему"},
       {CSetupDlg::kIdPreviewOnDblClk, "Выводить окно просмотра по двойному щелчку мыши"},
       {CSetupDlg::kIdWAsVe, "Перекодировать \"W\" как \"В\" (иначе как \"Щ\")"},
       {CSetupDlg::kIdNoSj, "Не перекодировать \"SJ\" как \"Щ\""},
       {CSetupDlg::kIdSetClipboardViewer, "Автоматическое обновление данных из буфера обмена"},
       {CSetupDlg::kIdSeparateEnglish, "Отделять английские слова"},
       {CSetupDlg::kIdAccurateDetection, "Умное распознавание (проверка по словарю)"},
       {CSetupDlg::kIdNativeFrames, "Рамки окон системы (главное окно — при следующем запуске)"}},
      "Перекодировать сразу после:",
      "Точность автоматической перекодировки  (7-оптимальная, 0-выводить все)"};
  // Compares the whole dialog with one set of texts, so it can be repeated after each language
  // switch. Every check names its control id when it fails.
  auto expect = [](CSetupDlg& d, const Texts& t) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8(t.caption));
    EXPECT_EQ(Child<QPushButton>(d, kIdOk)->text(), QString::fromUtf8(t.close));
    EXPECT_EQ(Child<QPushButton>(d, CSetupDlg::kIdFonts)->text(), QString::fromUtf8(t.fonts));
    for (const auto& [id, text] : t.checks) EXPECT_EQ(Label(d, id), QString::fromUtf8(text)) << id;
    EXPECT_EQ(Child<QLabel>(d, CSetupDlg::kIdRecodeAfter)->text(), QString::fromUtf8(t.recodeAfter));
    EXPECT_EQ(Child<QLabel>(d, CSetupDlg::kIdPrecisionLabel)->text(), QString::fromUtf8(t.precision));
  };
  auto dlg = Open();
  expect(*dlg, english);
  Child<QRadioButton>(*dlg, CSetupDlg::kIdRussian)->click();
  expect(*dlg, russian);
  // The dialog is already in Russian, but the key is still absent: a click changes only what is
  // shown.
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Language", kUnset), kUnset);
  // Going back to English shows that relabelling works both ways within the same dialog.
  Child<QRadioButton>(*dlg, CSetupDlg::kIdEnglish)->click();
  expect(*dlg, english);
  // Russian is chosen last so that closing has to write 0, which differs from the default of 1.
  Child<QRadioButton>(*dlg, CSetupDlg::kIdRussian)->click();
  Close(*dlg);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "Language", kUnset), 0);
}

// The store reads a language outside 0 and 1 as the nearest sound value, so one button is always on.
TEST_F(SetupTest, LanguageOutsideItsRangeReadsAsTheNearestLanguage) {
  // The value 5 lies above the range, so the nearest language is 1, and both the button and the
  // title must be English.
  WriteIntSetting(kSectionParameters, "Language", 5);
  auto dlg = Open();
  EXPECT_FALSE(Child<QRadioButton>(*dlg, CSetupDlg::kIdRussian)->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(*dlg, CSetupDlg::kIdEnglish)->isChecked());
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Program setup"));
}

TEST_F(SetupTest, OutputEncodingIsChosenWrittenAndReadBack) {
  auto dlg = Open();
  auto* encoding = Child<QComboBox>(*dlg, CSetupDlg::kIdOutputEncoding);
  ASSERT_NE(encoding, nullptr);
  QStringList items;
  for (int i = 0; i < encoding->count(); ++i) items << encoding->itemText(i);
  // The setting stores the position in this list: 0 as the source, 1 UTF-8, 2 Windows-1251.
  // Reordering the entries would change the meaning of values already stored.
  EXPECT_EQ(items, (QStringList{"As the source", "UTF-8", "Windows-1251"}));
  EXPECT_EQ(encoding->currentIndex(), 0);
  // Starts with 2 so that even the first round is a real change from the default 0, and ends with
  // the default restored.
  for (int choice : {2, 1, 0}) {
    encoding->setCurrentIndex(choice);
    Close(*dlg);
    EXPECT_EQ(ReadIntSetting(kSectionParameters, "Output encoding", kUnset), choice);
    dlg = Open();
    // The assignment above destroys the previous dialog together with its list, so the old pointer
    // must not be used and the list is looked up again.
    encoding = Child<QComboBox>(*dlg, CSetupDlg::kIdOutputEncoding);
    EXPECT_EQ(encoding->currentIndex(), choice);
  }
  // Only the first entry is translated; the names of the two encodings are the same in both
  // languages. The list is the same widget as before, so its pointer stays valid.
  Child<QRadioButton>(*dlg, CSetupDlg::kIdRussian)->click();
  items.clear();
  for (int i = 0; i < encoding->count(); ++i) items << encoding->itemText(i);
  EXPECT_EQ(items, (QStringList{QString::fromUtf8("Как у источника"), "UTF-8", "Windows-1251"}));
}

TEST_F(SetupTest, StaticTextsAndLanguageNamesFollowTheLanguage) {
  auto dlg = Open();
  QStringList english, russian;
  // Collects the texts of labels and radio buttons by widget type, so no control ids are needed.
  // It captures the dialog by reference and reads the current texts on each call, which lets it
  // run before and after the switch.
  const auto texts = [&dlg] {
    QStringList out;
    for (QLabel* label : dlg->findChildren<QLabel*>()) out << label->text();
    for (QRadioButton* radio : dlg->findChildren<QRadioButton*>()) out << radio->text();
    return out;
  };
  english = texts();
  // Looks for each text anywhere in the collected list, so the order in which the widgets were
  // created does not matter.
  for (const char* t : {"Interface language  :", "Latinica:", "Output encoding :", "Russian", "English"})
    EXPECT_TRUE(english.contains(QString::fromUtf8(t))) << t;
  Child<QRadioButton>(*dlg, CSetupDlg::kIdRussian)->click();
  russian = texts();
  for (const char* t : {"Язык интерфейса  :", "Латиница:", "Кодировка вывода :", "Русский", "Английский"})
    EXPECT_TRUE(russian.contains(QString::fromUtf8(t))) << t;
  EXPECT_EQ(Label(*dlg, CSetupDlg::kIdNativeFrames), QString::fromUtf8("Рамки окон системы (главное окно — при следующем запуске)"));
}

// The window manager's frames are the window's own setting, not one of the "Latinica" group: below
// the output encoding, in the dialog's font, whole, in both languages.
TEST_F(SetupTest, FramesSettingStandsApartInTheDialogsFont) {
  // Both languages are laid out, since texts of different length could make the controls overlap
  // in only one of them.
  for (const int language : {1, 0}) {
    SCOPED_TRACE(language);
    WriteIntSetting(kSectionParameters, "Language", language);
    auto dlg = Open();
    auto* frames = Child<QCheckBox>(*dlg, CSetupDlg::kIdNativeFrames);
    auto* encoding = Child<QComboBox>(*dlg, CSetupDlg::kIdOutputEncoding);
    ASSERT_NE(frames, nullptr);
    ASSERT_NE(encoding, nullptr);
    // QRect::bottom() is top + height - 1. A list at 100 with a height of 20 has its bottom at
    // 119, and a box directly below it starts at 120.
    EXPECT_GE(frames->geometry().top(), encoding->geometry().bottom());
    EXPECT_EQ(frames->font().pointSizeF(), dlg->font().pointSizeF());
    for (QCheckBox* other : dlg->findChildren<QCheckBox*>()) {
      // The box is left out of its own comparison, because a rectangle that is not empty
      // intersects itself.
      if (other != frames) {
        EXPECT_FALSE(other->geometry().intersects(frames->geometry())) << other->objectName().toStdString();
      }
    }
    for (QPushButton* button : dlg->findChildren<QPushButton*>()) {
      // Hidden buttons are passed over, since only what the user sees has to stand below the box.
      if (button->isVisible()) {
        EXPECT_GE(button->geometry().top(), frames->geometry().bottom()) << button->objectName().toStdString();
      }
    }
  }
}

// Both refusals in Russian, raised one after the other in the same dialog: first the number
// outside the range, then the empty field.
TEST_F(SetupTest, RussianValidationMessages) {
  WriteIntSetting(kSectionParameters, "Language", 0);
  auto dlg = Open();
  Precision(*dlg)->setText(QStringLiteral("12"));
  prompts().ExpectMessage(QString::fromUtf8("Введите целое число от 0 до 9."));
  Close(*dlg);
  EXPECT_TRUE(dlg->isVisible());
  Precision(*dlg)->setText(QString());
  prompts().ExpectMessage(QString::fromUtf8("Введите целое число."));
  Close(*dlg);
  // With a valid number the last Close needs no queued message.
  Precision(*dlg)->setText(QStringLiteral("5"));
  Close(*dlg);
}

// Records the font the dialog starts from.
class FontPrompts : public ScriptedPrompts {
 public:
  // Failures reported by the script become gtest failures that do not stop the test, so the
  // remaining checks still run.
  FontPrompts() : ScriptedPrompts([](const QString& f) { ADD_FAILURE() << f.toStdString(); }, false) {}
  // Only notes the starting font; the answer still comes from the queue of the base class, where
  // nullopt stands for a cancelled choice.
  std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override {
    initial_ = initial;
    return ScriptedPrompts::ChooseFont(parent, initial);
  }
  // Holds the font of the latest call only, so a test has to check it before the next click on the
  // font button.
  QFont initial_;
};

TEST_F(SetupTest, ChosenFontIsStoredAtOnceAndBecomesTheListFont) {
  // Declared before the dialog, which is given its address. Locals are destroyed in reverse order,
  // so the prompts outlive the dialog.
  FontPrompts fonts;
  QFont chosen(QStringLiteral("DejaVu Sans Mono"));
  chosen.setPixelSize(15);
  chosen.setBold(true);
  chosen.setItalic(true);
  // The answers are used in this order: the first click is cancelled, the second returns the bold
  // italic font.
  fonts.ExpectFont(std::nullopt).ExpectFont(chosen);
  CSetupDlg dlg(nullptr, &fonts);
  dlg.show();
  Child<QPushButton>(dlg, CSetupDlg::kIdFonts)->click();  // cancelled: nothing written
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "FontHeight", kUnset), kUnset);
  EXPECT_EQ(fonts.initial_, dlg.font());  // no font stored: the dialog's own
  Child<QPushButton>(dlg, CSetupDlg::kIdFonts)->click();
  EXPECT_TRUE(fonts.Verify());

  // The dialog has not been closed, so these values were written by the choice itself. The pixel
  // size is stored negated, 15 as -15, and reading the list font below turns it back into 15.
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "FontHeight", kUnset), -15);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "FontWeight", kUnset), 700);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "FontItalic", kUnset), 1);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "FontCharSet", kUnset), 204);
  EXPECT_EQ(ReadIntSetting(kSectionParameters, "FontFamily", kUnset), 0x31);  // modern, fixed pitch
  EXPECT_EQ(ReadStringSetting(kSectionParameters, "FontName", nullptr), "DejaVu Sans Mono");
  // For these keys only their presence is checked; their values are left open.
  for (const char* key : {"FontWidth", "FontOut", "FontClip", "FontQualit"})
    EXPECT_NE(ReadIntSetting(kSectionParameters, key, kUnset), kUnset) << key;

  // The font passed in is a fallback with another family and size, so the family and size checked
  // next can only come from the settings.
  const QFont list = ListFontFromSettings(QFont(QStringLiteral("DejaVu Serif"), 9));
  EXPECT_EQ(list.family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(list.pixelSize(), 15);
  EXPECT_EQ(list.weight(), QFont::Bold);
  EXPECT_TRUE(list.italic());

  // The next choice starts from the stored font.
  fonts.ExpectFont(std::nullopt);
  // A cancelled answer is enough here, because what matters is the font offered at the start, not
  // the one chosen.
  Child<QPushButton>(dlg, CSetupDlg::kIdFonts)->click();
  EXPECT_EQ(fonts.initial_.family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(fonts.initial_.pixelSize(), 15);
  EXPECT_TRUE(fonts.Verify());
}

}  // namespace
