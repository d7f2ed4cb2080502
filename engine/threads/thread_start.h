// Starting a thread that runs at once. Here a new thread is put on its creator's core and waits
// there until the creator sleeps or its time slice ends (milliseconds), even with other cores idle;
// a thread started for work that must begin now is therefore started on another of the cores the
// process may use, and free to move to any of them from its first instruction on.
#pragma once

#include <pthread.h>

#include <functional>

// Creates a thread running `body` with `attr` (may be null; the first core is set in it). `spread` picks the core: the creator's
// next one for 0, the one after for 1, and so on around the allowed cores, so that threads started
// together begin on different cores. Returns pthread_create's result (0 when started).
int StartThreadNow(pthread_t* thread, pthread_attr_t* attr, std::function<void()> body, int spread = 0);
