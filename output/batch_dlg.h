// Batch conversion: many files, one target folder, and either each file judged and repaired on its
// own ("Auto", the first entry) or one scheme for all.
//
// How the main window calls it: construct and exec(); nothing is passed or taken back. Everything
// comes from the settings and the scheme store.
//
// A run reads, judges and recodes the files on worker threads, a few files ahead of the dialog (one
// per core the process may use, at most kMostAhead), and hands each result back to the dialog's
// thread with a queued call; the dialog takes them in the files' order, asks its questions and
// writes the targets. A file is read only once the earlier files whose targets it could be are
// written, and read again if an earlier file was written over it under another name. Meanwhile the
// dialog is live: its bar moves, and Convert reads "Stop" and ends the run after the file at hand.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/pages/filters.h"
#include "output/batch_file.h"
#include "output/output_encoding.h"

class CFlatCombo;
class CIconButton;
class CPercentProgress;
class QEventLoop;
class QLineEdit;
class Prompts;

class CBatchDlg : public QDialog {
  Q_OBJECT

 public:
  // The dialog template's number; F1 in the dialog asks for help request kHelpDialogBase + this.
  static constexpr int kTemplateId = 145;
  // Control ids (each control's objectName); Close is kIdOk.
  static constexpr int kIdProgress = 1004;
  static constexpr int kIdScheme = 1010;
  static constexpr int kIdConvert = 1014;
  static constexpr int kIdSchemeLabel = 1017;

  // The most files worked on ahead of the dialog at once, and the most bytes of sources among them
  // (a larger file is worked on alone).
  static constexpr int kMostAhead = 8;
  static constexpr long long kMostBytesAhead = 64LL << 20;

  explicit CBatchDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);
  ~CBatchDlg() override;

  int exec() override;
  void accept() override;  // Close: during a run, stops it first
  void reject() override;

  // ---- Own operations ----
  virtual void DrawCaption();  // the title, and the caption bar repainted
  // Creates the target (asking through the file-exists prompt) and writes the working buffer;
  // true when written or skipped by the user's choice.
  virtual bool WriteTarget(QString path);
  // The chain of the selected scheme into the run's job; true for "Auto" (nothing to read).
  virtual bool LoadScheme();
  virtual void SetLabels();

  void OnConvert();  // 1014: one run; during a run, Stop
  void OnStop();
  bool IsRunning() const { return m_bRunning; }

  CFlatCombo* SchemeCombo() const { return m_pCombo; }
  CPercentProgress* Progress() const { return m_pProgress; }
  // Highest progress position of the last run (the bar is back at 0 when a run ends).
  int LastRunTop() const { return m_nRunTop; }

  // What the last run did with its files: written; skipped (empty, not text, or by the user's
  // choice); failed; left alone (Auto: correct as it stands, nothing to repair, no repair found).
  // `notConverted` says of each file not written why ("name: skipped (empty)").
  struct Summary {
    int converted = 0;
    int skipped = 0;
    int failed = 0;
    int leftAlone = 0;
    int notDone = 0;  // files a Stop left untouched
    QStringList notConverted = {};
  };
  const Summary& LastRunSummary() const { return m_summary; }
  // The message shown when a run ends, in the dialog's language.
  QString SummaryText(const Summary& summary) const;
  // Why a file was not written, in the dialog's language ("skipped (empty)").
  QString ReasonText(BatchReason reason, int error = 0) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Starts the files that may be worked on now; ends the run when nothing is left.
  void FillAhead();
  void StartFile(int index);
  // Back on the dialog's thread from a worker: kept until its turn comes.
  void OnFileReady(int index, unsigned serial, const std::shared_ptr<BatchFileResult>& result);
  // The results that are ready, in the files' order.
  void HandleReady();
  void EndRun();
  // A file that would be read from `source` after an earlier file's target was written there.
  bool WaitsForEarlierTarget(int index) const;
  // The target of an earlier file was written at `path`: a later file read from there is read again.
  void WrittenOver(const QString& path);
  // Questions, the write, the counts of the file at m_nNext.
  void OnFileDone(const std::shared_ptr<BatchFileResult>& result);
  // Writes a converted file; false when the user ended the run.
  bool WriteConverted(const QString& source, BatchFileResult& result);
  void NoteNotConverted(const QString& source, const QString& why);
  void EndOfFile();
  // Stops the files being worked on and waits for their workers.
  void JoinWorkers();
  bool InitDialog();
  bool Ask(const QString& text);  // Yes/No question; true: terminate

  Prompts* m_pPrompts;
  bool m_bInitDone = false;
  bool m_bInitFailed = false;
  int m_nLanguage = 1;
  int m_bWAsVe = 0;
  int m_bNoSj = 0;
  DetectOptions m_detection;  // Auto: "Precision", "Total Show" and "Smart detection"
  int m_bSaveLastScheme = 1;
  int m_nAllFilesChoice = 0;
  std::string m_result;  // the bytes the current target gets
  int m_nChain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  int m_nRunTop = 0;
  Summary m_summary;
  bool m_bSkipped = false;  // the last WriteTarget skipped its file
  QString m_strWritten;     // where the last WriteTarget wrote

  // The run going on.
  bool m_bRunning = false;
  bool m_bCloseAfterRun = false;
  bool m_bStopped = false;
  BatchStop m_stop;
  BatchJob m_job;
  QStringList m_files;
  QStringList m_sourceKeys;  // the files as the file system names them, to tell a target from a source
  QString m_folder;
  int m_nNext = 0;     // index of the file the dialog handles next
  int m_nStarted = 0;  // files before this one are being worked on or were handled
  int m_nDone = 0;     // files handled: the bar's position
  int m_nAhead = 1;    // files worked on at once
  bool m_bHandling = false;  // a result is being handled (its questions may let others arrive)
  unsigned m_nRunSerial = 0;
  QEventLoop* m_pLoop = nullptr;
  long long m_nBytesAhead = 0;  // the sizes of the sources in m_ahead
  struct Ahead {
    std::thread worker;
    long long bytes = 0;  // the source's size when it was started
    std::shared_ptr<BatchFileResult> result;  // once it has come
    bool stale = false;  // its source was written over meanwhile: it is worked on again
  };
  std::map<int, Ahead> m_ahead;  // the files started and not yet handled

  QString m_strCaption;
  QLineEdit* m_pSchemeLabel = nullptr;
  CFlatCombo* m_pCombo = nullptr;
  CIconButton* m_pConvert = nullptr;
  CPercentProgress* m_pProgress = nullptr;
  CIconButton* m_pClose = nullptr;  // kIdOk
};
