#include "engine/thread_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      before = generation_++;
    }
    // As many workers woken as the job has tasks for the others: a short job does not wake them all.
    if (count - 1 >= Count() - 1) {
      wake_.notify_all();
    } else {
      for (int i = 0; i < count - 1; ++i) wake_.notify_one();
    }
    // Workers this job needs and the pool lacks start now; each joins the job as soon as it runs.
    Start(count - 1, before);
    {
      InsideTask inside;
      job.Work();
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      job_ = nullptr;  // no late worker joins; wait for those still on their last index
      idle_.wait(lock, [this] { return active_ == 0; });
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
    }
    try {
      std::thread([this, epoch] {
        std::uint64_t seen;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          seen = job_ ? generation_ - 1 : generation_;  // a job in progress is joined too
        }
        Grow(Count() - 1, seen, epoch);
      }).detach();
    } catch (const std::system_error&) {
    }
  }

 private:
  // Called with busy_ held: at least `wanted` workers (as many as the pool may have), started as
  // jobs first need them, so that a short run does not pay for threads it has no work for. A new
  // worker has seen the generations up to `seen`.
  void Start(int wanted, std::uint64_t seen) {
    std::uint64_t epoch;
    {
      std::lock_guard<std::mutex> threads(threadsMutex_);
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
      try {
        threads_.emplace_back([this, seen] { WorkerLoop(seen); });
      } catch (const std::system_error&) {
        return;
      }
    }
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
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }

  void WorkerLoop(std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || (job_ && generation_ != seen); });
      if (stop_) return;
      seen = generation_;
      Job* job = job_;
      ++active_;
      lock.unlock();
      {
        InsideTask inside;
        job->Work();
      }
      lock.lock();
      if (--active_ == 0) idle_.notify_all();
    }
  }

  std::mutex busy_;  // held by the thread whose ParallelFor uses the pool
  std::atomic<int> wanted_{HardwareThreads()};
  std::mutex threadsMutex_;  // guards threads_ and epoch_
  std::vector<std::thread> threads_;
  std::uint64_t epoch_ = 0;  // counts the stops

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_, idle_;
  Job* job_ = nullptr;
  std::uint64_t generation_ = 0;
  int active_ = 0;
  bool stop_ = false;
};

// Never destroyed: threads parked in the pool must not hold up, or outlive, the end of the program.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void SetPoolThreadCount(int n) { ThePool().SetCount(n); }

void PrestartPool() { ThePool().Prestart(); }

int PoolThreadCount() { return ThePool().Count(); }

void ParallelFor(int count, const std::function<void(int)>& task) { ThePool().Run(count, task); }
