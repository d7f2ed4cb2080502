/*
 * Checks the dialog that asks what to do when a file name is taken: the number it leaves in the
 * caller's int for a button or key, and its texts in both languages. The first two tests block in
 * exec() while a ModalDriver acts on the dialog from its timer; the last one shows the dialog
 * without a modal loop and reads its controls. The choice variable belongs to the caller, and the
 * dialog writes through a pointer to it.
 */
#include "output/file_exists_dlg.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "gui_test_support.h"

namespace {

TEST(FileExistsDlgTest, EachButtonReportsItsChoice) {
  const std::pair<int, int> buttons[] = {{CFileExistsDlg::kIdChangeName, 0},
                                         {CFileExistsDlg::kIdOverwrite, 1},
                                         {CFileExistsDlg::kIdOverwriteAll, 2},
                                         {CFileExistsDlg::kIdSkip, 3},
                                         {CFileExistsDlg::kIdSkipAll, 4}};
  for (const auto& [id, expected] : buttons) {
    int choice = 3;
    CFileExistsDlg dlg;
    dlg.m_pChoice = &choice;
    dlg.m_strFileName = QStringLiteral("/tmp/x.txt");
    // The handler has to be registered before exec(), which returns once the click has closed the
    // dialog.
    ModalDriver driver;
    driver.On<CFileExistsDlg>([id = id](CFileExistsDlg* d) { Click(d, id); });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(choice, expected) << id;
  }
}

TEST(FileExistsDlgTest, EscapeKeepsThePresetAndEnterChangesTheName) {
  // Escape leaves the preset 3 as it was, while Return presses the focused change-name button and
  // gives 0.
  for (const auto& [key, expected] : {std::pair{Qt::Key_Escape, 3}, std::pair{Qt::Key_Return, 0}}) {
    int choice = 3;
    CFileExistsDlg dlg;
    dlg.m_pChoice = &choice;
    // The pointer away from the dialog: a hover button under it would take the focus.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) QCursor::setPos(screen->geometry().bottomRight());
    ModalDriver driver;
    driver.On<CFileExistsDlg>([key = key](CFileExistsDlg* d) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      // The key goes to whichever widget has the focus, so it must not be sent before change name
      // has it.
      EXPECT_TRUE(QTest::qWaitFor([d] { return Child(d, CFileExistsDlg::kIdChangeName)->hasFocus(); }));
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, key);
    });
    dlg.exec();
    EXPECT_EQ(choice, expected);
  }
}

TEST(FileExistsDlgTest, MessageAndButtonsInBothLanguages) {
  struct Case {
    int language;
    const char* message;
    const char* texts[5];  // overwrite, overwrite all, change name, skip, skip all
  };
  const Case cases[] = {
      {1, "The file /home/u/a.txt is already exists.", {"Overwrite", "Overwrite All", "Change name", "Skip", "Skip All"}},
      {0, "Файл /home/u/a.txt уже существует.",
       {"Перезаписать", "Перезаписать Все", "Изменить имя", "Пропустить", "Пропустить Все"}},
  };
  for (const Case& c : cases) {
    int choice = 3;
    CFileExistsDlg dlg;
    dlg.m_pChoice = &choice;
    dlg.m_nLanguage = c.language;
    dlg.m_strFileName = QStringLiteral("/home/u/a.txt");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Skarven II"));
    EXPECT_EQ(Child<QLineEdit>(dlg, CFileExistsDlg::kIdMessage)->text(), QString::fromUtf8(c.message));
    // Same order as Case::texts, which differs from the order of the choice numbers.
    const int ids[] = {CFileExistsDlg::kIdOverwrite, CFileExistsDlg::kIdOverwriteAll, CFileExistsDlg::kIdChangeName,
                       CFileExistsDlg::kIdSkip, CFileExistsDlg::kIdSkipAll};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Child<QPushButton>(dlg, ids[i])->text(), QString::fromUtf8(c.texts[i]));
    EXPECT_TRUE(Child<QPushButton>(dlg, CFileExistsDlg::kIdChangeName)->isDefault());
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowSystemMenuHint);
  }
}

}  // namespace
