/*
 * Shows a small modal question with one read-only message line and five buttons. The table
 * kButtons drives both the constructor, which creates the buttons, and InitDialog, which sets
 * their texts, with m_pButtons indexed by choice as the link. The public inputs must be set before
 * exec(), because InitDialog reads them there and again on show. Choose stores the answer and
 * closes the window.
 */
#include "output/file_exists_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui/dialog_units.h"
#include "ui/fit_text.h"

namespace {

// A row ties a button's object name to its choice value, which is also its index in m_pButtons.
// Each choice must occur exactly once, since InitDialog dereferences the pointer of every row.
struct ButtonDef {
  int id;
  int choice;
  int x;
  const char* english;
  const char* russian;
};

// In the template's order, left to right.
constexpr ButtonDef kButtons[] = {
    {1000, CFileExistsDlg::kOverwrite, 2, "Overwrite", "Перезаписать"},
    {1004, CFileExistsDlg::kOverwriteAll, 74, "Overwrite All", "Перезаписать Все"},
    {1002, CFileExistsDlg::kChangeName, 146, "Change name", "Изменить имя"},
    {1003, CFileExistsDlg::kSkip, 218, "Skip", "Пропустить"},
    {1005, CFileExistsDlg::kSkipAll, 290, "Skip All", "Пропустить Все"},
};

}  // namespace

CFileExistsDlg::CFileExistsDlg(QWidget* parent) : QDialog(parent) {
  // Caption bar without system menu or close box, tool-window frame.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Skarven II"));
  // The font must be set first: the units below are computed from font().
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.Size(361, 47));

  m_pMessage = new QLineEdit(this);
  m_pMessage->setObjectName(QStringLiteral("1001"));
  m_pMessage->setReadOnly(true);
  m_pMessage->setAlignment(Qt::AlignCenter);
  PlaceAt(m_pMessage, du, 2, 4, 357, 22);

  for (const ButtonDef& def : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(def.english), this);
    button->setObjectName(QString::number(def.id));
    // Without this, focus on another button would make it the default instead of Change name.
    button->setAutoDefault(false);
    PlaceAt(button, du, def.x, 30, 69, 15);
    const int choice = def.choice;
    connect(button, &QPushButton::clicked, this, [this, choice] { Choose(choice); });
    m_pButtons[choice] = button;
  }
  m_pButtons[kChangeName]->setDefault(true);
}

int CFileExistsDlg::exec() {
  InitDialog();
  return QDialog::exec();
}

void CFileExistsDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
  m_pButtons[kChangeName]->setFocus();
}

void CFileExistsDlg::InitDialog() {
  const bool english = m_nLanguage != 0;
  m_pMessage->setText(english ? QStringLiteral("The file ") + m_strFileName + QStringLiteral(" is already exists.")
                              : QString::fromUtf8("Файл ") + m_strFileName + QString::fromUtf8(" уже существует."));
  // setText leaves the cursor at the end; moving it back shows a long path from its beginning.
  m_pMessage->setCursorPosition(0);
  for (const ButtonDef& def : kButtons)
    m_pButtons[def.choice]->setText(QString::fromUtf8(english ? def.english : def.russian));
  FitDialogTexts(this);
  m_pButtons[kChangeName]->setFocus();
}

// Every button ends in accept(), so exec() returns the same code for all five and only *m_pChoice
// tells them apart. With a null pointer the answer is dropped and the window still closes.
void CFileExistsDlg::Choose(int choice) {
  if (m_pChoice) *m_pChoice = choice;
  accept();
}
