// getopt_long for the options of one command, with our messages and exit status.
#pragma once

#include <getopt.h>

#include <functional>
#include <string>
#include <vector>

// What an option handler returns to end the command at once with success (after --help).
constexpr int kStopOk = 100;

// Calls `on(code, argument)` for each option (but -q/--quiet, code 'q', which it takes itself); `on` returns kExitOk or an exit status that stops the
// parsing. Leaves the operands in `operands`. Returns kExitOk or the exit status to leave with.
// With `optionsFirst`, options end at the first operand, so that later operands may begin with '-'
// (a negative number as a setting's value, a scheme name).
int ParseOptions(int argc, char** argv, const char* shortOptions, const option* longOptions,
                 const std::function<int(int code, const char* arg)>& on, std::vector<std::string>& operands,
                 bool optionsFirst = false);

// Prints the command's --help text; returns kStopOk.
int PrintUsage(const char* command);

// A whole integer option within [low, high]; a usage error otherwise.
int IntOption(const char* name, const char* arg, int low, int high, int& value);

// A command made of verbs (`schemes`, `settings`): --help is its only option, and options end at the
// first operand. `verb` is the first operand ("list" when there is none), `args` the operands after it.
// Returns kExitOk, kStopOk after --help, or the exit status to leave with.
int ParseVerbCommand(int argc, char** argv, std::string& verb, std::vector<std::string>& args);
