#include "cli/batch_workers.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/messages.h"
#include "engine/threads/thread_pool.h"

int WorkersFor(int count, int jobs) {
  // The cores the process may use (taskset, a cgroup's cpuset), not the machine's.
  const int cores = jobs > 0 ? jobs : UsableCores();
  return std::max(1, std::min(count, cores));
}

bool RunOnWorkers(int count, int workers, const std::function<int(int)>& work,
                  const std::function<void(int, int, const std::string&)>& done) {
  struct Answer {
    int result;
    std::string messages;
  };
  std::vector<std::optional<Answer>> answers(static_cast<size_t>(std::max(count, 0)));
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<int> next{0};

  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) {
      std::string messages;
      CaptureMessages(&messages);
      const int result = work(i);
      CaptureMessages(nullptr);
      const std::lock_guard<std::mutex> lock(mutex);
      answers[static_cast<size_t>(i)] = Answer{result, std::move(messages)};
      ready.notify_one();
    }
  };
  // Every detection makes and drops blocks all the time: workers sharing the process's two arenas
  // would wait on each other's locks more than they work. Each gets an arena of its own, unless the
  // address space is limited (ulimit -v), where each arena's reserve counts.
  rlimit space{};
  if (workers > 1 && getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur == RLIM_INFINITY)
    mallopt(M_ARENA_MAX, workers + 1);
  // One core per worker: the workers are the parallelism, and each search is sized for one thread.
  const int poolThreads = PoolThreadCount();
  SetPoolThreadCount(1);
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers));
  for (int w = 0; w < workers; ++w) {
    try {
      threads.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // as many as the system gives
    }
  }
  if (threads.empty()) {
    SetPoolThreadCount(poolThreads);
    return false;
  }

  for (int shown = 0; shown < count; ++shown) {
    Answer answer;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return answers[static_cast<size_t>(shown)].has_value(); });
      answer = std::move(*answers[static_cast<size_t>(shown)]);
      answers[static_cast<size_t>(shown)].reset();
    }
    done(shown, answer.result, answer.messages);
  }
  for (std::thread& t : threads) t.join();
  SetPoolThreadCount(poolThreads);
  return true;
}
