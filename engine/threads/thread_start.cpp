#include "engine/threads/thread_start.h"

#include <sched.h>

#include <cerrno>
#include <new>
#include <utility>

namespace {

struct Launch {
  std::function<void()> body;
  cpu_set_t allowed;
  bool narrowed = false;
};

void* Run(void* arg) {
  Launch* launch = static_cast<Launch*>(arg);
  if (launch->narrowed) sched_setaffinity(0, sizeof launch->allowed, &launch->allowed);
  std::function<void()> body = std::move(launch->body);
  delete launch;
  body();
  return nullptr;
}

// The `spread`-th allowed core after the one this thread runs on, or -1 where there is no other.
int OtherCore(const cpu_set_t& allowed, int spread) {
  const int count = CPU_COUNT(&allowed);
  const int here = sched_getcpu();
  if (count < 2 || here < 0) return -1;
  int steps = 1 + spread % (count - 1);
  for (int cpu = here + 1;; ++cpu) {
    if (cpu >= CPU_SETSIZE) cpu = 0;
    if (cpu != here && CPU_ISSET(cpu, &allowed) && --steps == 0) return cpu;
  }
}

}  // namespace

int StartThreadNow(pthread_t* thread, pthread_attr_t* attr, std::function<void()> body, int spread) {
  Launch* launch = new (std::nothrow) Launch{std::move(body), {}, false};
  if (!launch) return ENOMEM;
  pthread_attr_t own;
  pthread_attr_t* use = attr;
  if (!use) {
    if (pthread_attr_init(&own) != 0) {
      delete launch;
      return ENOMEM;
    }
    use = &own;
  }
  CPU_ZERO(&launch->allowed);
  if (sched_getaffinity(0, sizeof launch->allowed, &launch->allowed) == 0) {
    const int core = OtherCore(launch->allowed, spread);
    if (core >= 0) {
      cpu_set_t first;
      CPU_ZERO(&first);
      CPU_SET(core, &first);
      launch->narrowed = pthread_attr_setaffinity_np(use, sizeof first, &first) == 0;
    }
  }
  int rc = pthread_create(thread, use, &Run, launch);  // from here the thread owns `launch`
  if (rc != 0 && launch->narrowed) {
    // That core may have gone (taken off line, or out of the process's set): anywhere will do.
    launch->narrowed = false;
    pthread_attr_setaffinity_np(use, sizeof launch->allowed, &launch->allowed);
    rc = pthread_create(thread, use, &Run, launch);
  }
  if (use == &own) pthread_attr_destroy(&own);
  if (rc != 0) delete launch;
  return rc;
}
