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
  // The dialog template's number; F1 in the dialog asks for help request kHelpDialogBase + this.
  static constexpr int kTemplateId = 131;
  // Control ids (each control's objectName); Close is kIdOk.
  static constexpr int kIdVersion = 1001;
  static constexpr int kIdHomeLink = 1032;
  static constexpr int kIdMakerLink = 1033;

  // `prompts` shows the link errors; nullptr: CurrentPrompts().
  explicit CAboutDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);
  ~CAboutDlg() override;

  virtual void DrawCaption();
  virtual void SetLabels();

  CLinkLabel* HomeLink() const { return m_homeLink; }
  CLinkLabel* MakerLink() const { return m_makerLink; }

 private:
  CLinkLabel* m_homeLink = nullptr;
  CLinkLabel* m_makerLink = nullptr;
  QLineEdit* m_version = nullptr;
  CIconButton* m_close = nullptr;
  int m_nLanguage = 1;
};
