/*
 * Shows the program's options and carries them from the settings store into members, from there
 * into the controls, and back again. The constructor builds the controls; InitDialog, run once
 * from exec or showEvent, reads the settings, and PutValues and SetLabels fill the dialog. Three
 * tables describe the check boxes, and a box's position in them, taken one after another, is its
 * index in m_pChecks, so creating, showing and reading must keep the same order. Accepting and
 * rejecting both end in done, where TakeValues and WriteSettings store the values; the destructor
 * does so if that has not happened.
 */
#include "settings/dialogs/setup_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/caption_painter.h"
#include "controls/icon_button.h"
#include "settings/dialogs/font_settings.h"
#include "settings/dialogs/length_limit.h"
#include "settings/settings_store.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/fit_text.h"
#include "ui/icons.h"
#include "ui/interface_language.h"
#include "ui/prompts.h"

namespace {

// Both ends are allowed values: InitDialog clamps a stored precision into this range, while
// TakeValues refuses a typed one outside it.
constexpr int kPrecisionLow = 0;
constexpr int kPrecisionHigh = 9;

// Ties one check box to the int member it shows, with its control id, its place in dialog units
// and its label. The pointer to member lets one loop serve a whole table, so an option needs a row
// here as well as its lines in InitDialog and WriteSettings.
struct CheckSpec {
  int id;
  int CSetupDlg::*member;
  int x, y, cx, cy;
  const char* text;  // the code's English; translated where shown
};

// In the order the values are taken from the controls; the precision edit comes after 1019.
// "Smart detection" (1029) sits with the precision, above the transliteration options, which move
// down one line for it.
const CheckSpec kChecksBefore[] = {
    {CSetupDlg::kIdShowNoAutoRecoding, &CSetupDlg::m_bShowNoAutoRecoding, 7, 19, 212, 16,
     QT_TRANSLATE_NOOP("CSetupDlg", "Don't show warning message about impossibility of auto-recoding")},
    {CSetupDlg::kIdShowWrongClipboardFormat, &CSetupDlg::m_bShowWrongClipboardFormat, 7, 39, 212, 16,
     QT_TRANSLATE_NOOP("CSetupDlg", "Don't show warning message about wrong format of data in clipboard")},
    {CSetupDlg::kIdAutoRecode, &CSetupDlg::m_bAutoRecode, 7, 70, 68, 8, QT_TRANSLATE_NOOP("CSetupDlg", "scheme changed")},
    {CSetupDlg::kIdSaveLastScheme, &CSetupDlg::m_bSaveLastScheme, 7, 97, 212, 8, QT_TRANSLATE_NOOP("CSetupDlg", "Save last used scheme")},
    {CSetupDlg::kIdWAsVe, &CSetupDlg::m_bWAsVe, 7, 165, 212, 8,
     QT_TRANSLATE_NOOP("CSetupDlg", "Recode \"W\" as \"В\" (otherwise as \"Щ\")")},
    {CSetupDlg::kIdNoSj, &CSetupDlg::m_bNoSj, 7, 177, 212, 8, QT_TRANSLATE_NOOP("CSetupDlg", "Don't recode \"SJ\" as \"Щ\"")},
    {CSetupDlg::kIdPreviewOnDblClk, &CSetupDlg::m_bPreviewOnDblClk, 7, 112, 212, 8,
     QT_TRANSLATE_NOOP("CSetupDlg", "Show preview window by double click")},
};
// Read only once the precision has passed its check; after a failed one these members keep their
// earlier values.
const CheckSpec kChecksAfter[] = {
    {CSetupDlg::kIdAutoRecodeFile, &CSetupDlg::m_bAutoRecodeFile, 76, 70, 70, 8, QT_TRANSLATE_NOOP("CSetupDlg", "read from file")},
    {CSetupDlg::kIdAutoRecodeClipboard, &CSetupDlg::m_bAutoRecodeClipboard, 147, 70, 70, 8, QT_TRANSLATE_NOOP("CSetupDlg", "read from clipb.")},
};
// Read after the language buttons, and like kChecksAfter only when the precision is valid.
const CheckSpec kChecksLast[] = {
    {CSetupDlg::kIdSetClipboardViewer, &CSetupDlg::m_bSetClipboardViewer, 7, 83, 212, 8,
     QT_TRANSLATE_NOOP("CSetupDlg", "Auto-refresh from clipboard")},
    {CSetupDlg::kIdSeparateEnglish, &CSetupDlg::m_bSeparateEnglish, 7, 189, 212, 8, QT_TRANSLATE_NOOP("CSetupDlg", "Separate english words")},
    {CSetupDlg::kIdAccurateDetection, &CSetupDlg::m_bAccurateDetection, 7, 141, 212, 8,
     QT_TRANSLATE_NOOP("CSetupDlg", "Smart detection (dictionary check)")},
    // Below the output encoding, away from the "Latinica" group, with room for two lines in the
    // dialog's own font.
    {CSetupDlg::kIdNativeFrames, &CSetupDlg::m_bNativeFrames, 7, 217, 212, 16,
     QT_TRANSLATE_NOOP("CSetupDlg", "Window manager's frames (main window: at the next start)")},
};

// "Output encoding": how To file, the preview's write and batch conversion write a result.
constexpr int kEncodingTop = 201;
// The buttons' line, and the dialog's height, below the window's own settings.
constexpr int kButtonsTop = 237;
constexpr int kDialogHeight = 262;
// The position is both the combo index and the number stored under "Output encoding" (0 as the
// source, 1 UTF-8, 2 Windows-1251), so reordering the entries would change the meaning of settings
// already stored.
const char* const kEncodings[] = {QT_TRANSLATE_NOOP("CSetupDlg", "As the source"), "UTF-8", "Windows-1251"};

// Visits the tables in one fixed order. The callers count along to reach the matching entry of
// m_pChecks, so a change of order here must be matched by the offsets in TakeValues.
template <typename F>
void ForEachCheck(F f) {
  for (const CheckSpec& s : kChecksBefore) f(s);
  for (const CheckSpec& s : kChecksAfter) f(s);
  for (const CheckSpec& s : kChecksLast) f(s);
}

// A label wider than its two-line check box breaks at the last blank that fits, as a multi-line
// button does; the blank becomes the line break.
QString Wrapped(const QCheckBox* box, const QString& text) {
  QStyleOptionButton option;
  option.initFrom(box);
  const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                        box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
  // What is left for the text beside the indicator and its spacing, less 2 more pixels.
  const int room = box->width() - indicator - 2;
  const QFontMetrics metrics(box->font());
  // Boxes one line high keep their text on one line.
  if (box->height() < 2 * metrics.height() - 2) return text;
  if (room <= 0 || metrics.horizontalAdvance(text) <= room) return text;
  // Each later blank whose preceding text still fits replaces the earlier one. If every character
  // were 10 pixels wide and the room 80, "aaa bbb ccc" (110) has blanks at 3 and 7, with 30 and 70
  // pixels before them, so it breaks at 7. Only one break is made, and a text with no usable
  // blank, or only a leading one, is returned unchanged.
  qsizetype cut = -1;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == QLatin1Char(' ') && metrics.horizontalAdvance(text.left(i)) <= room) cut = i;
  if (cut <= 0) return text;
  QString out = text;
  out[cut] = QLatin1Char('\n');
  return out;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, Qt::Alignment align, const DialogUnits& du, int x, int y,
                  int cx, int cy) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(align);
  PlaceAt(label, du, x, y, cx, cy);
  return label;
}

}  // namespace

// Builds and places the controls; check states, the precision and the texts in the interface
// language come later from InitDialog.
CSetupDlg::CSetupDlg(QWidget* parent, Prompts* prompts)
    : QDialog(parent), m_pPrompts(prompts ? prompts : &CurrentPrompts()) {
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.Size(226, kDialogHeight));
  setWindowTitle(QString::fromUtf8("Установки программы"));

  m_pLanguageLabel = MakeLabel(this, QString(), Qt::AlignLeft | Qt::AlignVCenter, du, 7, 6, 81, 8);
  m_pRussian = new QRadioButton(QStringLiteral("Russian"), this);
  m_pRussian->setObjectName(ControlName(kIdRussian));
  PlaceAt(m_pRussian, du, 103, 6, 46, 8);
  m_pEnglish = new QRadioButton(QStringLiteral("English"), this);
  m_pEnglish->setObjectName(ControlName(kIdEnglish));
  PlaceAt(m_pEnglish, du, 179, 6, 43, 8);
  connect(m_pRussian, &QRadioButton::clicked, this, &CSetupDlg::OnLanguageChanged);
  connect(m_pEnglish, &QRadioButton::clicked, this, &CSetupDlg::OnLanguageChanged);

  // The running number fixes each box's index in m_pChecks, which PutValues, SetLabels and
  // TakeValues rely on.
  int n = 0;
  ForEachCheck([&](const CheckSpec& check) {
    auto* box = new QCheckBox(this);
    box->setObjectName(ControlName(check.id));
    PlaceAt(box, du, check.x, check.y, check.cx, check.cy);
    m_pChecks[n++] = box;
  });

  m_pRecodeAfter = MakeLabel(this, QString(), Qt::AlignCenter, du, 7, 58, 212, 12);
  m_pRecodeAfter->setObjectName(ControlName(kIdRecodeAfter));

  m_pPrecision = new QLineEdit(this);
  m_pPrecision->setObjectName(ControlName(kIdPrecision));
  // Lets through digits only, but also an empty text, and does not look at the range, so
  // TakeValues still has to check the value.
  m_pPrecision->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pPrecision));
  m_pPrecision->setAlignment(Qt::AlignCenter);
  m_pPrecision->setTextMargins(0, 0, 0, 0);
  PlaceAt(m_pPrecision, du, 7, 126, 9, 12);

  m_pPrecisionLabel = MakeLabel(this, QString(), Qt::AlignLeft | Qt::AlignTop, du, 19, 124, 200, 16);
  m_pPrecisionLabel->setObjectName(ControlName(kIdPrecisionLabel));
  m_pPrecisionLabel->setWordWrap(true);

  m_pLatinicaLabel = MakeLabel(this, QString(), Qt::AlignCenter, du, 7, 155, 212, 8);

  m_pEncodingLabel = MakeLabel(this, QString(), Qt::AlignLeft | Qt::AlignVCenter, du, 7, kEncodingTop + 2, 90, 8);
  m_pEncoding = new QComboBox(this);
  m_pEncoding->setObjectName(ControlName(kIdOutputEncoding));
  // The entries start without text so that PutValues has indices to select; SetLabels supplies the
  // wording.
  for (int i = 0; i < static_cast<int>(std::size(kEncodings)); ++i) m_pEncoding->addItem(QString(), i);
  PlaceAt(m_pEncoding, du, 100, kEncodingTop, 119, 12);

  auto* fonts = new CIconButton(this);
  fonts->setObjectName(ControlName(kIdFonts));
  fonts->SetIcons(kIconFontsHot, kIconFonts);
  fonts->setAutoDefault(false);
  PlaceAt(fonts, du, 7, kButtonsTop, 70, 20);
  m_pFonts = fonts;
  connect(m_pFonts, &QPushButton::clicked, this, &CSetupDlg::OnFonts);

  auto* close = new CIconButton(this);
  close->setObjectName(ControlName(kIdOk));
  close->SetIcons(kIconCloseHot, kIconClose);
  close->setDefault(true);
  PlaceAt(close, du, 149, kButtonsTop, 70, 20);
  m_pClose = close;
  connect(m_pClose, &QPushButton::clicked, this, &CSetupDlg::accept);
  CCaptionPainter::Install(this, CaptionKind::Standard, CCaptionPainter::CloseButton, CCaptionPainter::FramesFor(NativeFramesWanted()));
}

// Without the m_bInitDone test, a dialog that was never opened would write members that were never
// read from the store; m_bWritten prevents a second write after done.
CSetupDlg::~CSetupDlg() {
  // Settings are written whatever the way the window goes.
  if (m_bInitDone && !m_bWritten) {
    const bool valid = TakeValues();
    WriteSettings(valid || !m_bPrecisionInvalid);
  }
}

int CSetupDlg::exec() {
  InitDialog();
  return QDialog::exec();
}

void CSetupDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

void CSetupDlg::InitDialog() {
  // A hidden dialog that is shown again keeps what the user has entered instead of reading the
  // store once more.
  if (m_bInitDone) return;
  m_bInitDone = true;
  m_nLabelLanguage = ReadInterfaceLanguage();
  m_nPrecision = ReadIntSetting(kSectionRecoding, "Precision", 7);
  m_bShowNoAutoRecoding = ReadIntSetting(kSectionParameters, "Show no auto recoding", 0);
  m_bShowWrongClipboardFormat = ReadIntSetting(kSectionParameters, "Show wrong clipboard format", 0);
  m_bAutoRecode = ReadIntSetting(kSectionParameters, "Auto recode", 1);
  m_bAutoRecodeFile = ReadIntSetting(kSectionParameters, "Auto recode file", 1);
  m_bAutoRecodeClipboard = ReadIntSetting(kSectionParameters, "Auto recode clipboard", 1);
  m_bSaveLastScheme = ReadIntSetting(kSectionParameters, "Save last scheme", 1);
  m_bNoSj = ReadIntSetting(kSectionParameters, "No Sj", 0);
  m_bWAsVe = ReadIntSetting(kSectionParameters, "W as Ve", 0);
  m_bPreviewOnDblClk = ReadIntSetting(kSectionParameters, "Show preview on dblckl", 0);
  m_bSetClipboardViewer = ReadIntSetting(kSectionParameters, "Set clipboard viewer", 1);
  m_bSeparateEnglish = ReadIntSetting(kSectionParameters, "Sparate english", 0);
  m_bAccurateDetection = ReadIntSetting(kSectionRecoding, "Smart detection", 1);
  // Only a stored 1 counts as on here, so 5 gives 0. The other flags keep the number read; any
  // nonzero value shows as checked and becomes 1 when TakeValues reads the box.
  m_bNativeFrames = ReadIntSetting(kSectionParameters, "Native frames", 0) == 1 ? 1 : 0;
  // Keeps the value a valid index into kEncodings: a stored 7 becomes 2 and -1 becomes 0.
  m_nOutputEncoding = std::clamp(ReadIntSetting(kSectionParameters, "Output encoding", 0), 0,
                                 static_cast<int>(std::size(kEncodings)) - 1);
  // A stored 12 becomes 9 and -3 becomes 0, so the edit starts with a value that TakeValues
  // accepts.
  m_nPrecision = std::clamp(m_nPrecision, kPrecisionLow, kPrecisionHigh);
  // Any other language becomes -1, which selects neither button and is written back as -1 unless
  // the user picks one.
  m_nLanguageChoice = m_nLabelLanguage == 0 ? 0 : m_nLabelLanguage == 1 ? 1 : -1;
  PutValues();
  SetLabels();
}

void CSetupDlg::PutValues() {
  int n = 0;
  ForEachCheck([&](const CheckSpec& check) { m_pChecks[n++]->setChecked(this->*check.member != 0); });
  m_pPrecision->setText(QString::number(m_nPrecision));
  m_pEncoding->setCurrentIndex(m_nOutputEncoding);
  // Neither radio button is on for a language value other than 0 and 1.
  m_pRussian->setAutoExclusive(false);
  // Qt does not uncheck the checked button of an auto-exclusive group, so the property is off for
  // both while their states are set. Turning it back on makes a click on one clear the other
  // again.
  m_pEnglish->setAutoExclusive(false);
  m_pRussian->setChecked(m_nLanguageChoice == 0);
  m_pEnglish->setChecked(m_nLanguageChoice == 1);
  m_pRussian->setAutoExclusive(true);
  m_pEnglish->setAutoExclusive(true);
}

// Copies the controls into the members and returns false when the precision is not a number in
// range. The copying stops at that point: the boxes of kChecksBefore have been taken by then,
// while the remaining boxes, the language and the encoding keep their earlier values. A failure
// also shows a message, sets m_bPrecisionInvalid and moves the focus to the edit.
bool CSetupDlg::TakeValues() {
  m_bPrecisionInvalid = false;
  auto take = [this](const CheckSpec* begin, const CheckSpec* end, int first) {
    for (const CheckSpec* s = begin; s != end; ++s) this->*(s->member) = m_pChecks[first++]->isChecked() ? 1 : 0;
  };
  // The sizes give the offsets into m_pChecks: with 7 and 2 rows, the three tables start at 0, 7
  // and 9.
  constexpr int before = static_cast<int>(std::size(kChecksBefore));
  constexpr int after = static_cast<int>(std::size(kChecksAfter));
  take(std::begin(kChecksBefore), std::end(kChecksBefore), 0);

  bool ok = false;
  // An empty text fails the conversion, and so does a number too large for int; both get the
  // integer message. "12" converts and is refused by the range check below.
  const int value = m_pPrecision->text().trimmed().toInt(&ok);
  if (!ok) {
    m_bPrecisionInvalid = true;
    m_pPrompts->Message(this, IntegerMessage(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    m_pPrecision->setFocus();
    return false;
  }
  if (value < kPrecisionLow || value > kPrecisionHigh) {
    m_bPrecisionInvalid = true;
    m_pPrompts->Message(this, IntegerRangeMessage(kPrecisionLow, kPrecisionHigh), Prompts::Buttons::Ok,
                        Prompts::Icon::Warning);
    m_pPrecision->setFocus();
    // With the text selected, the next digit typed replaces the refused value.
    m_pPrecision->selectAll();
    return false;
  }
  m_nPrecision = value;

  take(std::begin(kChecksAfter), std::end(kChecksAfter), before);
  m_nLanguageChoice = m_pRussian->isChecked() ? 0 : m_pEnglish->isChecked() ? 1 : -1;
  take(std::begin(kChecksLast), std::end(kChecksLast), before + after);
  // A combo box without a selection reports -1, which is stored as 0, the source's encoding.
  m_nOutputEncoding = std::max(0, m_pEncoding->currentIndex());
  return true;
}

void CSetupDlg::DrawCaption() {
  setWindowTitle(m_strCaption);
  CCaptionPainter::Draw(this);
}

void CSetupDlg::SetLabels() {
  // Painting is held back until all texts are in place, so a language change does not show a
  // half-translated dialog; every path must reach the matching call at the end.
  setUpdatesEnabled(false);
  m_strCaption = tr("Program setup");
  m_pClose->setText(tr("Close"));
  m_pFonts->setText(tr("Fonts"));
  int n = 0;
  ForEachCheck([&](const CheckSpec& check) {
    QCheckBox* box = m_pChecks[n++];
    box->setFont(QFont());  // wrapped in the dialog's font, whatever the last language needed
    box->setText(Wrapped(box, tr(check.text)));
  });
  m_pRecodeAfter->setText(tr("Recode immediately after:"));
  m_pLanguageLabel->setText(tr("Interface language  :"));
  m_pLatinicaLabel->setText(tr("Latinica:"));
  m_pRussian->setText(tr("Russian"));
  m_pEnglish->setText(tr("English"));
  m_pEncodingLabel->setText(tr("Output encoding :"));
  // Changing the texts in place keeps the selected entry, which clearing and refilling the list
  // would lose.
  for (int i = 0; i < m_pEncoding->count(); ++i)
    m_pEncoding->setItemText(i, tr(kEncodings[i]));
  // The English form keeps its 50 blanks, which push the hint to the end of the line.
  m_pPrecisionLabel->setText(tr("Precision of auto-recoding"
                                "                                                  "
                                "(7-optimal, 0-show all)"));
  // Has to follow the last setText, since it works on the texts the controls hold.
  FitDialogTexts(this);
  DrawCaption();
  setUpdatesEnabled(true);
}

void CSetupDlg::OnLanguageChanged() {
  // Moves the button just clicked into m_nLanguageChoice, and keeps the other entries made so far
  // in the members.
  TakeValues();
  m_nLabelLanguage = m_nLanguageChoice;
  // The catalogues of the language chosen, for this dialog now and every window from here on.
  UseInterfaceLanguage(m_nLabelLanguage, QLocale::system());
  // Must come after the switch of catalogues, because tr looks the texts up at the moment of the
  // call.
  SetLabels();
}

// The font does not wait for WriteSettings: a chosen one is stored at once, however the dialog is
// closed later. Cancelling the font dialog leaves the stored keys untouched.
void CSetupDlg::OnFonts() {
  const LogFontKeys stored = ReadFontSettings();
  // No font chosen yet: start from the dialog's own font.
  const QFont initial = stored.height == 0 ? font() : QFontFromLogFont(stored);
  const std::optional<QFont> chosen = m_pPrompts->ChooseFont(this, initial);
  if (chosen) WriteFontSettings(LogFontFromQFont(*chosen));
}

void CSetupDlg::accept() {
  // An invalid precision keeps the dialog open here. When it is valid, QDialog::accept calls done,
  // which reads the controls again and writes the settings.
  if (!TakeValues()) return;
  QDialog::accept();
}

// Rejecting, as with Escape or the window's close button, comes here too, so it also saves the
// changes. Unlike accept, this closes the dialog even after a failed precision check, and the
// other settings are still written.
void CSetupDlg::done(int result) {
  if (!m_bWritten) {
    const bool valid = TakeValues();
    WriteSettings(valid || !m_bPrecisionInvalid);
  }
  QDialog::done(result);
}

// The key names must match those in InitDialog letter for letter, including "Sparate english" and
// "Show preview on dblckl"; respelling one would cut it off from the values already stored.
void CSetupDlg::WriteSettings(bool withPrecision) {
  // Tells done and the destructor that nothing is left to write.
  m_bWritten = true;
  // A precision that failed its check keeps the stored value.
  if (withPrecision) WriteIntSetting(kSectionRecoding, "Precision", m_nPrecision);
  WriteIntSetting(kSectionParameters, "Show no auto recoding", m_bShowNoAutoRecoding);
  WriteIntSetting(kSectionParameters, "Show wrong clipboard format", m_bShowWrongClipboardFormat);
  WriteIntSetting(kSectionParameters, "Auto recode", m_bAutoRecode);
  WriteIntSetting(kSectionParameters, "Auto recode file", m_bAutoRecodeFile);
  WriteIntSetting(kSectionParameters, "Auto recode clipboard", m_bAutoRecodeClipboard);
  WriteIntSetting(kSectionParameters, "Save last scheme", m_bSaveLastScheme);
  WriteIntSetting(kSectionParameters, "No Sj", m_bNoSj);
  WriteIntSetting(kSectionParameters, "W as Ve", m_bWAsVe);
  WriteIntSetting(kSectionParameters, "Show preview on dblckl", m_bPreviewOnDblClk);
  WriteIntSetting(kSectionParameters, "Language", m_nLanguageChoice);
  WriteIntSetting(kSectionParameters, "Set clipboard viewer", m_bSetClipboardViewer);
  WriteIntSetting(kSectionParameters, "Sparate english", m_bSeparateEnglish);
  WriteIntSetting(kSectionRecoding, "Smart detection", m_bAccurateDetection);
  WriteIntSetting(kSectionParameters, "Native frames", m_bNativeFrames);
  WriteIntSetting(kSectionParameters, "Output encoding", m_nOutputEncoding);
}
