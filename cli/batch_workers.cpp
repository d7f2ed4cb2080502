#include "cli/batch_workers.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "cli/messages.h"
#include "engine/threads/thread_pool.h"
#include "platform/interrupt_cleanup.h"

namespace {

// One answer on a worker's pipe: file index, result, message length, messages.
struct Header {
  std::int32_t index;
  std::int32_t result;
  std::uint32_t length;
};

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

[[noreturn]] void WorkerMain(int fd, std::atomic<int>* next, int count, const std::function<int(int)>& work) {
  // One core per worker: the workers are the parallelism.
  SetPoolThreadCount(1);
  for (int i; (i = next->fetch_add(1)) < count;) {
    std::string messages;
    CaptureMessages(&messages);
    const int result = work(i);
    CaptureMessages(nullptr);
    const Header h{i, result, static_cast<std::uint32_t>(messages.size())};
    if (!WriteAll(fd, &h, sizeof h) || !WriteAll(fd, messages.data(), messages.size())) break;
  }
  close(fd);
  _exit(0);
}

}  // namespace

int WorkersFor(int count, int jobs) {
  // The cores the process may use (taskset, a cgroup's cpuset), not the machine's.
  const int cores = jobs > 0 ? jobs : UsableCores();
  return std::max(1, std::min(count, cores));
}

bool RunInWorkers(int count, int workers, const std::function<int(int)>& work,
                  const std::function<void(int, int, const std::string&)>& done, int lostResult) {
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return false;
  auto* next = new (shared) std::atomic<int>(0);
  std::fflush(stdout);
  std::fflush(stderr);

  struct Worker {
    pid_t pid;
    int fd;
    std::string pending;
  };
  std::vector<Worker> running;
  // A signal that ends the batch ends its workers first, which remove their temporary files.
  PrepareInterruptCleanup();
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      for (const Worker& other : running) close(other.fd);
      WorkerMain(fds[1], next, count, work);
    }
    close(fds[1]);
    RegisterChild(pid);
    running.push_back({pid, fds[0], {}});
  }
  if (running.empty()) {
    munmap(shared, sizeof(std::atomic<int>));
    return false;
  }

  struct Answer {
    int result;
    std::string messages;
  };
  std::vector<std::optional<Answer>> answers(static_cast<size_t>(count));
  int shown = 0;
  auto showReady = [&] {
    while (shown < count && answers[static_cast<size_t>(shown)]) {
      done(shown, answers[static_cast<size_t>(shown)]->result, answers[static_cast<size_t>(shown)]->messages);
      answers[static_cast<size_t>(shown)].reset();
      ++shown;
    }
  };
  size_t open = running.size();
  while (open > 0) {
    std::vector<pollfd> fds;
    for (const Worker& w : running)
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const pollfd& p : fds) {
      if (!p.revents) continue;
      Worker& w = *std::find_if(running.begin(), running.end(), [&](const Worker& x) { return x.fd == p.fd; });
      char buf[65536];
      const ssize_t n = read(w.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.pending.append(buf, static_cast<size_t>(n));
      for (;;) {
        if (w.pending.size() < sizeof(Header)) break;
        Header h;
        std::memcpy(&h, w.pending.data(), sizeof h);
        if (w.pending.size() < sizeof h + h.length) break;
        if (h.index >= 0 && h.index < count)
          answers[static_cast<size_t>(h.index)] = Answer{h.result, w.pending.substr(sizeof h, h.length)};
        w.pending.erase(0, sizeof h + h.length);
      }
    }
    showReady();
  }
  for (const Worker& w : running) {
    if (w.fd >= 0) close(w.fd);
    int status;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ForgetChild(w.pid);
  }
  // A file whose worker ended before answering (killed, out of memory) is not left unreported.
  for (int i = shown; i < count; ++i)
    if (!answers[static_cast<size_t>(i)]) answers[static_cast<size_t>(i)] = Answer{lostResult, {}};
  showReady();
  munmap(shared, sizeof(std::atomic<int>));
  return true;
}
