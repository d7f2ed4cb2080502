// The command line's messages: in the locale's language, in the GNU form "veltrix-cli: ...".
//
// The language is Russian where the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
// begins with "ru", English otherwise; every message, the system's reasons included, is in that one
// language. Texts are UTF-8 here and reach standard error in the terminal's encoding.
#pragma once

#include <string>
#include <vector>

// A text in both languages; "%1".."%9" stand for arguments.
struct Bilingual {
  const char* english;
  const char* russianUtf8;
};

// Reads the environment once (after setlocale) and sets g_bEnglish for the engine's and the stores'
// own messages to the same language.
void InitLanguage();
bool RussianMessages();

// The text in the language, the arguments put in.
std::string Tr(const Bilingual& text, const std::vector<std::string>& args = {});
// The system's reason for an errno value, in the same language.
std::string SystemReason(int error);

// -q, --quiet: notes are not shown; errors always are.
void SetQuiet(bool quiet);

// While `sink` is set, messages are appended to it instead of going to standard error (a worker of a
// batch collects each file's messages so that they are shown in the files' order). nullptr ends it.
void CaptureMessages(std::string* sink);

// "veltrix-cli: TEXT" on standard error; a note is left out under --quiet.
void SayError(const std::string& utf8);
void SayNote(const std::string& utf8);
// A line of its own (no program name before it), e.g. the hint after a usage error.
void SayLine(const std::string& utf8);
// "veltrix-cli: FILE: reason" (the path as the file system has it).
void SayFileError(const std::string& path, int error);
// "veltrix-cli: FILE: TEXT".
void SayFileText(const std::string& path, const std::string& utf8, bool note = false);
