// In Russian mode every text of every window and message is Russian: the texts are gathered from the
// live windows and checked for Latin letters, with names, codes and keys aside.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

#include "about/about_dlg.h"
#include "engine/pages/filters.h"
#include "output/batch_dlg.h"
#include "output/preview_dlg.h"
#include "settings/dialogs/scheme_dlg.h"
#include "settings/dialogs/scheme_name_dlg.h"
#include "settings/dialogs/setup_dlg.h"
#include "settings/settings_store.h"
#include "tests/mainwnd/main_window_support.h"

namespace {

// What may stay Latin in a Russian text: the program's and the maker's names, filter names and
// codes, encodings, web addresses, and the names of keys.
QString WithoutNamesAndCodes(QString text) {
  static const QStringList names = [] {
    QStringList out{QStringLiteral("Skarven II"), QStringLiteral("SKARVEN II"), QStringLiteral("SKARVEN"),
                    QStringLiteral("Tarnwick Labs"), QStringLiteral("UTF-8"), QStringLiteral("Windows-1251")};
    for (int id : UserFilterIds()) out << QString::fromLatin1(FilterName(id));
    // Longest first, so that "Koi->Win (std)" goes before "Koi->Win".
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return out;
  }();
  for (const QString& name : names) text.remove(name);
  static const QRegularExpression keys(QStringLiteral("\\b(?:(?:Ctrl|Shift|Alt)\\+)+(?:\\S+?)(?=[,)\\s]|$)|\\bReturn\\b|\\bEnter\\b|\\bEsc\\b|\\bF\\d+\\b|\\bIns\\b"));
  text.remove(keys);
  static const QRegularExpression address(QStringLiteral("\\b(?:https?|ftp)://\\S+"));  // an address, as a file name
  text.remove(address);
  static const QRegularExpression quotedLetters(QStringLiteral("\"[A-Za-z]{1,2}\""));  // "W", "SJ": the letters meant
  text.remove(quotedLetters);
  return text;
}

bool HasLatin(const QString& text) {
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  return latin.match(WithoutNamesAndCodes(text)).hasMatch();
}

// Every text a person sees in `window`: its title, its controls' texts and tips.
QStringList TextsOf(QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->toolTip().isEmpty()) texts << w->toolTip();
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) texts << edit->text();
  }
  for (QAction* action : window->findChildren<QAction*>()) texts << action->text() << action->toolTip();
  texts.removeAll(QString());
  return texts;
}

class RussianTexts : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetInt(kSectionParameters, "Language", 0);
  }
  void Check(const QString& where, const QStringList& texts) {
    EXPECT_FALSE(texts.isEmpty()) << where.toStdString();
    for (const QString& text : texts) EXPECT_FALSE(HasLatin(text)) << where.toStdString() << ": " << text.toStdString();
  }
  // Opens a dialog of the program modally as the main window does and checks it while it is open.
  template <class Run>
  void CheckModal(const QString& where, Run run) {
    bool seen = false;
    QTimer::singleShot(0, window.get(), [&] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr) << where.toStdString();
      ASSERT_NE(modal, window.get()) << where.toStdString();
      Check(where, TextsOf(modal));
      for (QComboBox* combo : modal->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
          if (combo->objectName() != ControlName(CBatchDlg::kIdScheme) || i == 0)  // scheme names: the user's
            Check(where + " list", {combo->itemText(i)});
      seen = true;
      static_cast<QDialog*>(modal)->reject();
    });
    run();
    EXPECT_TRUE(seen) << where.toStdString();
  }
};

TEST(RussianTextFilter, NamesAndKeysAsideLatinIsFound) {
  EXPECT_FALSE(HasLatin(QString::fromUtf8("Из файла (Ctrl+O)")));
  EXPECT_FALSE(HasLatin(QString::fromUtf8("Из буфера обмена (Ctrl+V, Shift+Ins)")));
  EXPECT_FALSE(HasLatin(QString::fromUtf8("Сохранить Koi->Win  Win->Koi   как схему")));
  EXPECT_FALSE(HasLatin(QString::fromUtf8("Перекодировать \"W\" как \"В\"")));
  EXPECT_TRUE(HasLatin(QStringLiteral("Interface language  :")));
  EXPECT_TRUE(HasLatin(QString::fromUtf8("Авто Auto")));
  EXPECT_TRUE(HasLatin(QStringLiteral("Please enter an integer.")));
}

TEST_F(RussianTexts, EveryWindowAndMessageIsRussian) {
  Open({WriteSource("koi8.txt", Koi8Text())});
  ASSERT_TRUE(WaitRunOver());
  ClickLine(0);
  QStringList main = TextsOf(window.get());
  for (QAction* action : window->ContextMenu()->actions()) main << action->text();
  main << window->SchemeCombo()->itemText(0);
  Check("main window", main);

  CheckModal("setup", [&] { window->Trigger(cmd::kSettings); });
  CheckModal("about", [&] { window->Trigger(cmd::kAbout); });
  CheckModal("batch", [&] { window->Trigger(cmd::kBatch); });
  CheckModal("preview of the source", [&] { window->Trigger(cmd::kViewSource); });
  CheckModal("preview of a result", [&] { window->Trigger(cmd::kViewResult); });
  CheckModal("new scheme", [&] { window->Trigger(cmd::kCreateScheme); });
  window->SchemeCombo()->setCurrentIndex(3);
  CheckModal("scheme editor", [&] { window->OnCommand(cmd::kEditScheme); });
  {
    CSchemeNameDlg name(window.get());
    name.m_strChainNames = "Koi->Win  ";
    name.show();
    Check("save as scheme", TextsOf(&name));
  }

  // Messages: every question asked in this language.
  prompts.ExpectMessage(QString::fromUtf8("Вы действительно хотите удалить эту схему?"), Prompts::No);
  window->OnCommand(cmd::kDeleteScheme);
  auto* limit = Control<QLineEdit>(ctl::kTotalShow);
  limit->setText("abc");
  prompts.ExpectMessage(QString::fromUtf8("Введите целое число."));
  window->OnCommand(cmd::kExit);
  limit->setText("5000");
  prompts.ExpectMessage(QString::fromUtf8("Введите целое число от 1 до 999."));
  window->OnCommand(cmd::kExit);
  limit->setText("20");
  CMainDlg::SetHelpOpener([](const QString&) { return false; });
  prompts.ExpectMessage(QString::fromUtf8("Не удалось открыть страницу помощи:\n%1\n\nНе удалось запустить веб-браузер.")
                            .arg(QUrl(CMainDlg::HelpUrl(110)).toLocalFile()));
  window->Trigger(cmd::kHelp);
  CMainDlg::SetHelpOpener(nullptr);
  EXPECT_TRUE(prompts.Verify());
  QStringList messages;
  for (const ScriptedPrompts::Asked& asked : prompts.Log()) {
    // The page's path is a file name: it stays as it is.
    messages << QString(asked.text).remove(QUrl(CMainDlg::HelpUrl(110)).toLocalFile());
    EXPECT_EQ(asked.caption, "Skarven II");
  }
  Check("messages", messages);
}

}  // namespace
