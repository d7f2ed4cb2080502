/*
 * Shows one question about an existing target in a fixed-size window and turns the clicked button
 * into a number for the caller. The constructor builds the row from one table; InitDialog fills in
 * language, file name and labels from the public fields, so these must be set before the dialog is
 * shown; Choose stores the number and closes.
 */
#include "output/file_exists_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui/control_ids.h"
#include "ui/interface_language.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"

namespace {

// `choice` is both the number reported and the index into m_pButtons, so the row's order on screen
// can differ from it; `x` is in dialog units.
struct ButtonDef {
  int id;
  int choice;
  int x;
  const char* text;  // the code's English; translated where shown
};

// In the template's order, left to right.
constexpr ButtonDef kButtons[] = {
    {CFileExistsDlg::kIdOverwrite, CFileExistsDlg::kOverwrite, 2, QT_TRANSLATE_NOOP("CFileExistsDlg", "Overwrite")},
    {CFileExistsDlg::kIdOverwriteAll, CFileExistsDlg::kOverwriteAll, 74, QT_TRANSLATE_NOOP("CFileExistsDlg", "Overwrite All")},
    {CFileExistsDlg::kIdChangeName, CFileExistsDlg::kChangeName, 146, QT_TRANSLATE_NOOP("CFileExistsDlg", "Change name")},
    {CFileExistsDlg::kIdSkip, CFileExistsDlg::kSkip, 218, QT_TRANSLATE_NOOP("CFileExistsDlg", "Skip")},
    {CFileExistsDlg::kIdSkipAll, CFileExistsDlg::kSkipAll, 290, QT_TRANSLATE_NOOP("CFileExistsDlg", "Skip All")},
};

}  // namespace

CFileExistsDlg::CFileExistsDlg(QWidget* parent) : QDialog(parent) {
  // Caption bar without system menu or close box, tool-window frame.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Skarven II"));
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.Size(361, 47));

  m_pMessage = new QLineEdit(this);
  m_pMessage->setObjectName(ControlName(kIdMessage));
  m_pMessage->setReadOnly(true);
  m_pMessage->setAlignment(Qt::AlignCenter);
  PlaceAt(m_pMessage, du, 2, 4, 357, 22);

  for (const ButtonDef& def : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(def.text), this);
    button->setObjectName(ControlName(def.id));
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
  // The language the caller gives (its own), with its catalogues.
  UseInterfaceLanguage(m_nLanguage, QLocale::system());
  m_pMessage->setText(tr("The file %1 is already exists.").arg(m_strFileName));
  // setText leaves the cursor at the end, which would scroll the start of a long path out of view.
  m_pMessage->setCursorPosition(0);
  // Translated from the table's English each time, so a repeated call does not translate a
  // translation.
  for (const ButtonDef& def : kButtons) m_pButtons[def.choice]->setText(tr(def.text));
  FitDialogTexts(this);
  m_pButtons[kChangeName]->setFocus();
}

// Each button ends in accept(), so exec()'s return value does not tell them apart; only *m_pChoice
// does. With a null pointer the dialog just closes.
void CFileExistsDlg::Choose(int choice) {
  if (m_pChoice) *m_pChoice = choice;
  accept();
}
