// What every command of veltrix-cli shares: exit codes, usage errors, the store's first use.
#pragma once

#include <string>
#include <string_view>

#include "cli/messages.h"
#include "cli/store_access.h"

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the job could not be done
constexpr int kExitUsage = 2;

constexpr const char* kProgramName = "veltrix-cli";

// The system's message for a text that looks damaged and has no repair.
extern const char* const kMsgCannotAutoRecode;  // "This text can not be auto-recoding"
// An empty input gives an empty output: said as a note.
extern const char* const kMsgEmptyInput;

// A message of the stores (they speak English) in the language of the messages, UTF-8.
std::string StoreText(const char* english);

// A text of the system (Windows-1251) as "veltrix-cli: TEXT" on standard error, in the terminal's
// encoding.
void SayCp1251(const std::string& cp1251);
// The command being run ("detect", ...), whose --help a usage error points to; nullptr before one.
void SetCurrentCommand(const char* command);
// Usage error: the message and a hint at the --help of `command` (by default the command being
// run); returns kExitUsage.
int UsageError(const std::string& utf8, const char* command = nullptr);
// A line of the command line's own (UTF-8), prefixed with the program name (as SayError).
void Say(const std::string& utf8);
// A message of its own (UTF-8) after the program name, then kExitFailed.
int Failed(const std::string& utf8);

// Writes all bytes to standard output. False on a write error (errno tells why).
bool WriteStdout(std::string_view bytes);

// "standard output", in the messages' language: what a message calls "-" written to.
std::string StandardOutputName();
// WriteStdout, and on failure "veltrix-cli: standard output: REASON": kExitOk or kExitFailed.
int WriteOut(std::string_view bytes);

// Parses a whole decimal integer (optional sign); false when `text` is anything else.
bool ParseInt(const std::string& text, int& value);
