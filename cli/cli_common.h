// What every command of veltrix-cli shares: exit codes, usage errors, the store's first use.
#pragma once

#include <string>
#include <string_view>

#include "cli/messages.h"

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the job could not be done
constexpr int kExitUsage = 2;

constexpr const char* kProgramName = "veltrix-cli";

// The system's message for a text that looks damaged and has no repair.
extern const Bilingual kMsgCannotAutoRecode;  // "This text can not be auto-recoding"
// An empty input gives an empty output: said as a note.
extern const Bilingual kMsgEmptyInput;

// A text of the system (Windows-1251) as "veltrix-cli: TEXT" on standard error, in the terminal's
// encoding.
void SayCp1251(const std::string& cp1251);
// Usage error: the message and a hint at the command's --help; returns kExitUsage.
int UsageError(const std::string& utf8, const char* command = nullptr);
// A line of the command line's own (UTF-8), prefixed with the program name (as SayError).
void Say(const std::string& utf8);
// A message of its own (UTF-8) after the program name, then kExitFailed.
int Failed(const std::string& utf8);

// The first use of the store in this process, as the window's start-up does it: reports a store that
// cannot be used (once) and runs the scheme format upgrade with its question on the terminal. False
// when the upgrade was refused or could not be asked (the caller exits 1).
bool OpenStore();

// True when `bytes` is valid UTF-8 holding at least one Cyrillic letter (U+0400..U+04FF): garbled text
// copied from a terminal or saved by a UTF-8 editor. Its characters are what is to be repaired, as the
// clipboard's are. Real 8-bit Cyrillic text is practically never valid UTF-8.
bool IsUtf8Cyrillic(std::string_view bytes);

// Writes all bytes to standard output. False on a write error (errno tells why).
bool WriteStdout(std::string_view bytes);

// Parses a whole decimal integer (optional sign); false when `text` is anything else.
bool ParseInt(const std::string& text, int& value);
