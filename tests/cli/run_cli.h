// Runs the built veltrix-cli as a separate process and collects what it says.
#pragma once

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
