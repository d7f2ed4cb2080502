// Opening an address in the user's web browser. Programs are started with an argument vector, never
// through a shell, so nothing in an address is ever read as a command.
#pragma once

#include <string>
#include <vector>

// Results of an open, numbered as the classic shell numbers them: above 32 is success.
inline constexpr int kOpenSucceeded = 42;
inline constexpr int kOpenOutOfResources = 0;
inline constexpr int kOpenFileNotFound = 2;
inline constexpr int kOpenPathNotFound = 3;
inline constexpr int kOpenAccessDenied = 5;
inline constexpr int kOpenOutOfMemory = 8;
inline constexpr int kOpenBadFormat = 11;
inline constexpr int kOpenAssociationIncomplete = 27;
inline constexpr int kOpenNoAssociation = 31;

// Opens `address` with xdg-open; when that fails, with the desktop entry that `xdg-mime query default
// text/html` names. The result of xdg-open is returned when there is no such entry. A program that is
// still running after a short while counts as started.
int OpenAddress(const std::string& address);
// Only the second way: the default handler of text/html. `fallbackResult` is returned when there is
// none.
int OpenWithHtmlHandler(const std::string& address, int fallbackResult);

// What a desktop entry says about starting its program.
struct DesktopEntry {
  std::string path;  // the file read
  std::string exec;  // the Exec value, with the string escapes undone
  std::string name;
  std::string icon;
};

// Finds the desktop entry with id `id` ("firefox-esr.desktop") in the applications folders of
// $XDG_DATA_HOME and $XDG_DATA_DIRS. False when there is none or it has no Exec line.
bool FindDesktopEntry(const std::string& id, DesktopEntry& entry);
// Reads the [Desktop Entry] group of a file.
bool ReadDesktopEntry(const std::string& path, DesktopEntry& entry);
// Splits an Exec value into arguments by its quoting rules. False when the quoting is broken.
bool SplitExec(const std::string& exec, std::vector<std::string>& args);
// The command that opens `address`: the Exec arguments with the field codes replaced, the address as
// one argument; appended at the end when the line has no %f, %F, %u or %U. Empty when broken.
std::vector<std::string> ExpandExec(const DesktopEntry& entry, const std::string& address);

// Starts `argv` (found on PATH) without a shell, with standard input from /dev/null. Returns 0 and
// the process id, or the errno of the failed start.
int StartProgram(const std::vector<std::string>& argv, int* pid, int stdoutFd = -1);
// Waits up to `timeoutMs` for `pid`. True with its wait status when it ended; false when it still runs
// (it is then reaped in the background once it ends).
bool WaitProgram(int pid, int timeoutMs, int* status);
// The result code for a failed start with `error` (an errno).
int OpenResultOfErrno(int error);
// How long OpenAddress waits for xdg-open to finish (milliseconds); tests shorten it.
void SetOpenWaitMs(int ms);
