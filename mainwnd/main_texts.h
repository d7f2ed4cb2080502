// Every text of the main window, in the code's English; its translations are the catalogue's
// (context "CMainDlg", res/translations/veltrix_LANG.ts).
#pragma once

#include <QtGlobal>

namespace main_texts {

// A text and, where one English text has two translations, what tells them apart.
struct WindowText {
  const char* source;
  const char* comment = nullptr;
};

inline constexpr WindowText kPlaceholder{QT_TRANSLATE_NOOP("CMainDlg", "No recoding")};
inline constexpr WindowText kCannotRecodeFile{QT_TRANSLATE_NOOP("CMainDlg", "This text can not be auto-recoding")};
inline constexpr WindowText kCannotRecodeDrop{QT_TRANSLATE_NOOP("CMainDlg", "This tex can not be auto-recoding")};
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
inline constexpr WindowText kFileNotFound{QT_TRANSLATE_NOOP("CMainDlg", "File not found:\n%1")};
inline constexpr WindowText kHelpNotOpened{
    QT_TRANSLATE_NOOP("CMainDlg", "The help page could not be opened:\n%1\n\nNo web browser could be started.")};
inline constexpr WindowText kAuto{QT_TRANSLATE_NOOP("CMainDlg", "Auto")};

// The desktop's form: "All files (*)" lists files without an extension too.
inline constexpr WindowText kFileFilter{QT_TRANSLATE_NOOP("CMainDlg", "Text files (*.txt *.eml);;All files (*)")};
inline constexpr const char* kNoValue = "- -";
inline constexpr WindowText kIntegerMessage{QT_TRANSLATE_NOOP("CMainDlg", "Please enter an integer.")};
inline constexpr WindowText kRangeMessage{QT_TRANSLATE_NOOP("CMainDlg", "Please enter an integer between %1 and %2.")};

struct Label {
  int id;
  WindowText text;
};

// The keys of the commands, in QKeySequence's portable form; the tips name them. Several keys of
// one command are separated by "; ".
struct Shortcut {
  int command;
  const char* keys;
};

inline constexpr int kPrintResult = 32789;  // Ctrl+P: the preview of the selected line, printed

inline constexpr Shortcut kShortcuts[] = {
    {32778, "Ctrl+O"},       {32779, "Ctrl+V; Shift+Ins"}, {32780, "Ctrl+B"},  {32781, "Ctrl+S"},
    {32782, "Ctrl+C; Ctrl+Ins"}, {32784, "Ctrl+Shift+S"}, {32783, "Ctrl+U"},  {32787, "Enter"},
    {32785, "Ctrl+,"},       {32786, "Ctrl+F1"},           {32794, "F1"},      {32790, "Ctrl+Shift+U"},
    {1000, "F5"},            {1002, "Esc"},                {kPrintResult, "Ctrl+P"},
};

inline constexpr Label kLabels[] = {
    {1028, {QT_TRANSLATE_NOOP("CMainDlg", "EXIT")}},
    {1013, {QT_TRANSLATE_NOOP("CMainDlg", "Select one variant of recoding :")}},
    {1015, {QT_TRANSLATE_NOOP("CMainDlg", "Time of last recoding :")}},
    {1016, {QT_TRANSLATE_NOOP("CMainDlg", "sec.")}},
    {1017, {QT_TRANSLATE_NOOP("CMainDlg", "Whole found :")}},
    {1018, {QT_TRANSLATE_NOOP("CMainDlg", "var.")}},
    {1020, {QT_TRANSLATE_NOOP("CMainDlg", "var.")}},
    {1019, {QT_TRANSLATE_NOOP("CMainDlg", "Don't show more than :")}},
};

inline constexpr Label kControlTips[] = {
    {1000, {QT_TRANSLATE_NOOP("CMainDlg", "Recode")}},
    {1002, {QT_TRANSLATE_NOOP("CMainDlg", "Stop recode")}},
    {1022, {QT_TRANSLATE_NOOP("CMainDlg", "Create new scheme")}},
    {1021, {QT_TRANSLATE_NOOP("CMainDlg", "Edit scheme")}},
    {1010, {QT_TRANSLATE_NOOP("CMainDlg", "Schemes for recoding")}},
    {1003, {QT_TRANSLATE_NOOP("CMainDlg", "Variants of recoding")}},
    {1023, {QT_TRANSLATE_NOOP("CMainDlg", "Delete scheme")}},
};

inline constexpr Label kContextMenu[] = {
    {32774, {QT_TRANSLATE_NOOP("CMainDlg", "Write whole document to the file")}},
    {32776, {QT_TRANSLATE_NOOP("CMainDlg", "Put whole document to the clipboard")}},
    {32777, {QT_TRANSLATE_NOOP("CMainDlg", "Save as scheme")}},
    {32788, {QT_TRANSLATE_NOOP("CMainDlg", "Preview result of recoding")}},
    {kPrintResult, {QT_TRANSLATE_NOOP("CMainDlg", "Print whole document")}},
};

// Toolbar buttons in order; 0 is a separator.
inline constexpr Label kToolbar[] = {
    {32778, {QT_TRANSLATE_NOOP("CMainDlg", "From file")}},
    {32779, {QT_TRANSLATE_NOOP("CMainDlg", "From clipboard")}},
    {0, {}},
    {32780, {QT_TRANSLATE_NOOP("CMainDlg", "Batch convert")}},
    {0, {}},
    {32781, {QT_TRANSLATE_NOOP("CMainDlg", "To file")}},
    {32782, {QT_TRANSLATE_NOOP("CMainDlg", "To clipboard")}},
    {32784, {QT_TRANSLATE_NOOP("CMainDlg", "Save as scheme")}},
    {0, {}},
    {32783, {QT_TRANSLATE_NOOP("CMainDlg", "View source text")}},
    {32787, {QT_TRANSLATE_NOOP("CMainDlg", "View result of recoding")}},
    {0, {}},
    {32785, {QT_TRANSLATE_NOOP("CMainDlg", "Settings")}},
    {0, {}},
    {32786, {QT_TRANSLATE_NOOP("CMainDlg", "About")}},
    {32794, {QT_TRANSLATE_NOOP("CMainDlg", "Help")}},
    {0, {}},
    {32790, {QT_TRANSLATE_NOOP("CMainDlg", "Check the new versions")}},
};

}  // namespace main_texts
