// What every command of veltrix-cli shares: exit codes, messages, the store's first use, input.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_io.h"

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the job could not be done
constexpr int kExitUsage = 2;

constexpr const char* kProgramName = "veltrix-cli";

// A message of the system in both languages: English, and Russian written here in UTF-8.
struct Bilingual {
  const char* english;
  const char* russianUtf8;
};
extern const Bilingual kMsgCannotAutoRecode;  // "This text can not be auto-recoding"
extern const Bilingual kMsgErrorReadingFile;  // "Error reading file"
extern const Bilingual kMsgCantOpenFile;      // "Can't open file " + path
extern const Bilingual kMsgCantWriteFile;     // "Can't write to file " + path

// The accurate detection found the text already Russian in Windows-1251 (our own words).
constexpr const char* kNoteReadsAsRussian = "the text already reads as Russian (Windows-1251); it needs no recoding";

// The member of the interface language ("Language", copied into g_bEnglish), in Windows-1251.
std::string Text(const Bilingual& msg);

// A line on standard error: a text of the system (Windows-1251) shown in the terminal's encoding.
void SayCp1251(const std::string& cp1251);
// A text of the system followed by a path as the file system has it (bytes unchanged).
void SayWithPath(const Bilingual& msg, const std::string& path);
// A line of the command line's own (ASCII/UTF-8), prefixed with the program name.
void Say(const std::string& text);
// Usage error: the message and a hint at --help; returns kExitUsage.
int UsageError(const std::string& text);

// The first use of the store in this process, as the window's start-up does it: reports a store that
// cannot be used (once), reads "Language", runs the scheme format upgrade with its question on the
// terminal. False when the upgrade was refused or could not be asked (the caller exits 1).
bool OpenStore();

// Maps (or reads) a whole input file, or standard input for "-". Null, after saying "Error reading
// file", when it cannot be read or is empty.
std::unique_ptr<MappedFile> ReadInput(const std::string& path);

// True when `bytes` is valid UTF-8 holding at least one Cyrillic letter (U+0400..U+04FF): garbled text
// copied from a terminal or saved by a UTF-8 editor. Its characters are what is to be repaired, as the
// clipboard's are. Real 8-bit Cyrillic text is practically never valid UTF-8.
bool IsUtf8Cyrillic(std::string_view bytes);

// Writes all bytes to standard output. False on a write error.
bool WriteStdout(std::string_view bytes);

// Parses a whole decimal integer (optional sign); false when `text` is anything else.
bool ParseInt(const std::string& text, int& value);
