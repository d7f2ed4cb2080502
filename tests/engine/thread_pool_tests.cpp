// The process's thread pool: every index once, the caller helping, exceptions carried back, nested
// and concurrent calls, and the thread count set for tests.
#include "engine/threads/thread_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kDeadline = std::chrono::seconds(20);

// Restores the hardware's count after each test.
class ThreadPoolTest : public testing::Test {
 protected:
  void TearDown() override { SetPoolThreadCount(0); }
};

// The cores this process may run on, as nproc counts them.
int Hardware() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

std::set<std::thread::id> ThreadsOf(int count) {
  std::mutex m;
  std::set<std::thread::id> seen;
  ParallelFor(count, [&](int) {
    std::lock_guard<std::mutex> lock(m);
    seen.insert(std::this_thread::get_id());
  });
  return seen;
}

TEST_F(ThreadPoolTest, CountIsSettableAndZeroMeansTheHardware) {
  SetPoolThreadCount(3);
  EXPECT_EQ(PoolThreadCount(), 3);
  SetPoolThreadCount(1);
  EXPECT_EQ(PoolThreadCount(), 1);
  SetPoolThreadCount(0);
  EXPECT_EQ(PoolThreadCount(), Hardware());
  SetPoolThreadCount(-5);
  EXPECT_EQ(PoolThreadCount(), Hardware());
}

TEST_F(ThreadPoolTest, EveryIndexRunsExactlyOnce) {
  for (int threads : {1, 2, 3, Hardware()}) {
    SetPoolThreadCount(threads);
    for (int count : {0, 1, 2, 7, 1000, 20000}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " tasks");
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
      ParallelFor(count, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
      int wrong = 0;
      for (auto& r : runs) wrong += r.load() != 1;
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(ThreadPoolTest, UsesNoMoreThreadsThanItsCountAndTheCallerHelps) {
  SetPoolThreadCount(3);
  std::mutex m;
  std::set<std::thread::id> seen;
  const std::thread::id caller = std::this_thread::get_id();
  ParallelFor(5000, [&](int) {
    std::lock_guard<std::mutex> lock(m);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_LE(seen.size(), 3u);
  // With one thread the caller does everything itself.
  SetPoolThreadCount(1);
  seen.clear();
  ParallelFor(100, [&](int) {
    std::lock_guard<std::mutex> lock(m);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen, std::set<std::thread::id>{caller});
}

// Two tasks that can only finish together prove that two threads run at once.
TEST_F(ThreadPoolTest, TasksRunSideBySide) {
  SetPoolThreadCount(2);
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  bool met[2] = {false, false};
  ParallelFor(2, [&](int i) {
    std::unique_lock<std::mutex> lock(m);
    ++arrived;
    cv.notify_all();
    met[i] = cv.wait_for(lock, kDeadline, [&] { return arrived == 2; });
  });
  EXPECT_TRUE(met[0]);
  EXPECT_TRUE(met[1]);
}

// Four tasks that can only finish together, run right after another job and once the workers have
// long gone back to sleep: each time every worker joins.
TEST_F(ThreadPoolTest, WorkersJoinRightAfterAJobAndFromSleep) {
  constexpr int kThreads = 4;
  SetPoolThreadCount(kThreads);
  auto allMeet = [] {
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0, met = 0;
    ParallelFor(kThreads, [&](int) {
      std::unique_lock<std::mutex> lock(m);
      ++arrived;
      cv.notify_all();
      met += cv.wait_for(lock, kDeadline, [&] { return arrived == kThreads; });
    });
    return met;
  };
  EXPECT_EQ(allMeet(), kThreads);
  EXPECT_EQ(allMeet(), kThreads);  // right after
  // Some workers may not yet have gone back to sleep: the pause lets them.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(allMeet(), kThreads);
}

TEST_F(ThreadPoolTest, ExceptionOfTheLowestThrowingIndexReachesTheCaller) {
  for (int threads : {1, 2, Hardware()}) {
    SetPoolThreadCount(threads);
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::atomic<int> ran{0};
    try {
      ParallelFor(10000, [&](int i) {
        ran.fetch_add(1);
        if (i >= 50) throw std::runtime_error(std::to_string(i));
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "50");
    }
    // Handing out stops soon after the first failure.
    EXPECT_LT(ran.load(), 10000);
    // The pool is still usable.
    std::atomic<int> sum{0};
    ParallelFor(100, [&](int i) { sum.fetch_add(i); });
    EXPECT_EQ(sum.load(), 4950);
  }
}

// A task's exception ends the job: it reaches the caller as thrown (a bad_alloc stays a bad_alloc),
// only once every task still running on a worker has returned, in a job shared at once (no more
// tasks than threads) and in one the caller shares as it proves long.
TEST_F(ThreadPoolTest, ExceptionReachesTheCallerAfterEveryWorkerHasStopped) {
  for (int threads : {2, 4, Hardware()}) {
    for (int count : {threads, 20000}) {
      SetPoolThreadCount(threads);
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " tasks");
      std::atomic<int> running{0};
      std::atomic<bool> thrown{false};
      const int thrower = count == threads ? 0 : 5000;
      bool caught = false;
      try {
        ParallelFor(count, [&](int i) {
          running.fetch_add(1);
          if (i == thrower) {
            thrown = true;
            running.fetch_sub(1);
            throw std::bad_alloc();
          }
          // The others of a job shared at once are still at work when the exception is thrown.
          if (count == threads) {
            const auto until = std::chrono::steady_clock::now() + kDeadline;
            while (!thrown && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            for (int k = 0; k < 2000; ++k) std::this_thread::yield();
          }
          running.fetch_sub(1);
        });
      } catch (const std::bad_alloc&) {
        caught = true;
        EXPECT_EQ(running.load(), 0);
      }
      EXPECT_TRUE(caught);
      EXPECT_EQ(running.load(), 0);
      std::atomic<int> sum{0};
      ParallelFor(1000, [&](int i) { sum.fetch_add(i); });
      EXPECT_EQ(sum.load(), 499500);
    }
  }
}

TEST_F(ThreadPoolTest, NestedCallRunsInlineOnTheTasksThread) {
  SetPoolThreadCount(4);
  std::atomic<int> total{0}, foreign{0};
  ParallelFor(16, [&](int) {
    const std::thread::id me = std::this_thread::get_id();
    ParallelFor(50, [&](int j) {
      if (std::this_thread::get_id() != me) foreign.fetch_add(1);
      total.fetch_add(j);
    });
  });
  EXPECT_EQ(total.load(), 16 * 1225);
  EXPECT_EQ(foreign.load(), 0);
}

TEST_F(ThreadPoolTest, SeveralCallersAtOnceEachGetTheirWholeResult) {
  SetPoolThreadCount(Hardware() > 1 ? Hardware() : 2);
  constexpr int kCallers = 6, kCount = 3000;
  std::vector<long long> sums(kCallers, 0);
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&, c] {
      for (int round = 0; round < 20; ++round) {
        std::atomic<long long> sum{0};
        ParallelFor(kCount, [&](int i) { sum.fetch_add(i + c); });
        sums[static_cast<std::size_t>(c)] += sum.load();
      }
    });
  }
  for (std::thread& t : callers) t.join();
  for (int c = 0; c < kCallers; ++c) {
    const long long one = static_cast<long long>(kCount) * (kCount - 1) / 2 + static_cast<long long>(kCount) * c;
    EXPECT_EQ(sums[static_cast<std::size_t>(c)], 20 * one) << "caller " << c;
  }
}

TEST_F(ThreadPoolTest, RecountBetweenCallsKeepsWorking) {
  for (int threads : {2, 5, 1, 3, 0}) {
    SetPoolThreadCount(threads);
    std::atomic<int> n{0};
    ParallelFor(500, [&](int) { n.fetch_add(1); });
    EXPECT_EQ(n.load(), 500) << threads << " threads";
  }
}

// The threads of this process, as the kernel lists them.
int ProcessThreads() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) n += entry.is_directory();
  return n;
}

// A job narrowed to the caller runs there and starts no thread; a wider one uses no more than its
// width; nested scopes keep the narrowest; the pool's full width comes back when they end.
TEST_F(ThreadPoolTest, WidthNarrowsAJobAndOneStartsNoThread) {
  SetPoolThreadCount(4);  // the pool's threads are stopped: none is running now
  const int before = ProcessThreads();
  {
    const PoolWidth alone(1);
    EXPECT_EQ(PoolWidthNow(), 1);
    EXPECT_EQ(ThreadsOf(5000), std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(ProcessThreads(), before);
  }
  {
    const PoolWidth two(2);
    EXPECT_LE(ThreadsOf(5000).size(), 2u);
    const PoolWidth wider(8);
    EXPECT_EQ(PoolWidthNow(), 2);
    EXPECT_LE(ThreadsOf(5000).size(), 2u);
  }
  EXPECT_EQ(PoolWidthNow(), 4);
  // Tasks that can only finish together still meet at the full width.
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0, met = 0;
  ParallelFor(4, [&](int) {
    std::unique_lock<std::mutex> lock(m);
    ++arrived;
    cv.notify_all();
    met += cv.wait_for(lock, kDeadline, [&] { return arrived == 4; });
  });
  EXPECT_EQ(met, 4);
}

// A thread narrowed to one core (as taskset does) counts that one core.
TEST_F(ThreadPoolTest, UsableCoresFollowTheAffinity) {
  int narrowed = -1;
  std::thread probe([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &set)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) narrowed = UsableCores();
  });
  probe.join();
  EXPECT_EQ(narrowed, 1);
  EXPECT_EQ(UsableCores(), Hardware());
}

// Threads started ahead of a job take part in it, and a recount while they are still being started
// leaves no more threads than the new count.
TEST_F(ThreadPoolTest, PrestartedThreadsWorkAndARecountStopsTheStart) {
  SetPoolThreadCount(4);
  PrestartPool();
  std::vector<std::atomic<int>> runs(3000);
  ParallelFor(3000, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
  int wrong = 0;
  for (auto& r : runs) wrong += r.load() != 1;
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(ThreadsOf(5000).size(), 4u);
  for (int round = 0; round < 20; ++round) {
    SetPoolThreadCount(Hardware() + 3);
    PrestartPool();
    SetPoolThreadCount(2);
    EXPECT_LE(ThreadsOf(2000).size(), 2u) << "round " << round;
  }
  SetPoolThreadCount(1);
  PrestartPool();
  EXPECT_EQ(ThreadsOf(100), std::set<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
