// engine/threads/: the worker pool and the starting of its threads.
// One pool of worker threads per process, for the searches that split their work over the cores.
//
// The calling thread is always one of a job's workers; the pool's threads are started the first
// time a job wants them, only as many as it wants. A ParallelFor made from inside a task, or while
// another thread's ParallelFor holds the pool, runs its tasks inline on the calling thread, so nesting
// and concurrent callers never wait on each other. Tasks may finish in any order; callers that build
// lists keep each task's results apart and merge them by task index, so a list is the same with one
// thread or many. Between jobs the workers sleep: they burn no processor time waiting.
#pragma once

#include <functional>

// The cores this process may run on (taskset and cgroup cpusets narrow it, as nproc counts them),
// else the machine's count.
int UsableCores();

// Threads a ParallelFor uses, the caller included. n <= 0 goes back to UsableCores(). Waits for a
// ParallelFor in progress; the threads are restarted at the next call.
void SetPoolThreadCount(int n);
int PoolThreadCount();

// Starts the pool's threads on a thread of their own and returns at once, so that a run about to
// need all of them finds them ready.
void PrestartPool();

// While one lives, the ParallelFor calls of this thread use at most `threads` threads, the caller
// included (1: the caller alone, and no thread of the pool is started or woken). For work whose
// tasks never wait for each other: a job of tasks that must all run at once needs its full width.
// Scopes nest; the narrowest wins.
class PoolWidth {
 public:
  explicit PoolWidth(int threads);
  ~PoolWidth();
  PoolWidth(const PoolWidth&) = delete;
  PoolWidth& operator=(const PoolWidth&) = delete;

 private:
  int saved_;
};

// The threads a ParallelFor of this thread may use now: PoolThreadCount() narrowed by PoolWidth.
int PoolWidthNow();

// Runs task(i) for every i in [0, count) over the pool, the calling thread helping, and returns when
// all have finished. Up to as many tasks as PoolWidthNow() all run at once; of more, the caller runs
// the first ones alone and calls in workers only when the job proves long enough to share (its
// tasks must then not wait for each other). An exception thrown by a task stops the handing out of further indices and is
// thrown again here once the running tasks are done (the one of the lowest index when several threw).
void ParallelFor(int count, const std::function<void(int)>& task);
