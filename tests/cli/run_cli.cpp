/*
 * Runs a program in a child process for the tests, either to its end in one call or left running
 * under an object. RunCli feeds standard input and drains the output pipes and the pseudo-terminal
 * in one poll() loop, then reaps the child. CliProcess sends the output to files instead, so the
 * child can run on with nobody reading. Both start the child in a session of its own, and both
 * give its end as an exit status or 128 plus the signal. A child that fails before or at execv()
 * exits with 127.
 */
#include "run_cli.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#ifndef VELTRIX_CLI_PATH
#error "VELTRIX_CLI_PATH must name the built program"
#endif

CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options) {
  const std::string program = options.program.empty() ? VELTRIX_CLI_PATH : options.program;
  std::vector<std::string> argv;
  if (options.fileSizeLimitBlocks > 0 || options.memoryLimitKiB > 0) {
    std::string limits;
    if (options.fileSizeLimitBlocks > 0) limits += "ulimit -f " + std::to_string(options.fileSizeLimitBlocks) + " && ";
    if (options.memoryLimitKiB > 0) limits += "ulimit -v " + std::to_string(options.memoryLimitKiB) + " && ";
    // The program becomes $0 and the arguments "$@", so none of them needs shell quoting. With 8
    // blocks the script is: ulimit -f 8 && exec "$0" "$@". Because of exec the program keeps the
    // shell's process id, so the kill and the wait below reach the program itself.
    argv = {"/bin/sh", "-c", limits + "exec \"$0\" \"$@\"", program};
  } else {
    argv = {program};
  }
  argv.insert(argv.end(), args.begin(), args.end());

  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) return {};
  int master = -1;
  std::string slaveName;
  if (options.terminal || options.outputOnTerminal) {
    // O_NOCTTY keeps the test process from taking this terminal as its own.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) || unlockpt(master)) return {};
    slaveName = ptsname(master);
  }
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    setsid();  // no controlling terminal unless the pseudo-terminal becomes one
    int terminal = -1;
    // Opened after setsid() and without O_NOCTTY, which on Linux makes it the controlling terminal
    // of the new session.
    if (options.terminal || options.outputOnTerminal) {
      // Kept open: the terminal hangs up when its last descriptor in the session closes.
      terminal = open(slaveName.c_str(), O_RDWR);
      if (terminal < 0) _exit(127);
    }
    dup2(in[0], 0);
    if (options.outputOnTerminal) {
      termios raw;
      // In the default mode the terminal would turn each "\n" written into "\r\n".
      if (tcgetattr(terminal, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(terminal, TCSANOW, &raw);
      }
      dup2(terminal, 1);
      close(out[1]);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    // A copy of in[1] left open here would keep the program from seeing the end of its own input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], master})
      if (fd > 2) close(fd);
    setenv("LC_ALL", "C.UTF-8", 1);
    // Applied after LC_ALL, so a test can override or unset that too.
    for (const auto& [name, value] : options.env) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) _exit(127);
    std::vector<char*> cargv;
    // The pointers refer to the strings in argv, which must not change before execv().
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  // The parent gives up its copies of the child's ends; with out[1] or err[1] still open, the
  // reads below would not reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The newline completes the line, as Enter would, and the answer waits in the terminal until the
  // program reads it.
  if (options.terminal && !options.terminalAnswer.empty()) {
    const std::string typed = options.terminalAnswer + "\n";
    (void)!write(master, typed.data(), typed.size());
  }
  // Standard input is written while the outputs are read, so that neither side can block the other.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  int inFd = in[1];
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  CliRun run;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[4];
    int n = 0;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (master >= 0) fds[n++] = {master, POLLIN, 0};
    // The 30 s start anew with each wakeup, so they limit silence, not the whole run.
    if (poll(fds, n, 30000) <= 0) break;  // a run that hangs ends the test instead of the suite
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        // With SIGPIPE ignored, a program that has closed its input makes this return -1, and the
        // rest of the input is dropped.
        ssize_t w = write(inFd, options.input.data() + written, options.input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w <= 0 || written == options.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      if (fds[i].fd == master) {
        if (r > 0) run.terminal.append(buf, static_cast<size_t>(r));
        // On Linux the read fails once the last descriptor of the terminal's other side is closed;
        // that counts as its end.
        if (r <= 0) {
          close(master);
          master = -1;
        }
        continue;
      }
      std::string& dst = fds[i].fd == out[0] ? run.out : run.err;
      if (r > 0) {
        dst.append(buf, static_cast<size_t>(r));
      } else {
        (fds[i].fd == out[0] ? outOpen : errOpen) = false;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  // What is still on its way from the terminal, once the process has closed its descriptors.
  while (master >= 0) {
    pollfd p{master, POLLIN, 0};
    char buf[65536];
    ssize_t r = poll(&p, 1, 1000) > 0 ? read(master, buf, sizeof buf) : 0;
    if (r <= 0) break;
    run.terminal.append(buf, static_cast<size_t>(r));
  }
  if (master >= 0) close(master);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // An output still open here means that the loop gave up, and waitpid() could then block for
  // good. Such a run usually reports 128 + 9 = 137.
  if (outOpen || errOpen) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& outputDir, bool withInput)
    : outPath_(outputDir + "/process.out"), errPath_(outputDir + "/process.err") {
  int in[2] = {-1, -1};
  if (withInput && pipe(in) != 0) return;
  // dup2() does not copy the close-on-exec flag, so descriptors 1 and 2 survive execv() while
  // these originals close.
  const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = fork();
  if (pid_ == 0) {
    // Makes the child the leader of its own process group, which kill(-pid_) relies on.
    setsid();
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(withInput ? in[0] : nothing, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd : {in[0], in[1], nothing})
      if (fd > 2) close(fd);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<std::string> argv = {VELTRIX_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  close(out);
  close(err);
  if (withInput) {
    close(in[0]);
    input_ = in[1];
    // Keeps programs started later from holding this pipe open, which would hide the effect of
    // CloseInput().
    fcntl(input_, F_SETFD, FD_CLOEXEC);
  }
}

CliProcess::~CliProcess() {
  CloseInput();
  // Once status_ is set the process has been reaped and its id may belong to another, so nothing
  // is killed.
  if (pid_ > 0 && status_ < 0) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGCONT);
    waitpid(pid_, nullptr, 0);
  }
}

void CliProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool CliProcess::Ended() {
  if (status_ >= 0) return true;
  int status;
  // A process can be reaped once, so the status is kept for later calls.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

int CliProcess::Wait() {
  if (pid_ <= 0) return -1;
  for (int waited = 0; !Ended() && waited < 30000; ++waited) {
    // A deadline, not a pause the test relies on: poll() on nothing returns after 1 ms.
    poll(nullptr, 0, 1);
  }
  if (!Ended()) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGCONT);
    int status;
    waitpid(pid_, &status, 0);
    status_ = 128 + SIGKILL;
  }
  return status_;
}

namespace {
// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::string out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}
}  // namespace

std::string CliProcess::Err() const { return Slurp(errPath_); }
std::string CliProcess::Out() const { return Slurp(outPath_); }

std::string CliProcess::WaitChannel() const {
  if (status_ >= 0) return "";
  std::string w = Slurp("/proc/" + std::to_string(pid_) + "/wchan");
  while (!w.empty() && (w.back() == '\n' || w.back() == 0)) w.pop_back();
  return w;
}
