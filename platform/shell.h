// Opening an address in the user's web browser, for programs without Qt. Programs are started with an
// argument vector, never through a shell, so nothing in an address is ever read as a command.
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

// Opens `address` with xdg-open, without a shell, and waits a short while for its answer: a program
// that is still running by then counts as started. The result says what failed: no xdg-open or no
// program for the address (kOpenNoAssociation), a file address that is not there, xdg-open that
// cannot be run. The desktop program opens addresses through Qt (QDesktopServices) instead.
int OpenAddress(const std::string& address);

// Starts `argv` (found on PATH) without a shell, with standard input from /dev/null. Returns 0 and
// the process id, or the errno of the failed start.
int StartProgram(const std::vector<std::string>& argv, int* pid, int stdoutFd = -1);
// Waits up to `timeoutMs` for `pid`. True with its wait status when it ended; false when it still runs
// (it is then reaped in the background once it ends).
bool WaitProgram(int pid, int timeoutMs, int* status);
// The result code for a failed start with `error` (an errno).
int OpenResultOfErrno(int error);
