#include "engine/threads/thread_pool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/threads/thread_start.h"

namespace {

// The widest a ParallelFor of this thread may be (PoolWidth); 0: as wide as the pool.
thread_local int t_width = 0;

// One ParallelFor in progress: indices are handed out in ascending order, one at a time.
struct Job {
  const std::function<void(int)>* task = nullptr;
  int count = 0;
  std::uint64_t generation = 0;
  std::atomic<int> seats{0};  // workers of the pool that may still join, beside the caller
  bool published = false;     // handed to the pool's workers (the caller's own knowledge)
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;
  int errorIndex = -1;

  // Runs task i, keeping the first failure (of the lowest index) for the caller.
  void RunTask(int i) {
    try {
      (*task)(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!error || i < errorIndex) {
        error = std::current_exception();
        errorIndex = i;
      }
      failed = true;
    }
  }

  void Work() {
    while (!failed.load(std::memory_order_relaxed)) {
      const int i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      RunTask(i);
    }
  }
};

// Set while this thread runs a task (or an inline ParallelFor): a ParallelFor from here runs inline.
thread_local bool t_insideTask = false;

class InsideTask {
 public:
  InsideTask() : saved_(t_insideTask) { t_insideTask = true; }
  ~InsideTask() { t_insideTask = saved_; }
  InsideTask(const InsideTask&) = delete;
  InsideTask& operator=(const InsideTask&) = delete;

 private:
  bool saved_;
};

void RunInline(int count, const std::function<void(int)>& task) {
  InsideTask inside;
  for (int i = 0; i < count; ++i) task(i);
}

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Once its own share is done, a caller waits for the workers still on their last task. That wait is
// at most one task long and often a few microseconds: it is watched this long, then slept through.
// Workers do not watch for a next job at all: one run's jobs are separated by the caller's own work,
// a watching worker burns a core for each of them, and the cost of sleeping is a wake-up of some
// tens of microseconds per worker per job, which the jobs worth sharing dwarf.
constexpr auto kCallerWatch = std::chrono::microseconds(50);
// A job the caller finishes within this time alone is not shared: waking a worker takes some tens of
// microseconds, and a woken worker still has to bring the job's data into its cache.
constexpr auto kAloneFor = std::chrono::microseconds(100);
// The least work, at the pace seen, that calling in one more worker must leave it.
constexpr auto kShareEach = std::chrono::microseconds(250);

template <typename Done>
bool Watch(Done done, std::chrono::microseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      CpuRelax();
    }
    if (std::chrono::steady_clock::now() > until) return done();
  }
}

class Pool {
 public:
  void SetCount(int n) {
    std::lock_guard<std::mutex> busy(busy_);
    Stop();
    wanted_ = n > 0 ? n : UsableCores();
  }

  int Count() const { return wanted_.load(); }

  void Run(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    const int width = std::min(count, PoolWidthNow());
    if (t_insideTask || width <= 1) return RunInline(count, task);
    // Another thread's run holds the pool: this one works alone rather than wait for it.
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy.owns_lock()) return RunInline(count, task);

    Job job;
    job.task = &task;
    job.count = count;
    // A job of no more tasks than threads is shared at once: its tasks are few and long, and they
    // may wait for each other. A larger one is worked by the caller alone until it has shown what it
    // is worth: a job done within kAloneFor wakes nobody. Then as many workers are called in as the
    // work left, at the pace seen so far, gives each at least kShareEach of it.
    bool shared = count <= width;
    if (shared) Share(job, width - 1);
    {
      InsideTask inside;
      const auto start = std::chrono::steady_clock::now();
      while (!job.failed.load(std::memory_order_relaxed)) {
        const int i = job.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count) break;
        job.RunTask(i);
        if (shared || i + 1 >= count || (count > 64 && (i & 7) != 7)) continue;
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent < kAloneFor) continue;
        shared = true;
        const double left = std::chrono::duration<double>(spent).count() * (count - i - 1) / (i + 1);
        const double each = std::chrono::duration<double>(kShareEach).count();
        const int helpers = std::min(width - 1, static_cast<int>(left / each));
        if (helpers > 0) Share(job, helpers);
        else shared = false;  // not worth it yet: weighed again after the next tasks
      }
    }
    if (job.published) {
      job_.store(nullptr);  // no late worker joins; wait for those still on their last index
      if (!Watch([this] { return active_.load() == 0; }, kCallerWatch)) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return active_.load() == 0; });
      }
    }
    if (job.error) std::rethrow_exception(job.error);
  }

  // Starts every worker the pool may have on a thread of its own, while the caller goes on.
  void Prestart() {
    std::uint64_t epoch;
    {
      std::lock_guard<std::mutex> threads(threadsMutex_);
      if (static_cast<int>(threads_.size()) >= Count() - 1) return;
      epoch = epoch_;
      ++starters_;
    }
    pthread_t starter;
    int rc = ENOMEM;
    try {
      rc = StartThreadNow(&starter, nullptr, [this, epoch] {
        // A job in progress is joined too.
        const std::uint64_t seen = generation_.load() - (job_.load() ? 1 : 0);
        Grow(Count() - 1, seen, epoch);
        std::lock_guard<std::mutex> threads(threadsMutex_);
        --starters_;
      });
    } catch (const std::bad_alloc&) {  // no start ahead: the jobs start what they need
    }
    if (rc == 0) {
      pthread_detach(starter);
    } else {
      std::lock_guard<std::mutex> threads(threadsMutex_);
      --starters_;
    }
  }

 private:
  // Called with busy_ held: hands the job to `helpers` workers, waking those asleep and starting
  // those the pool lacks.
  void Share(Job& job, int helpers) {
    std::uint64_t before;
    int sleeping;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      before = generation_.load(std::memory_order_relaxed);
      job.generation = before + 1;
      job.seats = helpers;
      job.published = true;
      job_.store(&job);
      generation_.store(job.generation);
      sleeping = sleepers_;
    }
    for (int i = 0; i < std::min(sleeping, helpers); ++i) wake_.notify_one();
    Start(helpers, before);
  }

  // Called with busy_ held: at least `wanted` workers (as many as the pool may have), started as
  // jobs first need them, so that a short run does not pay for threads it has no work for. A new
  // worker has seen the generations up to `seen`.
  // A thread takes some 30 to 60 microseconds to make here, time the caller rather spends on its
  // tasks: it starts one, and each new worker starts the next before it joins the job.
  void Start(int wanted, std::uint64_t seen) {
    std::lock_guard<std::mutex> threads(threadsMutex_);
    target_ = std::max(target_, std::min(wanted, Count() - 1));
    if (starters_ > 0 || chainStarting_ || static_cast<int>(threads_.size()) >= target_) return;
    chainStarting_ = StartWorker(seen, epoch_, true);
  }

  // On a new worker of a chain of starts: the next one, while the pool lacks workers it wants. Where
  // the pool is being stopped (which holds the lock while it joins the workers), or no more threads
  // can be had, the chain ends and the pool goes on with those it has (the caller works too).
  void ContinueStart(std::uint64_t seen, std::uint64_t epoch) {
    std::unique_lock<std::mutex> threads(threadsMutex_, std::defer_lock);
    // A stop holds the lock while it joins this thread: never wait for it blindly.
    while (!threads.try_lock()) {
      if (epoch_.load() != epoch) return;
      sched_yield();
    }
    chainStarting_ = epoch_ == epoch && static_cast<int>(threads_.size()) < target_ && StartWorker(seen, epoch, true);
  }

  // Adds workers one at a time up to `workers`, unless the pool was stopped since `epoch`. Where no
  // more threads can be had, the pool goes on with those it has (the caller works too).
  void Grow(int workers, std::uint64_t seen, std::uint64_t epoch) {
    for (;;) {
      std::lock_guard<std::mutex> threads(threadsMutex_);
      if (epoch_ != epoch || static_cast<int>(threads_.size()) >= workers) return;
      if (!StartWorker(seen, epoch, false)) return;
    }
  }

  // Called with threadsMutex_ held. A worker runs on a stack of the pool's own, where it has one: a
  // thread whose stack the C library maps and guards itself takes twice as long to start here.
  // `chain`: the new worker goes on with the chain of starts (ContinueStart) before it works.
  // Out of memory (the thread's own, or room to note it) is no thread: the job goes on without it,
  // so that neither the caller nor a worker starting the next one ever throws from here.
  bool StartWorker(std::uint64_t seen, std::uint64_t epoch, bool chain) noexcept {
    const int slot = static_cast<int>(threads_.size());
    void* stack;
    try {
      threads_.reserve(threads_.size() + 1);
      stack = StackFor(slot);
    } catch (const std::bad_alloc&) {
      return false;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    if (stack) pthread_attr_setstack(&attr, stack, kStackBytes);
    pthread_t thread;
    bool started = false;
    try {
      started = StartThreadNow(&thread, &attr,
                               [this, seen, epoch, chain] {
                                 if (chain) ContinueStart(seen, epoch);
                                 WorkerLoop(seen);
                               },
                               slot) == 0;
    } catch (const std::bad_alloc&) {  // the body's copy
    }
    pthread_attr_destroy(&attr);
    if (started) threads_.push_back(thread);  // room reserved above
    return started;
  }

  // The stack of the worker at `slot`, below it a page that stops an overflow; nullptr where the
  // memory cannot be had (the C library's own stack then). Mapped once for all the pool may have,
  // touched only as used, and kept for the workers of a restart.
  void* StackFor(int slot) {
    constexpr std::size_t kGuardBytes = 4096;
    if (slot >= static_cast<int>(stacks_.size())) {
      const int more = std::max(slot + 1, Count() - 1) - static_cast<int>(stacks_.size());
      stacks_.reserve(stacks_.size() + static_cast<std::size_t>(more));  // before the mapping: no leak
      const std::size_t each = kGuardBytes + kStackBytes;
      void* block = mmap(nullptr, each * static_cast<std::size_t>(more), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
      if (block == MAP_FAILED) return nullptr;
      for (int i = 0; i < more; ++i) {
        char* base = static_cast<char*>(block) + each * static_cast<std::size_t>(i);
        mprotect(base, kGuardBytes, PROT_NONE);
        stacks_.push_back(base + kGuardBytes);
      }
    }
    return stacks_[static_cast<std::size_t>(slot)];
  }

  // Called with busy_ held: no job is running.
  void Stop() {
    std::lock_guard<std::mutex> threads(threadsMutex_);
    ++epoch_;  // a start still under way adds no more
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (pthread_t t : threads_) pthread_join(t, nullptr);
    threads_.clear();
    target_ = 0;
    chainStarting_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }

  // `seen`: the generation of the last job this worker joined or let pass. A worker sleeps until a
  // newer job comes, takes a seat in it if one is left, and sleeps again when the job is done.
  void WorkerLoop(std::uint64_t seen) {
    for (;;) {
      auto news = [&] { return stop_.load(std::memory_order_relaxed) || generation_.load() != seen; };
      if (!news()) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++sleepers_;
        wake_.wait(lock, news);
        --sleepers_;
      }
      if (stop_.load()) return;
      // Counted as active before the job is looked at: a caller that has withdrawn its job waits
      // for every worker that may still have seen it.
      const std::uint64_t generation = generation_.load();
      active_.fetch_add(1);
      Job* job = job_.load();
      if (job && job->generation != seen) {
        seen = job->generation;
        if (job->seats.fetch_sub(1) > 0) {
          InsideTask inside;
          job->Work();
        }
      } else {
        seen = generation;  // that job is over
      }
      if (active_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.notify_all();
      }
    }
  }

  std::mutex busy_;  // held by the thread whose ParallelFor uses the pool
  std::atomic<int> wanted_{UsableCores()};
  // A worker's tasks need little stack (the deepest take some kilobytes): this leaves a wide margin
  // while fourteen workers reserve 14 MiB of address space, not the 112 MiB of the default stacks.
  static constexpr std::size_t kStackBytes = std::size_t{1} << 20;
  std::mutex threadsMutex_;  // guards threads_, stacks_ and epoch_
  std::vector<pthread_t> threads_;
  std::vector<void*> stacks_;  // by worker slot
  std::atomic<std::uint64_t> epoch_{0};  // counts the stops; changed with threadsMutex_ held
  int starters_ = 0;         // Prestart threads under way
  int target_ = 0;           // workers the jobs so far have wanted
  bool chainStarting_ = false;  // a worker of a chain of starts is being made

  std::mutex mutex_;  // the sleeping side: wake_, idle_, sleepers_, and changes of stop_
  std::condition_variable wake_, idle_;
  int sleepers_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Job*> job_{nullptr};
  std::atomic<std::uint64_t> generation_{0};  // of the newest job; set after job_
  std::atomic<int> active_{0};  // workers that may be looking at a job
};

}  // namespace

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

// Never destroyed: threads parked in the pool must not hold up, or outlive, the end of the program.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void SetPoolThreadCount(int n) { ThePool().SetCount(n); }

void PrestartPool() { ThePool().Prestart(); }

PoolWidth::PoolWidth(int threads) : saved_(t_width) {
  const int n = std::max(1, threads);
  t_width = t_width > 0 ? std::min(t_width, n) : n;
}

PoolWidth::~PoolWidth() { t_width = saved_; }

int PoolWidthNow() {
  const int count = ThePool().Count();
  return t_width > 0 ? std::min(t_width, count) : count;
}

int PoolThreadCount() { return ThePool().Count(); }

void ParallelFor(int count, const std::function<void(int)>& task) { ThePool().Run(count, task); }
