// The windows' language: the setting "Language" or, unset, the system locale chooses the catalogues,
// ours and Qt's, so Qt's own dialogs and buttons speak the language of the windows.
#include "ui/interface_language.h"

#include "ui/run_texts.h"
#include "ui/store_texts.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>

#include "../platform/temp_dir.h"
#include "settings/settings_store.h"

namespace {

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
// Two letters or more, so a lone Latin letter does not count as untranslated text.
const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]{2,}"));

// The language is state of the whole process: UseInterfaceLanguage and ReadInterfaceLanguage
// change what QCoreApplication::translate gives from then on. A test must therefore choose its
// language before it builds a widget or asks for a text.
class InterfaceLanguageTest : public FreshHome {
 protected:
  void SetUp() override {
    FreshHome::SetUp();
    SetRegistryKey("Tarnwick Labs");
    SetProfileFromProgram("/usr/bin/veltrix");
  }
  void TearDown() override {
    UseInterfaceLanguage(1, QLocale::c());  // the next test starts in English
    FreshHome::TearDown();
  }
  // translate returns the source text itself when no installed catalogue has it, so in English the
  // key is also the expected answer.
  static QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }
};

TEST_F(InterfaceLanguageTest, SettingChoosesTheCatalogues) {
  // Each row gives the stored setting and the system locale, then the language returned, one text
  // of ours and one of Qt's. A stored value wins over the locale: 0 under German is Russian in
  // both catalogues, while nothing stored under German gives 1 with Qt's button in German.
  struct {
    int stored;
    QLocale system;
    int language;
    const char* auto_;
    const char* cancel;  // Qt's own button
  } const cases[] = {
      {0, QLocale(QLocale::English), 0, "Авто", "Отмена"},
      {1, QLocale(QLocale::Russian), 1, "Auto", "Cancel"},
      {7, QLocale(QLocale::Russian), 7, "Auto", "Cancel"},  // any value but 0 is English
      {kLanguageNotStored, QLocale(QLocale::Russian, QLocale::Russia), 0, "Авто", "Отмена"},
      {kLanguageNotStored, QLocale(QLocale::English, QLocale::UnitedKingdom), 1, "Auto", "Cancel"},
      // A language with Qt's catalogue and none of ours: Qt's texts in it, ours in English.
      {kLanguageNotStored, QLocale(QLocale::German, QLocale::Germany), 1, "Auto", "Abbrechen"},
      {0, QLocale(QLocale::German, QLocale::Germany), 0, "Авто", "Отмена"},
  };
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.stored) + " " + c.system.name().toStdString();
    EXPECT_EQ(UseInterfaceLanguage(c.stored, c.system), c.language) << where;
    EXPECT_EQ(Tr("CMainDlg", "Auto"), QString::fromUtf8(c.auto_)) << where;
    // Built anew for each row, after the switch, so its button shows the catalogue just chosen.
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QString::fromUtf8(c.cancel)) << where;
  }
}

TEST_F(InterfaceLanguageTest, NothingStoredFollowsTheSystemLocale) {
  // Taken from the running system, so the expected values follow the machine the test runs on; the
  // environment variable below demands Russian in one run.
  const bool russian = QLocale::system().language() == QLocale::Russian;
  // Run once more under a Russian locale by CTest, which says so.
  if (qgetenv("VELTRIX_SYSTEM_LOCALE_IS") == "ru") {
    EXPECT_TRUE(russian) << QLocale::system().name().toStdString();
  }
  // ReadInterfaceLanguage also puts the catalogues in place, as the translation on the next line
  // shows.
  EXPECT_EQ(ReadInterfaceLanguage(), russian ? 0 : 1);
  EXPECT_EQ(Tr("CMainDlg", "EXIT"), russian ? QString::fromUtf8("ВЫХОД") : QStringLiteral("EXIT"));
}

// The program carries its catalogues, so it speaks Russian wherever it is run from; installed ones (or
// ones laid out in the build folder) come first.
TEST_F(InterfaceLanguageTest, CataloguesAreBuiltIn) {
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/i18n/veltrix_ru.qm")));
  const QStringList folders = CatalogueFolders();
  ASSERT_FALSE(folders.isEmpty());
  EXPECT_EQ(folders.last(), QStringLiteral(":/i18n"));
  // A translator of its own, never installed, reads the resource alone, so catalogues found in
  // other folders cannot make this pass.
  QTranslator builtIn;
  ASSERT_TRUE(builtIn.load(QStringLiteral(":/i18n/veltrix_ru.qm")));
  EXPECT_EQ(builtIn.translate("CMainDlg", "EXIT"), QString::fromUtf8("ВЫХОД"));
}

TEST_F(InterfaceLanguageTest, ReadsTheStoredSetting) {
  WriteIntSetting(kSectionParameters, "Language", 0);
  EXPECT_EQ(ReadInterfaceLanguage(), 0);
  EXPECT_EQ(Tr("CMainDlg", "EXIT"), QString::fromUtf8("ВЫХОД"));
  // The second write shows that the setting is read afresh on each call and that English takes the
  // place of the Russian catalogues.
  WriteIntSetting(kSectionParameters, "Language", 1);
  EXPECT_EQ(ReadInterfaceLanguage(), 1);
  EXPECT_EQ(Tr("CMainDlg", "EXIT"), QStringLiteral("EXIT"));
}

TEST_F(InterfaceLanguageTest, MessageBoxButtonsSpeakRussian) {
  const QMessageBox::StandardButtons all = QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No |
                                           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Close |
                                           QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore |
                                           QMessageBox::YesToAll | QMessageBox::NoToAll | QMessageBox::Apply;
  // Switches the language, then builds a box with all the buttons and keys each text by its
  // standard button, so that the two maps can be matched whatever order the buttons are laid out
  // in.
  auto texts = [&](int language) {
    UseInterfaceLanguage(language, QLocale::c());
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"), all);
    QMap<int, QString> out;
    for (QAbstractButton* button : box.buttons()) out[box.standardButton(button)] = button->text();
    return out;
  };
  const QMap<int, QString> english = texts(1), russian = texts(0);
  // 13 is the number of flags in `all`; with equal keys too, no button can drop out of the loop
  // below unseen.
  ASSERT_EQ(english.size(), 13);
  ASSERT_EQ(russian.keys(), english.keys());
  for (int button : english.keys()) {
    const QString en = english[button], ru = russian[button];
    EXPECT_FALSE(en.contains(kCyrillic)) << en.toStdString();
    // "OK" is Russian too (Qt's Russian catalogue keeps it); every other button is in Cyrillic alone.
    if (en == QLatin1String("OK")) continue;
    // Both checks are needed: a text with some Cyrillic and an English word left in it passes the
    // first and fails the second.
    EXPECT_TRUE(ru.contains(kCyrillic)) << en.toStdString() << " -> " << ru.toStdString();
    EXPECT_FALSE(ru.contains(kLatinWord)) << en.toStdString() << " -> " << ru.toStdString();
  }
}

TEST_F(InterfaceLanguageTest, FileDialogSpeaksRussian) {
  UseInterfaceLanguage(0, QLocale::c());
  QFileDialog dialog(nullptr, QStringLiteral("t"), QString::fromStdString(dir_.path()));
  // The texts are read from child widgets, which a native dialog would not offer.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.show();
  QStringList texts;
  for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts << button->text() << button->toolTip();
  for (QTreeView* view : dialog.findChildren<QTreeView*>())
    for (int column = 0; column < view->model()->columnCount(); ++column)
      texts << view->model()->headerData(column, Qt::Horizontal).toString();
  int russian = 0;
  for (const QString& text : texts) {
    if (text.isEmpty()) continue;
    EXPECT_FALSE(text.contains(kLatinWord)) << text.toStdString();
    // contains gives a bool, so this counts the Cyrillic texts; the minimum below keeps a dialog
    // where no texts were found from passing.
    russian += text.contains(kCyrillic);
  }
  EXPECT_GE(russian, 8);  // labels, buttons, tips and columns
  // The question before a file is replaced, and the print dialog's title.
  EXPECT_TRUE(Tr("QFileDialog", "%1 already exists.\nDo you want to replace it?").contains(kCyrillic));
  EXPECT_TRUE(Tr("QPrintDialog", "Print").contains(kCyrillic));
}

// The engine speaks English; the windows show its verdicts and ways in from the catalogue.
TEST_F(InterfaceLanguageTest, RunTextsComeFromTheCatalogue) {
  // The Russian is spelled out here; the English is compared with what VerdictText returns, since
  // the label must then be the engine's own words.
  struct {
    RunVerdict verdict;
    const char* russian;
  } const verdicts[] = {
      {RunVerdict::Repaired, "Текст исправлен"},
      {RunVerdict::CorrectAsItStands, "Текст правилен в том виде, как есть"},
      {RunVerdict::NothingToRepair, "Исправлять нечего: в тексте нет кириллицы для перекодировки"},
      {RunVerdict::Hopeless, "Текст выглядит испорченным, но исправить его не удалось"},
  };
  // A way in through a page is labelled with the page's name, while a WayIn left at its defaults
  // must give an empty label.
  const WayIn windows1252{true, CodePage::Win1252};
  UseInterfaceLanguage(0, QLocale::c());
  for (const auto& v : verdicts) EXPECT_EQ(VerdictLabel(v.verdict), QString::fromUtf8(v.russian));
  EXPECT_EQ(WayLabel(windows1252), QString::fromUtf8("Прочитан как Windows-1252"));
  EXPECT_EQ(WayLabel(WayIn{}), QString());
  UseInterfaceLanguage(1, QLocale::c());
  for (const auto& v : verdicts) EXPECT_EQ(VerdictLabel(v.verdict), QString::fromUtf8(VerdictText(v.verdict)));
  EXPECT_EQ(WayLabel(windows1252), QStringLiteral("Read as Windows-1252"));
}

// The stores speak English; the windows show their messages from the catalogue.
TEST_F(InterfaceLanguageTest, StoreTextsComeFromTheCatalogue) {
  // StoreText is given the English message and finds the Russian by it, so a message reworded in
  // the store needs its catalogue entry reworded too. Results 4, 5 and 6 share one Russian text.
  struct {
    const char* english;
    const char* russian;
  } const texts[] = {
      {SchemeResultMessage(1), "Схема с таким названием уже существует"},
      {SchemeResultMessage(2), "Схема с таким вариантом перекодировки уже существует"},
      {SchemeResultMessage(3), "Схема с таким названием и вариантом перекодировки уже существует"},
      {SchemeResultMessage(4), "Невозможно сохранить схему!"},
      {SchemeResultMessage(5), "Невозможно сохранить схему!"},
      {SchemeResultMessage(6), "Невозможно сохранить схему!"},
      {SchemeStoreMessage(SchemeMessage::CantDelete), "Невозможно удалить эту схему!"},
      {SchemeStoreMessage(SchemeMessage::ErrorReadingConfig), "Ошибка при чтении файла конфигурации"},
      {SchemeStoreMessage(SchemeMessage::CantReadSchemes), "Невозможно прочитать схемы"},
      {UpgradeMessage(),
       "У Вас была установлена предыдущая версия SKARVEN II. Формат схем перекодировки новой версии не совместим со "
       "старым форматом. Будут созданы новые схемы и удалены старые (автоматическое конвертирование "
       "невозможно).\n\nДля продолжения нажмите OK, для выхода Отмена."},
  };
  UseInterfaceLanguage(0, QLocale::c());
  for (const auto& t : texts) EXPECT_EQ(StoreText(t.english), QString::fromUtf8(t.russian)) << t.english;
  UseInterfaceLanguage(1, QLocale::c());
  // In English the message must come back as it went in.
  for (const auto& t : texts) EXPECT_EQ(StoreText(t.english), QString::fromLatin1(t.english));
}

}  // namespace
