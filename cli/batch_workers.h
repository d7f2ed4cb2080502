// Many files at once: the per-file work of a batch on worker threads of this process.
//
// Each detection is an object of its own, so any number run at once. Each worker takes the next file
// from a shared counter and works on it on its own core (its searches call no other thread in); what
// became of the file and the messages said meanwhile are handed back to the calling thread, which
// shows them in the files' order.
#pragma once

#include <functional>
#include <string>

// Runs `work(i)` for every i in [0, count) on `workers` threads; `done(i, result, messages)` is called
// on the calling thread for i = 0, 1, ... in order, as the results come in. The messages `work(i)`
// says are collected for `done` instead of being shown. `work` must not throw. False (and nothing
// done) when no thread could be started.
bool RunOnWorkers(int count, int workers, const std::function<int(int)>& work,
                  const std::function<void(int, int, const std::string&)>& done);

// Worker threads worth starting for `count` files, at most `jobs` (0: one per core the process may
// use; 1: work alone).
int WorkersFor(int count, int jobs);
