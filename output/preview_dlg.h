// The preview window, and the one place where a chosen variant is written out (file, clipboard,
// scheme, printer).
//
// How the main window calls it: construct on the stack, fill the public inputs, call exec().
//   - output commands: m_bActAndClose = 1 and m_nAction = 0 (file), 1 (clipboard) or 2 (save as
//     scheme); exec() performs that one action and returns at once without the window being shown;
//   - "View result of recoding": m_bActAndClose = 0, m_bShowSource = 0;
//   - "View source text": m_bShowSource = 1 with m_pText / m_nSourceLength.
// The dialog never frees what it is given; it writes back only through m_pNewFileCounter,
// m_pViewerState and the refill of m_pSchemeCombo.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/pages/filters.h"
#include "engine/recode/ways_in.h"
#include "output/result_file.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class CIconButton;
class Prompts;

class CPreviewDlg : public QDialog {
  Q_OBJECT

 public:
  // The dialog template's number; F1 in the dialog asks for help request kHelpDialogBase + this.
  static constexpr int kTemplateId = 129;
  // Control ids (each control's objectName); the Close button is kIdOk.
  static constexpr int kIdWriteFile = 1000;
  static constexpr int kIdWriteClipboard = 1002;
  static constexpr int kIdSaveScheme = 1003;
  static constexpr int kIdChain = 1005;
  static constexpr int kIdRecodingLabel = 1006;
  static constexpr int kIdPrint = 1007;
  static constexpr int kIdView = 1035;

  // `prompts` nullptr: CurrentPrompts().
  explicit CPreviewDlg(QWidget* parent = nullptr, Prompts* prompts = nullptr);
  ~CPreviewDlg() override;

  // ---- Inputs, set by the caller before exec() ----
  QWidget* m_pFontList = nullptr;      // the view adopts this widget's font (visible modes only)
  int m_bWAsVe = 0;                    // "W as Ve"
  int m_bNoSj = 0;                     // "No Sj"
  int m_nAction = -1;                  // act-and-close: 0 file, 1 clipboard, 2 save as scheme
  int m_bActAndClose = 0;
  QComboBox* m_pSchemeCombo = nullptr; // refilled after a scheme was saved
  int m_bShowSource = 0;
  int m_bSourceIsFile = 0;
  QString m_strSourcePath;             // meaningful only when m_bSourceIsFile
  // Windows-1251, as ParseVariant leaves it ("Koi->Win  "); a line's way in may follow as its tag
  // (" ~>~koi8-r"), which the dialog takes off.
  std::string m_strChainNames;
  const char* m_pText = nullptr;       // the source view's text (the source document)
  int m_nChain[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  uint32_t m_nSourceLength = 0;
  // m_nSourceLength bytes, kept alive by the caller: an 8-bit source, or the UTF-8 of a text source
  // (valid UTF-8 with characters above ASCII), which is recoded through the line's way in.
  const char* m_pSource = nullptr;
  int* m_pNewFileCounter = nullptr;    // &m_nNewFileCounter of the main window
  int* m_pViewerState = nullptr;       // &m_nViewerState: 2 around our clipboard write, then 1

  // Act-and-close: performs the action and returns Accepted without showing the window.
  int exec() override;

  // ---- Own operations ----
  virtual void ShowRecoded();
  virtual void DrawCaption();          // the title, and the caption bar repainted
  virtual void SetLabels();
  // Recodes the whole source along the chain into the working buffer; false when a temporary
  // buffer could not be had (the text is then recoded as far as it got).
  virtual bool RecodeText();
  virtual void FreeResult();

  // The commands, public so that the main window's tests can drive them directly.
  void OnWriteFile();
  void OnWriteClipboard();
  void OnSaveAsScheme();
  void OnPrint();

  // The job title of a print: "SKARVEN II" [+ " (" + source path + ")"].
  QString PrintJobTitle() const;
  // Prints the view to `printer` (already set up); false when the printer failed.
  bool PrintTo(QPrinter* printer);

  QPlainTextEdit* View() const { return m_pView; }
  // A large text goes into the view a piece at a time from the event loop, so that the window
  // answers meanwhile. True once the whole text is in; FinishView() puts the rest in at once.
  bool ViewFilled() const { return m_pendingText.isEmpty() && !m_pieces; }
  void FinishView();
  int Language() const { return m_nLanguage; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // How a control follows the window as it grows: the view takes the extra room, the chain field
  // widens, the buttons keep their distance to the nearest edges.
  enum class Anchor { None, Grow, Across, Right, Bottom, BottomRight };
  struct Placed {
    QWidget* widget;
    QRect base;  // at the minimum size, from the content's top left
    Anchor anchor;
  };
  QMargins ContentMargins() const;
  void CaptureLayout();
  void LayoutControls();

  void InitDialog();
  void PerformAction(int action);
  void SetViewText(QString text);
  void AppendViewPiece();
  void TakeResultPiece();
  void Say(const QString& text);
  // The clipboard took the text only up to its first zero byte, `kept` characters before it.
  void SayCutAtZero(size_t kept);
  bool SourceIsText() const;
  QString ResultViewText() const;

  Prompts* m_pPrompts;
  bool m_bInitDone = false;
  int m_nLanguage = 1;
  std::string m_result;                // the working buffer: exactly the recoded bytes
  bool m_bResultIsUtf8 = false;        // the result is UTF-8 (a text source, or a chain ending in "wu")
  WayIn m_way;                         // the way in of the line, for a text source
  QString m_strCaption;
  QString m_pendingText;               // what is still to go into the view
  qsizetype m_nPendingPos = 0;
  std::unique_ptr<TextResultPieces> m_pieces;  // a text's result still being recoded for the view
  bool m_bHeldCr = false;              // the last piece ended in "\r", which waits for a "\n" after it
  std::vector<Placed> m_layout;        // empty until the texts were fitted
  QSize m_layoutBase;                  // the content's size the places were taken at

  QPlainTextEdit* m_pView = nullptr;
  QLineEdit* m_pRecodingLabel = nullptr;
  QLineEdit* m_pChainField = nullptr;
  CIconButton* m_pSaveScheme = nullptr;
  CIconButton* m_pWriteFile = nullptr;
  CIconButton* m_pWriteClipboard = nullptr;
  CIconButton* m_pPrint = nullptr;
  CIconButton* m_pClose = nullptr;
};
