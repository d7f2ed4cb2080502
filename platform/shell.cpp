#include "platform/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

// How long OpenAddress waits for xdg-open to finish: a quick failure is reported, a browser that
// stays in the foreground counts as opened.
constexpr int kOpenWaitMs = 3000;

using Clock = std::chrono::steady_clock;

// Waits on a child with a deadline, in short naps.
bool WaitWithDeadline(int pid, int timeoutMs, int* status) {
  // A fixed point on the steady clock, so the naps do not add up beyond the timeout and a change
  // of the system time has no effect. A timeout of 0 still checks the child once.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int r = waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    // ECHILD ends here, for instance when the child was already reaped. The status 0 reads as a
    // normal exit with code 0.
    if (r < 0 && errno != EINTR) {
      *status = 0;
      return true;  // not ours to wait for any more
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
  }
}

}  // namespace

int OpenResultOfErrno(int error) {
  switch (error) {
    case ENOENT: return kOpenFileNotFound;
    case ENOTDIR: return kOpenPathNotFound;
    case EACCES:
    case EPERM: return kOpenAccessDenied;
    case ENOMEM: return kOpenOutOfMemory;
    case ENOEXEC: return kOpenBadFormat;
    case EAGAIN:
    case EMFILE:
    case ENFILE: return kOpenOutOfResources;
    default: return kOpenAssociationIncomplete;
  }
}

int StartProgram(const std::vector<std::string>& argv, int* pid, int stdoutFd) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  // The child starts in a session of its own, so that closing our terminal or window leaves it be.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  // The child would otherwise inherit the signals blocked in the calling thread.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t child = 0;
  const int error = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return error;
  if (pid) *pid = child;
  return 0;
}

bool WaitProgram(int pid, int timeoutMs, int* status) {
  int dummy = 0;
  if (!status) status = &dummy;
  // After a false the pid belongs to the detached thread, and the caller must not wait for it
  // again: once reaped, the number may go to another process.
  if (WaitWithDeadline(pid, timeoutMs, status)) return true;
  // Still running (a browser that stays in the foreground): reap it whenever it ends.
  std::thread([pid] {
    int s = 0;
    while (waitpid(pid, &s, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return false;
}

// xdg-open finds the user's program for the address (the desktop's own opener, or the default
// application of its type, with that application's command line) and says by its exit status what
// failed.
int OpenAddress(const std::string& address) {
  int result = kOpenSucceeded;
  int pid = 0;
  const int error = StartProgram({"xdg-open", address}, &pid);
  if (error != 0) {
    result = error == ENOENT ? kOpenNoAssociation : OpenResultOfErrno(error);
  } else {
    int status = 0;
    if (!WaitProgram(pid, kOpenWaitMs, &status)) return kOpenSucceeded;  // a browser in the foreground
    if (WIFEXITED(status)) {
      switch (WEXITSTATUS(status)) {
        case 0: return kOpenSucceeded;
        case 2: result = kOpenFileNotFound; break;   // a file address that is not there
        case 3:                                      // no tool to open it with
        case 4: result = kOpenNoAssociation; break;  // the tool failed
        default: result = kOpenAssociationIncomplete; break;
      }
    } else {
      result = kOpenAssociationIncomplete;
    }
  }
  return result;
}
