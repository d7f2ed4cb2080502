#include "engine/thread_pool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/thread_start.h"

namespace {

// The cores this process may run on (as nproc counts them: taskset and cgroup cpusets narrow it),
// else the machine's.
int HardwareThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// One ParallelFor in progress: indices are handed out in ascending order, one at a time.
struct Job {
  const std::function<void(int)>* task = nullptr;
  int count = 0;
  std::uint64_t generation = 0;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::exception_ptr error;
  int errorIndex = -1;

  void Work() {
    while (!failed.load(std::memory_order_relaxed)) {
      const int i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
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

// A thread put to sleep on a futex can take a tenth of a millisecond or more to run again once woken
// (an idle core has to come back first), which is as long as a whole short job. So a worker that has
// just finished a job, or was alerted (AlertPool), watches for the next one this long before it
// sleeps, and a caller watches for its job's end the same way: the jobs of one run follow each other
// closely. Other threads that are ready to run get the core between two looks.
constexpr auto kWatchFor = std::chrono::milliseconds(2);

template <typename Done>
bool Watch(Done done) {
  const auto until = std::chrono::steady_clock::now() + kWatchFor;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      CpuRelax();
    }
    if (std::chrono::steady_clock::now() > until) return done();
    sched_yield();
  }
}

class Pool {
 public:
  void SetCount(int n) {
    std::lock_guard<std::mutex> busy(busy_);
    Stop();
    wanted_ = n > 0 ? n : HardwareThreads();
  }

  int Count() const { return wanted_.load(); }

  void Run(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    if (t_insideTask || count == 1 || Count() <= 1) return RunInline(count, task);
    // Another thread's run holds the pool: this one works alone rather than wait for it.
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy.owns_lock()) return RunInline(count, task);

    Job job;
    job.task = &task;
    job.count = count;
    std::uint64_t before;
    int sleeping;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      before = generation_.load(std::memory_order_relaxed);
      job.generation = before + 1;
      job_.store(&job);
      generation_.store(job.generation);
      sleeping = sleepers_;
    }
    // Watching workers see the job at once; of the sleeping ones, as many are woken as the job has
    // tasks for the others: a short job does not wake them all.
    if (sleeping > 0) {
      if (count - 1 >= sleeping) {
        wake_.notify_all();
      } else {
        for (int i = 0; i < count - 1; ++i) wake_.notify_one();
      }
    }
    // Workers this job needs and the pool lacks start now; each joins the job as soon as it runs.
    Start(count - 1, before);
    {
      InsideTask inside;
      job.Work();
    }
    job_.store(nullptr);  // no late worker joins; wait for those still on their last index
    if (!Watch([this] { return active_.load() == 0; })) {
      std::unique_lock<std::mutex> lock(mutex_);
      idle_.wait(lock, [this] { return active_.load() == 0; });
    }
    if (job.error) std::rethrow_exception(job.error);
  }

  // Sleeping workers watch for jobs for a while.
  void HeadsUp() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (sleepers_ == 0) return;
      ++headsUps_;
    }
    wake_.notify_all();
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
    const int rc = StartThreadNow(&starter, nullptr, [this, epoch] {
      // A job in progress is joined too.
      const std::uint64_t seen = generation_.load() - (job_.load() ? 1 : 0);
      Grow(Count() - 1, seen, epoch);
      std::lock_guard<std::mutex> threads(threadsMutex_);
      --starters_;
    });
    if (rc == 0) {
      pthread_detach(starter);
    } else {
      std::lock_guard<std::mutex> threads(threadsMutex_);
      --starters_;
    }
  }

 private:
  // Called with busy_ held: at least `wanted` workers (as many as the pool may have), started as
  // jobs first need them, so that a short run does not pay for threads it has no work for. A new
  // worker has seen the generations up to `seen`.
  // While a start on a thread of its own is under way, the caller leaves the starting to it: a
  // thread takes some 60 microseconds to make here, time the caller rather spends on its tasks.
  void Start(int wanted, std::uint64_t seen) {
    std::uint64_t epoch;
    {
      std::lock_guard<std::mutex> threads(threadsMutex_);
      if (starters_ > 0) return;
      epoch = epoch_;
    }
    Grow(std::min(wanted, Count() - 1), seen, epoch);
  }

  // Adds workers one at a time up to `workers`, unless the pool was stopped since `epoch`. Where no
  // more threads can be had, the pool goes on with those it has (the caller works too).
  void Grow(int workers, std::uint64_t seen, std::uint64_t epoch) {
    for (;;) {
      std::lock_guard<std::mutex> threads(threadsMutex_);
      if (epoch_ != epoch || static_cast<int>(threads_.size()) >= workers) return;
      if (!StartWorker(seen)) return;
    }
  }

  // Called with threadsMutex_ held. A worker runs on a stack of the pool's own, where it has one: a
  // thread whose stack the C library maps and guards itself takes twice as long to start here.
  bool StartWorker(std::uint64_t seen) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    const int slot = static_cast<int>(threads_.size());
    if (void* stack = StackFor(slot)) pthread_attr_setstack(&attr, stack, kStackBytes);
    pthread_t thread;
    const bool started = StartThreadNow(&thread, &attr, [this, seen] { WorkerLoop(seen); }, slot) == 0;
    pthread_attr_destroy(&attr);
    if (started) threads_.push_back(thread);
    return started;
  }

  // The stack of the worker at `slot`, below it a page that stops an overflow; nullptr where the
  // memory cannot be had (the C library's own stack then). Mapped once for all the pool may have,
  // touched only as used, and kept for the workers of a restart.
  void* StackFor(int slot) {
    constexpr std::size_t kGuardBytes = 4096;
    if (slot >= static_cast<int>(stacks_.size())) {
      const int more = std::max(slot + 1, Count() - 1) - static_cast<int>(stacks_.size());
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
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }

  // `seen`: the generation of the last job this worker joined or let pass. A worker watches after a
  // job and after a heads-up; a new one sleeps until either comes.
  void WorkerLoop(std::uint64_t seen) {
    bool watch = false;
    std::uint64_t headsUp;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      headsUp = headsUps_;
    }
    for (;;) {
      auto news = [&] { return stop_.load(std::memory_order_relaxed) || generation_.load() != seen; };
      if (!watch || !Watch(news)) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++sleepers_;
        wake_.wait(lock, [&] { return news() || headsUps_ != headsUp; });
        --sleepers_;
        const bool alerted = headsUps_ != headsUp;
        headsUp = headsUps_;
        if (alerted && !news()) {
          watch = true;
          continue;
        }
      }
      watch = true;
      if (stop_.load()) return;
      // Counted as active before the job is looked at: a caller that has withdrawn its job waits
      // for every worker that may still have seen it.
      const std::uint64_t generation = generation_.load();
      active_.fetch_add(1);
      Job* job = job_.load();
      if (job && job->generation != seen) {
        seen = job->generation;
        InsideTask inside;
        job->Work();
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
  std::atomic<int> wanted_{HardwareThreads()};
  // A worker's tasks need little stack (the deepest take some kilobytes): this leaves a wide margin
  // while fourteen workers reserve 14 MiB of address space, not the 112 MiB of the default stacks.
  static constexpr std::size_t kStackBytes = std::size_t{1} << 20;
  std::mutex threadsMutex_;  // guards threads_, stacks_ and epoch_
  std::vector<pthread_t> threads_;
  std::vector<void*> stacks_;  // by worker slot
  std::uint64_t epoch_ = 0;  // counts the stops
  int starters_ = 0;         // Prestart threads under way

  std::mutex mutex_;  // the sleeping side: wake_, idle_, sleepers_, and changes of stop_
  std::condition_variable wake_, idle_;
  int sleepers_ = 0;
  std::uint64_t headsUps_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<Job*> job_{nullptr};
  std::atomic<std::uint64_t> generation_{0};  // of the newest job; set after job_
  std::atomic<int> active_{0};  // workers that may be looking at a job
};

// Never destroyed: threads parked in the pool must not hold up, or outlive, the end of the program.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void SetPoolThreadCount(int n) { ThePool().SetCount(n); }

void PrestartPool() { ThePool().Prestart(); }

void AlertPool() { ThePool().HeadsUp(); }

int PoolThreadCount() { return ThePool().Count(); }

void ParallelFor(int count, const std::function<void(int)>& task) { ThePool().Run(count, task); }
