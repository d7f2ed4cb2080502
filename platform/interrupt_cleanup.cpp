#include "platform/interrupt_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kChildSlots = 1024;

// Slots for temporary files, 32 to a chunk: the first is the program's own, more are added as threads
// need them (two for each worker of a batch: a result and a backup's link at once) and kept for the
// process's life, so that the handler walks them without a lock.
constexpr int kChunkSlots = 32;
constexpr int kMostChunks = 80;  // a batch's 1,024 workers, and some more
struct Chunk {
  std::atomic<pid_t> owners[kChunkSlots] = {};  // 0: free; set last, once the path is in place
  char paths[kChunkSlots][PATH_MAX];
  std::atomic<Chunk*> next{nullptr};
};
Chunk g_firstChunk;

struct ChildSlot {
  std::atomic<pid_t> owner{0};
  std::atomic<pid_t> child{0};
};
ChildSlot g_children[kChildSlots];

std::atomic<bool> g_cleaning{false};
// Threads inside an InterruptsHeld: the handler, on whichever thread it runs, waits for them, so that
// a file created on one thread is registered before another thread's handler removes what is.
std::atomic<int> g_holding{0};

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
    while (g_holding.load() > 0) {
      const timespec pause{0, 1000000};
      nanosleep(&pause, nullptr);
    }
    for (Chunk* c = &g_firstChunk; c; c = c->next.load())
      for (int i = 0; i < kChunkSlots; ++i)
        if (c->owners[i].load() == self) unlink(c->paths[i]);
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
    // A child forked while another thread held its interruptions has that thread no more.
    pthread_atfork(nullptr, nullptr, [] { g_holding.store(0); });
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
  g_holding.fetch_add(1);
  if (g_cleaning.load()) {
    // Another thread is ending the process: nothing more is created meanwhile.
    g_holding.fetch_sub(1);
    for (;;) pause();
  }
}

InterruptsHeld::~InterruptsHeld() {
  g_holding.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr);
}

int RegisterTemporary(const std::string& path) {
  InstallOnce();
  if (path.size() >= PATH_MAX) return -1;
  const pid_t self = getpid();
  Chunk* chunk = &g_firstChunk;
  for (int n = 0; n < kMostChunks; ++n) {
    for (int i = 0; i < kChunkSlots; ++i) {
      std::atomic<pid_t>& owner = chunk->owners[i];
      // A slot of another process (a parent's, copied over fork) is free to this one; -1: being filled.
      pid_t seen = owner.load();
      if (seen == self || seen == -1 || !owner.compare_exchange_strong(seen, -1)) continue;
      std::memcpy(chunk->paths[i], path.c_str(), path.size() + 1);
      owner.store(self);
      return n * kChunkSlots + i;
    }
    Chunk* next = chunk->next.load();
    if (!next) {
      Chunk* added = new (std::nothrow) Chunk;
      if (!added) return -1;
      if (chunk->next.compare_exchange_strong(next, added)) {
        next = added;
      } else {
        delete added;  // another thread added one first: that one is taken
      }
    }
    chunk = next;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot < 0) return;
  Chunk* chunk = &g_firstChunk;
  for (int n = slot / kChunkSlots; chunk && n > 0; --n) chunk = chunk->next.load();
  if (chunk) chunk->owners[slot % kChunkSlots].store(0);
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
