#include "platform/interrupt_cleanup.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kTemporarySlots = 32;
constexpr int kChildSlots = 1024;

struct TemporarySlot {
  std::atomic<pid_t> owner{0};  // 0: free; set last, once the path is in place
  char path[PATH_MAX];
};
TemporarySlot g_temporaries[kTemporarySlots];

struct ChildSlot {
  std::atomic<pid_t> owner{0};
  std::atomic<pid_t> child{0};
};
ChildSlot g_children[kChildSlots];

std::atomic<bool> g_cleaning{false};

void OnInterrupt(int sig) {
  const pid_t self = getpid();
  // A second signal while the first is handled waits for the first to end the process.
  if (!g_cleaning.exchange(true)) {
    for (ChildSlot& c : g_children)
      if (c.owner.load() == self) kill(c.child.load(), sig);
    for (ChildSlot& c : g_children) {
      if (c.owner.load() != self) continue;
      int status;
      while (waitpid(c.child.load(), &status, 0) < 0 && errno == EINTR) {
      }
    }
    for (TemporarySlot& t : g_temporaries)
      if (t.owner.load() == self) unlink(t.path);
  }
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // not reached: the default action ends the process
}

void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : kSignals) {
      struct sigaction old {};
      if (sigaction(sig, nullptr, &old) != 0) continue;
      if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;  // ignored, or the program's own
      struct sigaction sa {};
      sa.sa_handler = OnInterrupt;
      sigemptyset(&sa.sa_mask);
      for (int other : kSignals) sigaddset(&sa.sa_mask, other);
      sa.sa_flags = SA_RESTART;
      sigaction(sig, &sa, nullptr);
    }
  });
}

}  // namespace

InterruptsHeld::InterruptsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof(saved_));
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

InterruptsHeld::~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr); }

int RegisterTemporary(const std::string& path) {
  InstallOnce();
  if (path.size() >= PATH_MAX) return -1;
  const pid_t self = getpid();
  for (int i = 0; i < kTemporarySlots; ++i) {
    TemporarySlot& t = g_temporaries[i];
    // A slot of another process (a parent's, copied over fork) is free to this one; -1: being filled.
    pid_t owner = t.owner.load();
    if (owner == self || owner == -1 || !t.owner.compare_exchange_strong(owner, -1)) continue;
    std::memcpy(t.path, path.c_str(), path.size() + 1);
    t.owner.store(self);
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot < 0 || slot >= kTemporarySlots) return;
  g_temporaries[slot].owner.store(0);
}

void PrepareInterruptCleanup() { InstallOnce(); }

void RegisterChild(pid_t pid) {
  InstallOnce();
  const pid_t self = getpid();
  for (ChildSlot& c : g_children) {
    pid_t owner = c.owner.load();
    if (owner == self || owner == -1 || !c.owner.compare_exchange_strong(owner, -1)) continue;
    c.child.store(pid);
    c.owner.store(self);
    return;
  }
}

void ForgetChild(pid_t pid) {
  const pid_t self = getpid();
  for (ChildSlot& c : g_children)
    if (c.owner.load() == self && c.child.load() == pid) c.owner.store(0);
}
