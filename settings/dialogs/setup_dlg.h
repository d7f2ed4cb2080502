// The program's settings dialog ("Program setup").
//
// How the main window calls it: construct and exec(); the result is not examined. Whatever the way
// of closing, the dialog writes its settings when it closes (the font keys at once when a font is
// chosen). Afterwards the main window reads the settings again and applies them; the list font is
// ListFontFromSettings() of settings/dialogs/font_settings.h.
#pragma once

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Prompts;

class CSetupDlg : public QDialog {
  Q_OBJECT

 public:
  // The dialog template's number; F1 in the dialog asks for help request kHelpDialogBase + this.
  static constexpr int kTemplateId = 133;
  // Control ids (each control's objectName); Close is kIdOk.
  static constexpr int kIdPrecision = 1001;
  static constexpr int kIdShowNoAutoRecoding = 1013;
  static constexpr int kIdShowWrongClipboardFormat = 1014;
  static constexpr int kIdAutoRecode = 1015;
  static constexpr int kIdSaveLastScheme = 1016;
  static constexpr int kIdWAsVe = 1017;
  static constexpr int kIdNoSj = 1018;
  static constexpr int kIdPreviewOnDblClk = 1019;
  static constexpr int kIdAutoRecodeFile = 1020;
  static constexpr int kIdAutoRecodeClipboard = 1021;
  static constexpr int kIdRecodeAfter = 1022;
  static constexpr int kIdRussian = 1023;
  static constexpr int kIdEnglish = 1024;
  static constexpr int kIdPrecisionLabel = 1025;
  static constexpr int kIdSetClipboardViewer = 1026;
  static constexpr int kIdFonts = 1027;
  static constexpr int kIdSeparateEnglish = 1028;
  static constexpr int kIdAccurateDetection = 1029;
  static constexpr int kIdNativeFrames = 1030;
  static constexpr int kIdOutputEncoding = 1031;

  explicit CSetupDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);
  ~CSetupDlg() override;

  // Settings members, bound to the controls.
  int m_bShowNoAutoRecoding = 0;        // 1013 "Show no auto recoding"
  int m_bShowWrongClipboardFormat = 0;  // 1014 "Show wrong clipboard format"
  int m_bAutoRecode = 0;                // 1015 "Auto recode"
  int m_bSaveLastScheme = 0;            // 1016 "Save last scheme"
  int m_bWAsVe = 0;                     // 1017 "W as Ve"
  int m_bNoSj = 0;                      // 1018 "No Sj"
  int m_bPreviewOnDblClk = 0;           // 1019 "Show preview on dblckl"
  int m_nPrecision = 0;                 // 1001 "Precision" (Recoding Parameters), 0..9
  int m_bAutoRecodeFile = 0;            // 1020 "Auto recode file"
  int m_bAutoRecodeClipboard = 0;       // 1021 "Auto recode clipboard"
  int m_nLanguageChoice = -1;           // 1023 Russian = 0, 1024 English = 1
  int m_bSetClipboardViewer = 0;        // 1026 "Set clipboard viewer"
  int m_bSeparateEnglish = 0;           // 1028 "Sparate english"
  int m_bAccurateDetection = 0;            // 1029 "Smart detection" (Recoding Parameters)
  int m_bNativeFrames = 0;              // 1030 "Native frames"
  int m_nOutputEncoding = 0;            // 1031 "Output encoding": 0 as the source, 1 UTF-8, 2 Windows-1251
  int m_nLabelLanguage = 1;

  int exec() override;
  void accept() override;          // Close / Enter: only with valid values
  void done(int result) override;  // writes the settings, whatever the way of closing

  virtual void DrawCaption();  // the title, and the caption bar repainted
  virtual void SetLabels();

  // Takes the controls' values into the members, in the exchange order; stops at the first
  // invalid control and shows the framework's message. False: a value was invalid.
  bool TakeValues();
  void OnLanguageChanged();  // 1023 / 1024
  void OnFonts();            // 1027

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitDialog();
  void PutValues();
  void WriteSettings(bool withPrecision);

  Prompts* m_pPrompts;
  bool m_bInitDone = false;
  bool m_bWritten = false;
  bool m_bPrecisionInvalid = false;  // the last exchange stopped at the precision
  QString m_strCaption;
  QCheckBox* m_pChecks[13] = {};  // in the exchange order of setup_dlg.cpp
  QRadioButton* m_pRussian = nullptr;   // 1023
  QRadioButton* m_pEnglish = nullptr;   // 1024
  QLineEdit* m_pPrecision = nullptr;    // 1001
  QLabel* m_pRecodeAfter = nullptr;     // 1022 (label)
  QLabel* m_pPrecisionLabel = nullptr;  // 1025 (label)
  QPushButton* m_pFonts = nullptr;      // 1027
  QLabel* m_pLanguageLabel = nullptr;   // "Interface language  :"
  QLabel* m_pLatinicaLabel = nullptr;   // "Latinica:"
  QLabel* m_pEncodingLabel = nullptr;   // "Output encoding :"
  QComboBox* m_pEncoding = nullptr;     // 1031
  QPushButton* m_pClose = nullptr;      // 1
};
