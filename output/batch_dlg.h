// Batch conversion: many files, one scheme, one target folder.
//
// How the main window calls it: construct and exec(); nothing is passed or taken back. Everything
// comes from the settings and the scheme store. When the store holds no scheme the dialog says so
// and exec() returns at once.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "engine/filters.h"
#include "output/output_encoding.h"

class CFlatCombo;
class CIconButton;
class CPercentProgress;
class QLineEdit;
class MappedFile;
class Prompts;

class CBatchDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CBatchDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);
  ~CBatchDlg() override;

  int exec() override;

  // ---- Own operations ----
  virtual void DrawCaption();  // plain stand-in until the caption painter lands
  // Creates the target (asking through the file-exists prompt) and writes the working buffer;
  // true when written or skipped by the user's choice.
  virtual bool WriteTarget(QString path);
  virtual bool LoadScheme();
  virtual void RecodeText();
  virtual void CloseSource();
  virtual bool OpenSource(const QString& path);
  virtual void SetLabels();

  void OnConvert();  // 1014: one run

  CFlatCombo* SchemeCombo() const { return m_pCombo; }
  CPercentProgress* Progress() const { return m_pProgress; }
  // Highest progress position of the last run (the bar is back at 0 when a run ends).
  int LastRunTop() const { return m_nRunTop; }

  // What the last run did with its files: written, skipped by the user's choice, failed.
  struct Summary {
    int converted = 0;
    int skipped = 0;
    int failed = 0;
  };
  const Summary& LastRunSummary() const { return m_summary; }
  // The message shown when a run ends, in the dialog's language.
  QString SummaryText(const Summary& summary) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool InitDialog();
  QString Text(const char* english, const char* russian) const;
  bool Ask(const QString& text);  // Yes/No question; true: terminate
  // Puts the working buffer into the output encoding; false when the user declines a Windows-1251
  // target that cannot hold every character (the file is then skipped).
  bool EncodeResult(const QString& source);

  Prompts* m_pPrompts;
  bool m_bInitDone = false;
  bool m_bInitFailed = false;
  int m_nLanguage = 1;
  int m_bWAsVe = 0;
  int m_bNoSj = 0;
  int m_bSaveLastScheme = 1;
  int m_nAllFilesChoice = 0;
  std::unique_ptr<MappedFile> m_source;
  std::string m_result;  // the working buffer
  int m_nChain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int m_nRunTop = 0;
  Summary m_summary;
  OutputEncoding m_encoding = OutputEncoding::AsSource;  // "Output encoding" as the run began
  bool m_bSourceIsText = false;  // the current source is UTF-8 text
  bool m_bResultIsUtf8 = false;  // the working buffer holds UTF-8
  bool m_bSkipped = false;  // the last WriteTarget skipped its file

  QString m_strCaption;
  QLineEdit* m_pSchemeLabel = nullptr;     // 1017
  CFlatCombo* m_pCombo = nullptr;          // 1010
  CIconButton* m_pConvert = nullptr;       // 1014
  CPercentProgress* m_pProgress = nullptr; // 1004
  CIconButton* m_pClose = nullptr;         // 1
};
