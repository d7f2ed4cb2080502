// Asks what to do with a target that already exists during a batch run.
//
// How the batch dialog calls it: construct one per target path, set m_pChoice (preset by the caller
// to 3, skip), m_nLanguage and m_strFileName, exec(); read the answer from *m_pChoice. Escape leaves
// the preset untouched.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class CFileExistsDlg : public QDialog {
  Q_OBJECT

 public:
  enum Choice { kChangeName = 0, kOverwrite = 1, kOverwriteAll = 2, kSkip = 3, kSkipAll = 4 };

  // Control ids (each control's objectName).
  static constexpr int kIdOverwrite = 1000;
  static constexpr int kIdMessage = 1001;
  static constexpr int kIdChangeName = 1002;
  static constexpr int kIdSkip = 1003;
  static constexpr int kIdOverwriteAll = 1004;
  static constexpr int kIdSkipAll = 1005;

  explicit CFileExistsDlg(QWidget* parent = nullptr);

  int* m_pChoice = nullptr;
  int m_nLanguage = 1;       // non-zero English
  QString m_strFileName;     // full path of the existing target

  int exec() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();
  void Choose(int choice);

  QLineEdit* m_pMessage = nullptr;
  QPushButton* m_pButtons[5] = {};  // by choice
};
