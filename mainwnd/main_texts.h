// Every text of the main window, in the code's English; its translations are the catalogue's
// (context "CMainDlg", res/translations/veltrix_LANG.ts).
#pragma once

#include <QtGlobal>

#include "mainwnd/main_ids.h"

namespace main_texts {

// A text and, where one English text has two translations, what tells them apart.
struct WindowText {
  // Doubles as the catalogue key: QT_TRANSLATE_NOOP only marks the literal for lupdate and yields
  // it unchanged, so the translation is looked up when the text is used. Changing one character,
  // even a trailing colon, leaves the old translation unmatched.
  const char* source;
  // Part of the key as well: a lookup that leaves it out misses the entry made with it. Null where
  // the English alone decides the translation.
  const char* comment = nullptr;
};

inline constexpr WindowText kPlaceholder{QT_TRANSLATE_NOOP("CMainDlg", "No recoding")};
inline constexpr WindowText kCannotRecodeFile{QT_TRANSLATE_NOOP("CMainDlg", "This text can not be auto-recoding")};
inline constexpr WindowText kCannotRecodeDrop{QT_TRANSLATE_NOOP("CMainDlg", "This tex can not be auto-recoding")};
// The macro expands to a braced pair and so fills both members, which is why no braces stand
// around it. The English equals kCannotRecodeFile; only the comment gives the clipboard message
// its own translation.
inline constexpr WindowText kCannotRecodeClipboard =
    QT_TRANSLATE_NOOP3("CMainDlg", "This text can not be auto-recoding", "the clipboard");
inline constexpr WindowText kErrorFromFile{QT_TRANSLATE_NOOP("CMainDlg", "Error reading from file")};
inline constexpr WindowText kErrorFile{QT_TRANSLATE_NOOP("CMainDlg", "Error reading file")};
inline constexpr WindowText kFileEmpty{QT_TRANSLATE_NOOP("CMainDlg", "The file is empty")};
inline constexpr WindowText kWrongClipboard{QT_TRANSLATE_NOOP("CMainDlg", "Clipboard contains wrong data format")};
inline constexpr WindowText kSchemeUnreadable{QT_TRANSLATE_NOOP("CMainDlg", "Error reading config file")};
inline constexpr WindowText kFileDialogTitle{QT_TRANSLATE_NOOP("CMainDlg", "Select file for converting")};
inline constexpr WindowText kConfirmDelete{QT_TRANSLATE_NOOP("CMainDlg", "Do you really want to delete this scheme?")};
inline constexpr WindowText kDeleteFailed{QT_TRANSLATE_NOOP("CMainDlg", "Can't delete this scheme!")};
// %1 has to be filled in after translating: with the value already in it, the text would match no
// catalogue entry.
inline constexpr WindowText kFileNotFound{QT_TRANSLATE_NOOP("CMainDlg", "File not found:\n%1")};
inline constexpr WindowText kHelpNotOpened{
    QT_TRANSLATE_NOOP("CMainDlg", "The help page could not be opened:\n%1\n\nNo web browser could be started.")};
inline constexpr WindowText kAuto{QT_TRANSLATE_NOOP("CMainDlg", "Auto")};

// The desktop's form: "All files (*)" lists files without an extension too.
inline constexpr WindowText kFileFilter{QT_TRANSLATE_NOOP("CMainDlg", "Text files (*.txt *.eml);;All files (*)")};
// No WindowText, so no catalogue entry: it reads the same in every language.
inline constexpr const char* kNoValue = "- -";
inline constexpr WindowText kIntegerMessage{QT_TRANSLATE_NOOP("CMainDlg", "Please enter an integer.")};
// Numbered places let a translation swap the bounds: QString::arg fills the lowest number first,
// so the lower bound is passed first whatever the word order.
inline constexpr WindowText kRangeMessage{QT_TRANSLATE_NOOP("CMainDlg", "Please enter an integer between %1 and %2.")};

// Commands and controls can mix in one table because no number occurs in both cmd and ctl.
struct Label {
  int id;
  // Empty braces, as in a separator's {0, {}}, leave source null, so a loop over kToolbar must
  // test the id before it uses the text.
  WindowText text;
};

// The keys of the commands, in QKeySequence's portable form; the tips name them. Several keys of
// one command are separated by "; ".
struct Shortcut {
  int command;
  // Separated by "; " because a comma can be the key itself: "Ctrl+," is one sequence, while
  // "Ctrl+V; Shift+Ins" holds two.
  const char* keys;
};

// No key sequence stands in two rows: Qt treats a shortcut shared by two enabled actions as
// ambiguous and triggers neither.
inline constexpr Shortcut kShortcuts[] = {
    {cmd::kFromFile, "Ctrl+O"},        {cmd::kFromClipboard, "Ctrl+V; Shift+Ins"},
    {cmd::kBatch, "Ctrl+B"},           {cmd::kToFile, "Ctrl+S"},
    {cmd::kToClipboard, "Ctrl+C; Ctrl+Ins"}, {cmd::kSaveAsScheme, "Ctrl+Shift+S"},
    {cmd::kViewSource, "Ctrl+U"},      {cmd::kViewResult, "Enter"},
    {cmd::kSettings, "Ctrl+,"},        {cmd::kAbout, "Ctrl+F1"},
    {cmd::kHelp, "F1"},                {cmd::kCheckUpdates, "Ctrl+Shift+U"},
    {cmd::kRecode, "F5"},              {cmd::kStop, "Esc"},
    {cmd::kPrintResult, "Ctrl+P"},
};

// The two "var." rows share one catalogue entry, as neither has a comment to tell them apart.
inline constexpr Label kLabels[] = {
    {cmd::kExit, {QT_TRANSLATE_NOOP("CMainDlg", "EXIT")}},
    {ctl::kHeader, {QT_TRANSLATE_NOOP("CMainDlg", "Select one variant of recoding :")}},
    {ctl::kTimeLabel, {QT_TRANSLATE_NOOP("CMainDlg", "Time of last recoding :")}},
    {ctl::kTimeUnit, {QT_TRANSLATE_NOOP("CMainDlg", "sec.")}},
    {ctl::kFoundLabel, {QT_TRANSLATE_NOOP("CMainDlg", "Whole found :")}},
    {ctl::kFoundUnit, {QT_TRANSLATE_NOOP("CMainDlg", "var.")}},
    {ctl::kTotalShowUnit, {QT_TRANSLATE_NOOP("CMainDlg", "var.")}},
    {ctl::kTotalShowLabel, {QT_TRANSLATE_NOOP("CMainDlg", "Don't show more than :")}},
};

inline constexpr Label kControlTips[] = {
    {cmd::kRecode, {QT_TRANSLATE_NOOP("CMainDlg", "Recode")}},
    {cmd::kStop, {QT_TRANSLATE_NOOP("CMainDlg", "Stop recode")}},
    {cmd::kCreateScheme, {QT_TRANSLATE_NOOP("CMainDlg", "Create new scheme")}},
    {cmd::kEditScheme, {QT_TRANSLATE_NOOP("CMainDlg", "Edit scheme")}},
    {ctl::kSchemeCombo, {QT_TRANSLATE_NOOP("CMainDlg", "Schemes for recoding")}},
    {ctl::kVariantList, {QT_TRANSLATE_NOOP("CMainDlg", "Variants of recoding")}},
    {cmd::kDeleteScheme, {QT_TRANSLATE_NOOP("CMainDlg", "Delete scheme")}},
};

// "Save as scheme" here and in kToolbar is one catalogue entry but two commands, kSaveScheme
// (32777) and kSaveAsScheme (32784), so tell rows apart by id, not by text.
inline constexpr Label kContextMenu[] = {
    {cmd::kWriteFile, {QT_TRANSLATE_NOOP("CMainDlg", "Write whole document to the file")}},
    {cmd::kWriteClipboard, {QT_TRANSLATE_NOOP("CMainDlg", "Put whole document to the clipboard")}},
    {cmd::kSaveScheme, {QT_TRANSLATE_NOOP("CMainDlg", "Save as scheme")}},
    {cmd::kPreviewResult, {QT_TRANSLATE_NOOP("CMainDlg", "Preview result of recoding")}},
    {cmd::kPrintResult, {QT_TRANSLATE_NOOP("CMainDlg", "Print whole document")}},
};

// Toolbar buttons in order; 0 is a separator.
inline constexpr Label kToolbar[] = {
    {cmd::kFromFile, {QT_TRANSLATE_NOOP("CMainDlg", "From file")}},
    {cmd::kFromClipboard, {QT_TRANSLATE_NOOP("CMainDlg", "From clipboard")}},
    {0, {}},
    {cmd::kBatch, {QT_TRANSLATE_NOOP("CMainDlg", "Batch convert")}},
    {0, {}},
    {cmd::kToFile, {QT_TRANSLATE_NOOP("CMainDlg", "To file")}},
    {cmd::kToClipboard, {QT_TRANSLATE_NOOP("CMainDlg", "To clipboard")}},
    {cmd::kSaveAsScheme, {QT_TRANSLATE_NOOP("CMainDlg", "Save as scheme")}},
    {0, {}},
    {cmd::kViewSource, {QT_TRANSLATE_NOOP("CMainDlg", "View source text")}},
    {cmd::kViewResult, {QT_TRANSLATE_NOOP("CMainDlg", "View result of recoding")}},
    {0, {}},
    {cmd::kSettings, {QT_TRANSLATE_NOOP("CMainDlg", "Settings")}},
    {0, {}},
    {cmd::kAbout, {QT_TRANSLATE_NOOP("CMainDlg", "About")}},
    {cmd::kHelp, {QT_TRANSLATE_NOOP("CMainDlg", "Help")}},
    {0, {}},
    {cmd::kCheckUpdates, {QT_TRANSLATE_NOOP("CMainDlg", "Check the new versions")}},
};

}  // namespace main_texts
