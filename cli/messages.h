// The command line's messages: in the locale's language, in the GNU form "veltrix-cli: ...".
//
// Texts are English in the code and translated through the gettext catalogue "veltrix-cli"
// (share/locale/LANG/LC_MESSAGES/veltrix-cli.mo); the language is the one gettext picks from the
// locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), English where no catalogue matches. Every message, the
// system's reasons included, is in that one language. Texts are UTF-8 here and reach standard error in
// the terminal's encoding.
#pragma once

#include <string>
#include <vector>

// The gettext domain of the command line, and the folder its catalogues are looked up in: share/locale
// beside the program's bin folder (the installed tree, and the build folder), else the installed one.
constexpr const char* kTextDomain = "veltrix-cli";
std::string CatalogueFolder();

// Marks a text for the catalogue where it is defined; it is translated where it is shown.
#define N_(text) text
// The text in the language of the messages (UTF-8).
#define _(text) TranslatedText(text)
const char* TranslatedText(const char* english);

// Binds the catalogue once (after setlocale) and takes the language of the catalogue in force.
void InitLanguage();
bool RussianMessages();

// The text in the language of the messages, "%1".."%9" replaced by the arguments (in this order in
// every language, so a translation may move them).
std::string Tr(const char* english, const std::vector<std::string>& args = {});
// The system's reason for an errno value, in the same language.
std::string SystemReason(int error);

// -q, --quiet: notes are not shown; errors always are.
void SetQuiet(bool quiet);

// While `sink` is set, messages of the calling thread are appended to it instead of going to standard
// error (a worker of a batch collects each file's messages so that they are shown in the files'
// order). nullptr ends it.
void CaptureMessages(std::string* sink);

// "veltrix-cli: TEXT" on standard error; a note is left out under --quiet.
void SayError(const std::string& utf8);
void SayNote(const std::string& utf8);
// A line of its own (no program name before it), e.g. the hint after a usage error.
void SayLine(const std::string& utf8);
// "veltrix-cli: FILE: reason" (the path as the file system has it, quoted where it holds a character
// a terminal cannot show: see quoted_name.h).
void SayFileError(const std::string& path, int error);
// "veltrix-cli: FILE: TEXT".
void SayFileText(const std::string& path, const std::string& utf8, bool note = false);
