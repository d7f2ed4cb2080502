// One pool of worker threads per process, for the searches that split their work over the cores.
//
// The pool starts on first use with one thread fewer than PoolThreadCount(): the calling thread is the
// last worker. A ParallelFor made from inside a task, or while another thread's ParallelFor holds the
// pool, runs its tasks inline on the calling thread, so nesting and concurrent callers never wait on
// each other. Tasks may finish in any order; callers that build lists keep each task's results apart
// and merge them by task index, so a list is the same with one thread or many. After a job a worker
// keeps looking for the next one for about two milliseconds before it sleeps (the jobs of a run come
// close together, and a sleeping thread is slow to wake), at the cost of that much processor time.
#pragma once

#include <functional>

// Threads a ParallelFor uses, the caller included. n <= 0 goes back to the hardware's count. Waits for
// a ParallelFor in progress; the threads are restarted at the next call.
void SetPoolThreadCount(int n);
int PoolThreadCount();

// Starts the pool's threads on a thread of their own and returns at once, so that a run about to
// need them finds them ready.
void PrestartPool();

// Wakes the pool's sleeping threads to watch for work for a moment (about two milliseconds), so that
// the jobs of a run about to start find them awake: a thread woken from sleep takes a while to run.
void AlertPool();

// Runs task(i) for every i in [0, count) over the pool, the calling thread helping, and returns when
// all have finished. An exception thrown by a task stops the handing out of further indices and is
// thrown again here once the running tasks are done (the one of the lowest index when several threw).
void ParallelFor(int count, const std::function<void(int)>& task);
