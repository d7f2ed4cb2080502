// Runs the built veltrix-cli as a separate process and collects what it says.
#pragma once

#include <string>
#include <vector>

struct CliRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

struct CliOptions {
  std::string input;             // standard input
  bool terminal = false;         // give the process a terminal of its own (a pseudo-terminal)
  std::string terminalAnswer;    // typed on that terminal
  int fileSizeLimitBlocks = 0;   // "ulimit -f" for the process (through sh -c), 0: none
};

CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options = {});
