/*
 * Runs a program behind a pseudo-terminal, with the caller acting as keyboard and screen. The
 * constructor forks: the child puts the slave on stdin, stdout and stderr and execs, while the
 * parent keeps the master. Type writes to the master and PumpUntil drains it into shown_, so
 * output is collected only while PumpUntil runs. started() tells only that the fork succeeded; a
 * failed exec just ends the child with 127.
 */
#include "pty_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

PtyShell::PtyShell(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& env, const std::string& workingDir) {
  // O_CLOEXEC closes the master at execvp, so the shell does not hold its own terminal's other
  // end.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) || unlockpt(master_)) return;
  const std::string slave = ptsname(master_);
  // Wide enough that no line a test types wraps.
  winsize size{};
  size.ws_row = 50;
  size.ws_col = 250;
  pid_ = fork();
  if (pid_ < 0) return;
  if (pid_ == 0) {
    // Also makes the child's pid its process group id, which the destructor's kill(-pid_) relies
    // on.
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);  // the first terminal a session leader opens is its own
    if (fd < 0) _exit(127);
    ioctl(fd, TIOCSWINSZ, &size);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    for (const auto& [name, value] : env) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
    std::vector<char*> cargv;
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
}

PtyShell::~PtyShell() {
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);  // the shell's session: the shell and whatever it started
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyShell::Type(const std::string& keys) {
  size_t done = 0;
  while (master_ >= 0 && done < keys.size()) {
    // A write may take only part of the keys, so the loop resumes at the first unsent byte.
    const ssize_t w = write(master_, keys.data() + done, keys.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
}

bool PtyShell::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || master_ < 0) return done();
    // Short waits: the condition may come true through a file rather than through the terminal.
    pollfd p{master_, POLLIN, 0};
    // With 500 ms left this waits at most 20, with 7 left at most 7, then done() is asked again.
    if (poll(&p, 1, static_cast<int>(left < 20 ? left : 20)) > 0) {
      char buf[4096];
      const ssize_t r = read(master_, buf, sizeof buf);
      if (r > 0) shown_.append(buf, static_cast<size_t>(r));
      else if (r == 0 || errno != EINTR) return done();
    }
  }
}
