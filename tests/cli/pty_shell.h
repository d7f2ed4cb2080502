// An interactive shell on a pseudo-terminal of its own, typed into as a person would, for tests of
// what happens at a key press (completion).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class PtyShell {
 public:
  // Starts `argv` as the leader of a new session whose controlling terminal is the pseudo-terminal,
  // with `env` added to the environment (an empty value unsets the variable).
  PtyShell(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
           const std::string& workingDir);
  ~PtyShell();
  PtyShell(const PtyShell&) = delete;
  PtyShell& operator=(const PtyShell&) = delete;

  bool started() const { return pid_ > 0; }
  void Type(const std::string& keys);
  // Reads what the terminal shows until `done()` holds or `timeoutMs` passes; true when it held.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
  // Everything the terminal has shown so far.
  const std::string& shown() const { return shown_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
};
