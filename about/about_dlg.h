// The About box: product name, icon, version, and links to the product's and the maker's pages.
#pragma once

#include <QDialog>

#include "settings/settings_store.h"

class CIconButton;
class CLinkLabel;
class Prompts;
class QLabel;
class QLineEdit;

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // `prompts` shows the link errors; nullptr: CurrentPrompts().
  explicit CAboutDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);
  ~CAboutDlg() override;

  virtual void DrawCaption();
  virtual void SetLabels();

  CLinkLabel* HomeLink() const { return m_homeLink; }    // 1032
  CLinkLabel* MakerLink() const { return m_makerLink; }  // 1033

 private:
  CLinkLabel* m_homeLink = nullptr;
  CLinkLabel* m_makerLink = nullptr;
  QLineEdit* m_version = nullptr;  // 1001
  CIconButton* m_close = nullptr;  // 1 (OK)
  int m_nLanguage = 1;
};
