// Many files at once: the per-file work of a batch in worker processes.
//
// A detection run keeps its state in the engine's process-wide globals, so two files cannot be
// searched at once in one process; several processes can. The workers are forked before the
// engine's pool has started (a forked child has none of its parent's threads), each takes the next
// file from a shared counter and searches on one core, and hands back what became of the file and the
// messages said meanwhile, which the parent shows in the files' order.
#pragma once

#include <functional>
#include <string>

// Runs `work(i)` for every i in [0, count) over `workers` processes; `done(i, result, messages)` is
// called in the parent for i = 0, 1, ... in order, as the results come in. A file whose worker ended
// without an answer gets `lostResult`. False (and nothing done) when no worker could be started.
bool RunInWorkers(int count, int workers, const std::function<int(int)>& work,
                  const std::function<void(int, int, const std::string&)>& done, int lostResult);

// Worker processes worth starting for `count` files on this machine, at most `jobs` (0: one per core;
// 1: work alone).
int WorkersFor(int count, int jobs);
