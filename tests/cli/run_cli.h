// Runs the built veltrix-cli as a separate process and collects what it says.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct CliRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
  std::string terminal;  // what the process wrote to its terminal (CliOptions::terminal)
};

struct CliOptions {
  std::string input;             // standard input
  bool terminal = false;         // give the process a terminal of its own (a pseudo-terminal)
  std::string terminalAnswer;    // typed on that terminal
  bool outputOnTerminal = false; // standard output is that terminal (raw: bytes pass unchanged)
  int fileSizeLimitBlocks = 0;   // "ulimit -f" for the process (through sh -c), 0: none
  long memoryLimitKiB = 0;       // "ulimit -v" for the process, 0: none
  // Environment set after LC_ALL=C.UTF-8 (an empty value unsets the variable).
  std::vector<std::pair<std::string, std::string>> env;
  std::string workingDir;        // "" : the test's own
  std::string program;           // "" : the built veltrix-cli
};

CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options = {});

// The program started and left running, for a test that acts on it meanwhile (signals it, writes
// to its input late): its own session and process group, standard input a pipe held by the test
// (or nothing), standard output and error collected into files.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const std::string& outputDir, bool withInput = false);
  ~CliProcess();  // a process still running is killed
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;
  pid_t pid() const { return pid_; }
  int input() const { return input_; }  // -1 without one
  void CloseInput();
  // Waits for the end (at most 30 s, then kills it); the status as CliRun has it.
  int Wait();
  std::string Err() const;
  std::string Out() const;
  // The kernel's name of where the process waits ("do_sys_poll" in a poll()); "" once it has ended.
  std::string WaitChannel() const;
  bool Ended();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int status_ = -1;
  std::string outPath_, errPath_;
};
