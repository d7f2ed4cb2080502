// The main window: the source, its detection runs, the variant list, the clipboard viewer, the
// toolbar and every command of the program.
#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "controls/tip_window.h"
#include "engine/detector.h"
#include "mainwnd/main_ids.h"
#include "mainwnd/main_texts.h"
#include "mainwnd/run_bridge.h"
#include "ui/prompts.h"

class CFlatCombo;
class CIconButton;
class CPercentProgress;
class CToolBarEx;
class CVariantList;
class CVariantRowDelegate;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;

// The prompts a window was given, or the current ones.
inline Prompts& PromptsOf(Prompts* prompts) { return prompts ? *prompts : CurrentPrompts(); }

class CMainDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 102;
  // The help request of a dialog is this plus its template number.
  static constexpr unsigned long kHelpDialogBase = 131072;
  // The progress of a run is shown at this pace; its end is delivered by the run itself.
  static constexpr int kTimerMs = 100;
  static constexpr int kMinTotalShow = 1;
  static constexpr int kMaxTotalShow = 999;

  // `prompts` nullptr: CurrentPrompts(). `programPath` names the settings profile (its base name and
  // ".INI"); empty: this program's own path.
  explicit CMainDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr, QString programPath = {});
  ~CMainDlg() override;

  // Runs the start-up of the window once; false when the user declined the scheme upgrade (the
  // dialog is then ended as cancelled). exec() and the first show run it when nobody did before.
  bool OnInitDialog();
  bool InitFailed() const { return m_bInitFailed; }
  // The command line as the program got it (without the program's own name); read by OnInitDialog.
  void SetCommandLine(const QStringList& arguments) {
    m_arguments = arguments;
    m_bArgumentsSet = true;
  }

  int exec() override;
  void accept() override;  // EXIT: validate, then end with OK
  void reject() override;  // Escape: nothing

  // ---- Own operations ----
  virtual void InitDetectionTables();
  virtual bool LoadWinInet();  // the HTTP client of the update check
  virtual void CreateToolBar();
  virtual void DrawCaption();  // the caption bar repainted
  virtual bool UpgradeSchemes();
  virtual void ApplyLabels();
  virtual bool LoadSource();
  virtual bool ReadSourceText();
  // Help request of a dialog (kHelpDialogBase + its template id) or a context number.
  virtual void WinHelp(unsigned long data, unsigned int command = 1);

  // ---- Commands (public so that tests drive them as the user would) ----
  void OnCommand(int command);
  void RunDetection();
  void OnStop();
  void OnFromFile();
  void OnFromClipboard();
  void OnDropFiles(const QStringList& paths);
  void OnSchemeChosen();
  void OnListSelChange();
  void OnListDblClk();
  void OnListRightButton(int notice, const QPoint& point);
  void OnTotalShowChanged();
  // Enter in the limit field: the list follows the new limit at once.
  void ApplyTotalShow();
  // The limit field lost the focus: a value out of range is said beside it and the last good one
  // comes back.
  void OnTotalShowLeft();
  // The list and the counts describe the selected scheme again: it is applied (or, for "Auto",
  // searched) when there is a source, and the list is emptied otherwise.
  void RefreshForSelectedScheme();
  // A choice in the scheme combo: as the scheme choice does it, then the counts of what is listed.
  void OnSchemeActivated();
  void OnTimer();  // progress of the run while it goes on
  void OnClipboardChange();
  void OnDeleteScheme();
  void OnSchemeDialog(bool edit);
  void OnSettings();
  void OnOutput(int action);  // 0 file, 1 clipboard, 2 save as scheme
  // `thenPrint`: the preview opens and prints at once (Ctrl+P), and closes after the printing.
  void OnViewResult(bool thenPrint = false);
  void OnViewSource();
  void OnBatch();
  void OnAbout();
  void OnHelp();
  void OnCheckUpdates();

  void JoinViewer();
  void LeaveViewer();
  // Stops a run and waits for its worker; safe at any time.
  void StopWorker();
  // Refills the scheme combo from the store: "Auto" (data -1) and every scheme.
  void FillSchemeCombo(bool selectLastScheme);

  // ---- State, for the tests ----
  bool IsRunning() const { return m_worker.joinable(); }
  // The options the next run takes, from the window's settings and its limit field.
  DetectOptions RunOptions() const;
  // The window's language: nonzero English.
  int Language() const { return m_bEnglish; }
  // The control of the run going on, or of the last one (a fresh one before any).
  RunControl* RunState() { return m_control.get(); }
  // The loaded source as its runs read it (a run going on shares it); nullptr without one.
  std::shared_ptr<const Detector> LoadedSource() const { return m_detector; }
  bool ViewerJoined() const { return m_bViewerJoined != 0; }
  int ViewerState() const { return m_nViewerState; }
  const std::string& SourceText() const { return m_strSourceText; }
  int SourceLength() const { return m_nSourceLength; }
  bool SourceIsFile() const { return m_bSourceIsFile != 0; }
  QString SourcePath() const { return m_strSourcePath; }
  bool TipShown() const { return m_bTipShown != 0; }
  CTipWindow* VariantTip() { return &m_wndTip; }
  CToolBarEx* ToolBar() const { return m_pToolBar; }
  CVariantList* VariantListBox() const { return m_pList; }
  CVariantRowDelegate* RowDelegate() const { return m_pRowDelegate; }
  CFlatCombo* SchemeCombo() const { return m_pCombo; }
  QMenu* ContextMenu() const { return m_pContextMenu; }
  QFont ListFont() const { return m_listFont; }
  QString PlaceholderText() const;
  // Runs `command` as the user would: only when its button or item exists and is enabled.
  bool Trigger(int command);
  bool IsCommandEnabled(int command) const;
  // Help: where the pages opened (for tests); opened with the shell otherwise.
  // Returns false when the page could not be opened; the window then says so.
  using HelpOpener = bool (*)(const QString& url);
  static void SetHelpOpener(HelpOpener opener);
  static QString HelpUrl(int context);
  static int HelpContextOf(unsigned long data);
  void OpenHelp(const QString& url);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  enum class Entry { StartUp, FromFile, Drop, Clipboard };

  void BuildControls();
  QLineEdit* MakeEdit(int id, int x, int y, int cx, int cy, Qt::Alignment align, bool label);
  CIconButton* MakeIconButton(int id, int x, int y, int cx, int cy, int firstIcon, int secondIcon);
  // Places every control from its template: the list takes the room the window has beyond its
  // minimum, the lower panel keeps its distance to the bottom edge, and a label whose text needs more
  // room than its template gives widens, moving what follows it on its line (and the minimum width).
  void LayoutControls();
  void SaveWindowGeometry();
  void RestoreWindowGeometry();
  void FitLabel(QLineEdit* label);
  void LabelAutoEntry();  // "Auto" in the window's language
  void ShowAppliedSchemeCounts();
  // "Whole found": the variants found, less the identical texts the list left out.
  int FoundCount() const;
  int TemplateOf(const QWidget* window) const;
  void ReadSettings(bool atStart);
  void LoadFrom(Entry entry);
  void ResetListAndFields();
  void SetOutputCommands(bool enabled);
  void UpdateSchemeButtons();
  bool TakeSelectedVariant(int chain[], std::string& chainNames) const;
  bool IsPlaceholder(const std::string& line) const;
  void ShowVariantTip(int index);
  // The screen area the variant tip of row `index` takes (its width the wrap width).
  QRect VariantTipArea(int index);
  void FinishRun();
  // Queued by the worker as its very last step; `serial` tells a stale notice from the current run's.
  void OnRunEnded(unsigned serial);
  // The list's first line selected and the list focused, so that the output keys act on it; no tip.
  void SelectBestLine();
  // The loaded source as a Detector reads it.
  void PrepareLoadedSource();
  // Whether "Auto" has anything to search in the loaded source, in the window's mode.
  bool CanRunDetection() const;
  // The verdict of a run (or of the source as it stands) as the list's first line, where it says
  // something the lines do not.
  void ShowRunVerdict(RunVerdict verdict);
  // Says why the limit field's text is refused, beside the field, without taking the focus.
  void ShowTotalShowProblem(const QString& text);
  void DestroyWindow();
  bool ValidateTotalShow(bool showMessage, int* value);
  int Ask(const QString& text, int buttons = 0);
  void Say(const QString& text);
  // A text of the window in its language (the catalogue in force).
  QString Text(const main_texts::WindowText& text) const;
  bool ModalOpen() const;
  QString ProgramPath() const;

  // Member order follows the window's data model.
  QString m_strSourcePath;
  QTimer m_timer;
  QLineEdit* m_pLabels[6] = {};  // 1020, 1019, 1018, 1017, 1016, 1015
  QLineEdit* m_pHeader = nullptr;    // 1013
  CFlatCombo* m_pCombo = nullptr;    // 1010
  QLineEdit* m_pFound = nullptr;     // 1005
  CPercentProgress* m_pProgress = nullptr;  // 1004
  CVariantList* m_pList = nullptr;   // 1003
  QLineEdit* m_pTime = nullptr;      // 1001
  int m_nTotalShow = 0;
  QLineEdit* m_pTotalShow = nullptr;  // 1006
  CIconButton* m_pButtons[6] = {};    // 1023, 1022, 1021, 1000, 1002, 1028
  CTipWindow m_wndTip;
  int m_bTipShown = 0;
  QIcon m_hIcon;
  int m_hWinInet = 0;
  CToolBarEx* m_pToolBar = nullptr;
  QFont m_listFont;
  int m_nInitialWidth = 0;
  int m_bCaptionActive = 0;
  int m_bViewerJoined = 0;
  int m_nViewerState = 0;
  int m_bAutoRecodeClipboard = 0;
  int m_bAutoRecodeFile = 0;
  int m_bPreviewOnDblClk = 0;
  int m_nNewFileCounter = 0;
  int m_bMinimized = 0;
  QMenu* m_pContextMenu = nullptr;
  std::string m_strLastScheme;
  int m_bSaveLastScheme = 0;
  int m_bAutoRecode = 0;
  int m_bHideWrongClipMsg = 0;
  int m_bHideNoAutoMsg = 0;
  int m_bSourceIsFile = 0;
  int m_nSourceLength = 0;
  std::string m_strSourceText;

  // Qt's side of the window.
  int m_bSetClipboardViewer = 0;
  Prompts* m_pPrompts;
  QString m_strProgramPath;
  QStringList m_arguments;
  bool m_bArgumentsSet = false;
  bool m_bInitDone = false;
  bool m_bInitFailed = false;
  bool m_bDestroyed = false;
  bool m_bFlash = false;
  const QEvent* m_pLastKey = nullptr;  // the key press being passed from child to parent
  QPointer<QWidget> m_pLastKeyReceiver;
  int m_nModalDepth = 0;  // our own modal questions and dialogs open over the window
  int m_nToolbarHeight = 0;
  CVariantRowDelegate* m_pRowDelegate = nullptr;
  bool m_bListChosenByMouse = true;  // how the user last chose a row: the tip goes by it
  bool m_bGeometryRestored = false;
  QStringList m_pendingMessages;  // messages of the start-up, shown once the window is on screen
  QGroupBox* m_pLowerFrame = nullptr;
  QGroupBox* m_pComboFrame = nullptr;
  QPushButton* m_pDefault = nullptr;  // 1029
  std::unique_ptr<UiVariantList> m_listBridge;
  // The settings a run takes (the limit is m_nTotalShow), and the window's language.
  int m_nPrecision = 7;
  int m_bNoSj = 0;
  int m_bWAsVe = 0;
  int m_bAccurate = 1;
  int m_bEnglish = 1;
  // The loaded source, prepared once; the run's thread shares it while a run goes on.
  std::shared_ptr<const Detector> m_detector;
  std::unique_ptr<RunControl> m_control = std::make_unique<RunControl>();
  std::optional<DetectResult> m_runResult;  // written by the run's thread before it ends
  std::time_t m_tRunStart = 0;
  std::thread m_worker;
  unsigned m_nRunSerial = 0;
  bool m_bStopAsked = false;     // Stop was pressed during the current run
  bool m_bQuietSelect = false;   // a selection made by the window itself: no tip
  bool m_bSourceEmpty = false;   // the last file read was empty
  QMetaObject::Connection m_viewerConnection;

};
