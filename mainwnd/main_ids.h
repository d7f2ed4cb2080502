// The numbers of the main window: its commands (toolbar, context menu, lower panel, keys) and its
// other controls. Each control and each command's action keeps its number as its objectName.
#pragma once

// Command numbers of the toolbar, the context menu and the lower panel.
namespace cmd {
inline constexpr int kWriteFile = 32774;        // context menu
inline constexpr int kWriteClipboard = 32776;   // context menu, Ctrl+Insert, Ctrl+C
inline constexpr int kSaveScheme = 32777;       // context menu
inline constexpr int kFromFile = 32778;
inline constexpr int kFromClipboard = 32779;
inline constexpr int kBatch = 32780;
inline constexpr int kToFile = 32781;
inline constexpr int kToClipboard = 32782;
inline constexpr int kViewSource = 32783;
inline constexpr int kSaveAsScheme = 32784;
inline constexpr int kSettings = 32785;
inline constexpr int kAbout = 32786;
inline constexpr int kViewResult = 32787;
inline constexpr int kPreviewResult = 32788;    // context menu
inline constexpr int kPrintResult = 32789;      // Ctrl+P: the preview of the selected line, printed
inline constexpr int kCheckUpdates = 32790;
inline constexpr int kHelp = 32794;
inline constexpr int kRecode = 1000;
inline constexpr int kStop = 1002;
inline constexpr int kEditScheme = 1021;
inline constexpr int kCreateScheme = 1022;
inline constexpr int kDeleteScheme = 1023;
inline constexpr int kExit = 1028;
}  // namespace cmd

// The main window's controls that are no command.
namespace ctl {
inline constexpr int kTime = 1001;            // seconds the last run took
inline constexpr int kVariantList = 1003;
inline constexpr int kProgress = 1004;
inline constexpr int kFound = 1005;           // variants the last run found
inline constexpr int kTotalShow = 1006;       // "Don't show more than"
inline constexpr int kSchemeCombo = 1010;
inline constexpr int kHeader = 1013;          // "Select one variant of recoding :"
inline constexpr int kTimeLabel = 1015;       // "Time of last recoding :"
inline constexpr int kTimeUnit = 1016;        // "sec."
inline constexpr int kFoundLabel = 1017;      // "Whole found :"
inline constexpr int kFoundUnit = 1018;       // "var."
inline constexpr int kTotalShowLabel = 1019;  // "Don't show more than :"
inline constexpr int kTotalShowUnit = 1020;   // "var."
inline constexpr int kDefaultButton = 1029;   // hidden: takes Enter
inline constexpr int kContextMenu = 136;      // the variant list's menu
}  // namespace ctl
