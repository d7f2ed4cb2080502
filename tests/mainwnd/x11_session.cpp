/*
 * Runs Xvfb as a child process and uses short xclip processes to write and read the clipboard.
 * Start forks, lets the server pick its display and reads the number back through a pipe; Stop
 * ends and reaps the child, also from the destructor. The xclip functions use the display named in
 * the environment.
 */
#include "tests/mainwnd/x11_session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbSession::~XvfbSession() { Stop(); }

bool XvfbSession::Start(QString* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    if (why) *why = "pipe failed";
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    if (why) *why = "fork failed";
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must drop its own write end, or read would not report end of file when the child
  // dies before naming a display.
  close(fds[1]);
  m_pid = pid;
  std::string number;
  QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    // Waiting in slices of 200 ms lets the loop check its 30-second deadline. The number comes
    // byte by byte up to a newline, so "99\n" becomes ":99".
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    if (why) *why = "Xvfb named no display";
    Stop();
    return false;
  }
  m_display = QStringLiteral(":") + QString::fromStdString(number);
  return true;
}

void XvfbSession::Stop() {
  // The reset to -1 below makes a second call, such as the destructor's after an explicit Stop, do
  // nothing.
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
}

bool XclipPut(const QByteArray& utf8) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
  if (!xclip.waitForStarted(10000)) return false;
  xclip.write(utf8);
  xclip.closeWriteChannel();
  // xclip goes into the background once it owns the selection; its first process ends then.
  return xclip.waitForFinished(10000) && xclip.exitCode() == 0;
}

QByteArray XclipGet(int timeoutMs) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
  QDeadlineTimer deadline(timeoutMs);
  while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    xclip.waitForFinished(10);
  }
  if (xclip.state() != QProcess::NotRunning) {
    xclip.kill();
    xclip.waitForFinished(1000);
    return {};
  }
  return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}
