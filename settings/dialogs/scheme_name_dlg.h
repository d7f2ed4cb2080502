// Asks for the name under which the variant shown in the preview is stored as a new scheme.
//
// How it is called: the preview's "Save as scheme" constructs it, copies its chain names and its
// five chain slots into m_strChainNames / m_nChain and calls exec(). Accepted means the scheme was
// created in the store; the caller then refills its scheme list.
#pragma once

#include <QDialog>
#include <string>

#include "engine/pages/filters.h"

class QLineEdit;
class QPushButton;
class Prompts;

class CSchemeNameDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxName = 25;  // characters a name may have
  static constexpr int kMinName = 3;   // characters before Save is enabled
  // The dialog template's number; F1 in the dialog asks for help request kHelpDialogBase + this.
  static constexpr int kTemplateId = 134;
  // Control ids (each control's objectName); Save is kIdOk, Cancel kIdCancel.
  static constexpr int kIdName = 1001;
  static constexpr int kIdLabel = 1013;

  explicit CSchemeNameDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);

  int m_nChain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string m_strChainNames;  // Windows-1251, each name followed by two blanks
  std::string m_strName;        // Windows-1251, the name as typed

  int exec() override;
  void accept() override;        // OnOK: creates the scheme, closes only on success

  virtual void DrawCaption();    // the title, and the caption bar repainted
  virtual void SetLabels();

  // The variant string of m_nChain ("kw wl").
  std::string VariantString() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();
  void OnNameChanged();

  Prompts* m_pPrompts;
  bool m_bInitDone = false;
  int m_nLanguage = 1;
  QLineEdit* m_pLabel = nullptr;    // 1013
  QLineEdit* m_pNameEdit = nullptr; // 1001
  QPushButton* m_pOk = nullptr;     // 1
  QPushButton* m_pCancel = nullptr; // 2
};
