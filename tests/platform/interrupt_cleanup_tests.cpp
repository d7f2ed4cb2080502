// A signal ends a process that writes temporary files on many threads at once: every file registered
// is removed, on whichever thread the handler runs, and the process ends by that signal.
#include "platform/interrupt_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace {

int FilesIn(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

// Makes `path` and registers it as one step, as the program's writers do; false when no slot was had.
bool MakeTemporary(const std::string& path) {
  const InterruptsHeld held;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  close(fd);
  return RegisterTemporary(path) >= 0;
}

// Runs `child` in a child process that then sends itself SIGTERM; the signal that ended it, or -1.
int EndedBy(const std::function<bool()>& child) {
  const pid_t pid = fork();
  if (pid == 0) {
    PrepareInterruptCleanup();
    if (!child()) _exit(3);
    kill(getpid(), SIGTERM);
    _exit(4);  // not reached: the handler ends the process by the signal
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Far more than one chunk of slots, made by many threads at once.
TEST(InterruptCleanup, EveryThreadsTemporariesGo) {
  TempDir dir;
  constexpr int kThreads = 8, kEach = 40;
  EXPECT_EQ(EndedBy([&] {
              std::vector<std::thread> threads;
              std::vector<char> made(kThreads, 0);
              for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&, t] {
                  bool ok = true;
                  for (int i = 0; i < kEach; ++i)
                    ok = MakeTemporary(dir / ("t" + std::to_string(t) + "-" + std::to_string(i))) && ok;
                  made[t] = ok;
                });
              for (std::thread& t : threads) t.join();
              for (char ok : made)
                if (!ok) return false;
              return FilesIn(dir.path()) == kThreads * kEach;
            }),
            SIGTERM);
  EXPECT_EQ(FilesIn(dir.path()), 0);
}

// A file forgotten (renamed into place, in the program) stays, in whatever chunk its slot is.
TEST(InterruptCleanup, ForgottenFilesStay) {
  TempDir dir;
  EXPECT_EQ(EndedBy([&] {
              std::vector<int> slots;
              for (int i = 0; i < 70; ++i) {
                const std::string path = dir / ("f" + std::to_string(i));
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (fd < 0) return false;
                close(fd);
                slots.push_back(RegisterTemporary(path));
                if (slots.back() < 0) return false;
              }
              ForgetTemporary(slots[3]);
              ForgetTemporary(slots[66]);
              return true;
            }),
            SIGTERM);
  EXPECT_EQ(FilesIn(dir.path()), 2);
  EXPECT_TRUE(std::filesystem::exists(dir / "f3"));
  EXPECT_TRUE(std::filesystem::exists(dir / "f66"));
}

// The signal comes while another thread is creating and registering its files: the handler waits
// for that thread's step, so none of its files is left behind.
TEST(InterruptCleanup, ASignalDuringAnotherThreadsStepWaitsForIt) {
  TempDir dir;
  EXPECT_EQ(EndedBy([&] {
              int ready[2];
              if (pipe(ready) != 0) return false;
              std::thread writer([&] {
                // One step: the files are made, the signal is sent meanwhile, then they are registered.
                const InterruptsHeld held;
                std::vector<std::string> paths;
                for (int i = 0; i < 300; ++i) {
                  paths.push_back(dir / ("w" + std::to_string(i)));
                  const int fd = open(paths.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                  if (fd >= 0) close(fd);
                }
                if (write(ready[1], "x", 1) != 1) return;
                for (const std::string& path : paths) RegisterTemporary(path);
              });
              char c;
              if (read(ready[0], &c, 1) != 1) return false;
              // Sent while the writer is inside its step; this thread takes it (the writer holds it off).
              kill(getpid(), SIGTERM);
              writer.join();
              return false;  // not reached
            }),
            SIGTERM);
  EXPECT_EQ(FilesIn(dir.path()), 0);
}

}  // namespace
