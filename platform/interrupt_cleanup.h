// What a process leaves behind when it is interrupted: SIGINT, SIGTERM and SIGHUP remove the
// temporary files it is writing (on any of its threads), stop the child processes it started (which
// remove theirs), and then end the process by the same signal, so that its parent sees the status it
// expects (128 + signal in a shell).
//
// The handler is installed on the first registration, for each of the three signals whose disposition
// is still the default: a signal the process ignores (nohup) stays ignored, and a handler of the
// program's own stays in place. Everything the handler touches is async-signal-safe: fixed slots,
// unlink(), kill(), waitpid(), nanosleep(). Entries belong to the process that made them: a child forked
// meanwhile neither removes its parent's files nor signals its siblings.
#pragma once

#include <sys/types.h>

#include <string>

// Blocks the three signals on the calling thread for its lifetime, so that a file is created and
// registered (or renamed and forgotten) as one step; a signal caught meanwhile on another thread waits
// for the step to end.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  unsigned long long saved_[16];  // the thread's signal mask (sigset_t), as it was
};

// Returns the slot, or -1 when all slots are taken (the file is then not removed on a signal).
int RegisterTemporary(const std::string& path);
void ForgetTemporary(int slot);

// Installs the handler now (before children are forked, so that they have it from their start).
void PrepareInterruptCleanup();

// A child stopped with the same signal, and waited for, before this process ends.
void RegisterChild(pid_t pid);
void ForgetChild(pid_t pid);
