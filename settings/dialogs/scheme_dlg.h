// The scheme editor: composes a new scheme of up to four filters, or changes the filters or the
// name of the scheme selected in the main window.
//
// How the main window calls it: construct, set m_bEditMode (1 edit, 0 create) and m_pSchemeList
// (its scheme combo; in edit mode only when the selected entry is a scheme, item data != -1), then
// exec(). Accepted means the store took the scheme (and "Last scheme" followed a rename); the
// caller then refills its combo. Whatever the way of closing, the focus goes back to m_pSchemeList.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class Prompts;

class CSchemeEditDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxName = 25;
  static constexpr int kMinName = 3;
  static constexpr int kLists = 4;
  // The dialog template's number; F1 in the dialog asks for help request kHelpDialogBase + this.
  static constexpr int kTemplateId = 141;
  // Control ids (each control's objectName); OK is kIdOk, Cancel kIdCancel.
  static constexpr int kIdName = 1001;
  static constexpr int kIdFilter1 = 1010;
  static constexpr int kIdFilter2 = 1011;
  static constexpr int kIdFilter3 = 1012;
  static constexpr int kIdFilter4 = 1013;
  static constexpr int kIdFilter1Label = 1017;
  static constexpr int kIdFilter3Label = 1018;
  static constexpr int kIdFilter2Label = 1019;
  static constexpr int kIdFilter4Label = 1021;
  static constexpr int kIdNameLabel = 1022;

  explicit CSchemeEditDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);
  ~CSchemeEditDlg() override;

  int m_bEditMode = 0;
  QComboBox* m_pSchemeList = nullptr;
  std::string m_strName;  // Windows-1251

  int exec() override;
  void accept() override;  // OnOK
  void done(int result) override;  // hands the focus back to the scheme list

  virtual void DrawCaption();  // the title, and the caption bar repainted
  virtual void SetLabels();

  // Filter list 1..4 (controls 1010, 1011, 1012, 1013).
  QComboBox* FilterList(int position) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();
  void OnStateChanged();
  std::string VariantString() const;

  Prompts* m_pPrompts;
  QString m_strCaption;
  bool m_bInitDone = false;
  int m_nLanguage = 1;
  QLineEdit* m_pLabels[5] = {};       // filters 1..4, then the name
  QComboBox* m_pLists[kLists] = {};   // filters 1..4
  QLineEdit* m_pNameEdit = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
};

// The name the team uses for it.
using CSchemeDlg = CSchemeEditDlg;
