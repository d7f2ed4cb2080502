/*
 * Gives the commands their shared messages, exit statuses, output and number parsing. Messages go
 * through SayError as UTF-8, while results go to standard output through WriteStdout.
 * SetCurrentCommand has to run before UsageError can name a command by default.
 */
#include "cli/cli_common.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "cli/terminal_text.h"
#include "platform/codepage.h"

const char* const kMsgCannotAutoRecode = N_("This text can not be auto-recoding");

const char* const kMsgEmptyInput = N_("the input is empty");

namespace {

const char* const kMsgTryHelp = N_("Try '%1 --help' for more information.");

const char* g_command = nullptr;

}  // namespace

void SetCurrentCommand(const char* command) { g_command = command; }

// The stores' own texts (SchemeResultMessage, SchemeStoreMessage, UpgradeMessage), for the catalogue.
[[maybe_unused]] constexpr const char* kStoreTexts[] = {
    N_("Scheme with this name already exists"),
    N_("Scheme with this variant of recoding already exists"),
    N_("Scheme with this name and variant of recoding already exists"),
    N_("Can't save scheme!"),
    N_("Can't delete this scheme!"),
    N_("Error reading config file"),
    N_("Can't read schemes"),
    N_("Previous version of SKARVEN II has been installed on your computer. New format of the "
       "recoding-schemes is not compatible with old format. New schemes will be created and old "
       "schemes will be removed (auto-converting is impossible).\n\nTo continue press OK, to exit "
       "press Cancel."),
};

std::string StoreText(const char* english) { return _(english); }

// In the program's own form, and collected with the other messages where a batch worker collects them.
void SayCp1251(const std::string& cp1251) { SayError(Cp1251ToUtf8(cp1251)); }

int UsageError(const std::string& utf8, const char* command) {
  SayError(utf8);
  // An explicit command wins over the current one; with neither, the hint names the program alone,
  // as in 'veltrix-cli --help'.
  if (!command) command = g_command;
  const std::string who = command ? std::string(kProgramName) + " " + command : std::string(kProgramName);
  SayLine(Tr(kMsgTryHelp, {who}));
  return kExitUsage;
}

void Say(const std::string& utf8) { SayError(utf8); }

int Failed(const std::string& utf8) {
  SayError(utf8);
  return kExitFailed;
}

bool WriteStdout(std::string_view bytes) {
  // Cleared so that an errno seen after a failure comes from this write; WriteOut relies on that.
  errno = 0;
  // Empty input skips fwrite but is still flushed, since an error on buffered output may show only
  // then.
  if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ||
      std::fflush(stdout) != 0)
    return false;
  return true;
}

std::string StandardOutputName() { return Tr("standard output"); }

int WriteOut(std::string_view bytes) {
  if (WriteStdout(bytes)) return kExitOk;
  // Saved before the name is translated, which might change errno; EIO stands in when the failure
  // set none.
  const int error = errno ? errno : EIO;
  SayFileError(StandardOutputName(), error);
  return kExitFailed;
}

bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // "12x" stops at the x and fails. "3000000000" fits a 64-bit long and fails against INT_MAX;
  // with a 32-bit long, errno catches it.
  if (errno || *end || end == text.c_str() || v < INT_MIN || v > INT_MAX) return false;
  // strtol skips leading blanks, so " 7" would pass the test above.
  if (text[0] == ' ' || text[0] == '\t' || text[0] == '\n') return false;
  value = static_cast<int>(v);
  return true;
}
