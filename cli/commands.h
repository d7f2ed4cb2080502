// The commands of veltrix-cli. Each takes its own arguments (argv[0] is the command's name) and
// returns the exit status.
#pragma once

#include <string>

int RunDetectCommand(int argc, char** argv);
// Before anything else is read: tells detect's warm-up from its arguments (argv[0] "detect") and a
// peek at a regular file operand whether the search's chains are worth making ahead.
void TellDetectWarmUp(int argc, char** argv);
int RunRecodeCommand(int argc, char** argv);
int RunSchemesCommand(int argc, char** argv);
int RunSettingsCommand(int argc, char** argv);
int RunBatchCommand(int argc, char** argv);

// The whole --help text.
const char* UsageText();
// The --help text of one command ("detect", ...); the whole text for any other name.
std::string CommandUsage(const char* command);
