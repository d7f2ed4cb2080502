// veltrix-cli: the recoding engine and the stores from a terminal or a script.
#include <signal.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "engine/engine_messages.h"
#include "settings/settings_store.h"

namespace {

// The command line reads the settings of the desktop program it comes with: its own file name
// without "-cli" ("veltrix-cli" -> "veltrix" -> profile "veltrix.INI"); under any other name, those
// of "veltrix".
std::string DesktopProgramOf(const std::string& argv0) {
  std::string base = argv0.substr(argv0.rfind('/') + 1);
  const std::string suffix = "-cli";
  if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
    return base.substr(0, base.size() - suffix.size());
  return "veltrix";
}

void ShowEngineText(const std::string& cp1251) { SayCp1251(cp1251); }

}  // namespace

const char* UsageText() {
  return R"(Usage: veltrix-cli COMMAND [OPTION]... [ARGUMENT]...
Repairs Russian text garbled by the wrong Cyrillic code page.

Commands:
  detect [FILE|-]          list the recoding variants of a text, best first
      --precision N        0..9 (default: the setting "Precision", 7)
      --total-show N       1..999, most lines listed (default: the setting "Total Show", 20)
      --smart, --faithful  the accurate detection, or the dictionary search alone
                           (default: the setting "Smart detection", 1 = accurate)
      --json               print the list as JSON (UTF-8), with the accurate
                           detection's scores of each line
      --bytes              take a UTF-8 text as bytes too (by default a text
                           that is valid UTF-8 with Cyrillic letters is read as
                           its characters, as the clipboard is)
    One line per variant: variant string, filter names, score, recoded sample,
    separated by tabs. A text that already reads as Russian is reported as such
    by the accurate detection (exit 0).
  recode (-c VARIANT | -s NAME | --auto) [FILE|-] [-o OUT]
      -c, --variant VARIANT  filter codes joined by blanks, e.g. "kw wl"
      -s, --scheme NAME    a stored scheme (names compare ignoring the case of A-Z)
      --auto               the first variant a detection run lists (with
                           --precision, --total-show, --smart, --faithful as for
                           detect); a text that already reads as Russian is
                           written unchanged
      -o, --output OUT     write OUT (replaced only once completely written);
                           default: standard output
      --bytes              as for detect; a UTF-8 text is otherwise recoded as
                           characters and written back as UTF-8
  schemes [list]           the stored schemes in store order: name, variant string
  schemes add NAME VARIANT
  schemes edit OLD NEW VARIANT
  schemes rm NAME
    A name has 3 to 25 characters; a variant 1 to 4 filter codes.
  settings [list]          every setting: section, key, value, stored or default
  settings get SECTION KEY
  settings set SECTION KEY VALUE   (integer settings take integers only)
  batch (-s NAME | -c VARIANT) -d DIR [--skip | --overwrite | --rename] FILE...
    Recodes each FILE whole into DIR under its own name. An existing target is
    skipped (--skip, the default), replaced (--overwrite) or left alone with
    the result written beside it as "NAME (1).EXT" (--rename).

Filter codes: ai ak aw am ia ik iw im ka ki kw km wa wi wk wm ma mi mk mw
  (a Alt/866, i Iso/8859-5, k Koi/KOI8-R, w Win/1251, m Mac), qw quoted-printable
  to Win, lw Latinica to Win, wl Win to Latinica, 41 437->1252, 14 1252->437.

FILE "-" or no FILE reads standard input. Results go to standard output, messages
to standard error. Texts are shown in the terminal's encoding (UTF-8 in the C locale).
Settings and schemes live in $XDG_CONFIG_HOME/Tarnwick Labs/registry.sqlite3
(~/.config when XDG_CONFIG_HOME is unset), shared with the desktop program
veltrix, whose profile the command line uses. The first use of the store fills
the default schemes; an older store is replaced only after a yes on the terminal.

Exit status: 0 done, 1 the job failed, 2 usage error.

  -h, --help               this text
  -V, --version            the version
)";
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  InitTerminalText();
  // A file size limit must fail the write (which leaves the old file), not end the process.
  signal(SIGXFSZ, SIG_IGN);
  SetRegistryKey("Tarnwick Labs");
  SetProfileFromProgram(DesktopProgramOf(argc > 0 ? argv[0] : "veltrix-cli"));
  InstallSettingsHooks();
  SetEngineMessageHook(&ShowEngineText);

  if (argc < 2) return UsageError("a command is needed");
  const std::string command = argv[1];
  if (command == "-h" || command == "--help" || command == "help") {
    std::fputs(UsageText(), stdout);
    return kExitOk;
  }
  if (command == "-V" || command == "--version") {
    std::puts("Version 1.5");
    return kExitOk;
  }
  struct {
    const char* name;
    int (*run)(int, char**);
  } const commands[] = {{"detect", RunDetectCommand},   {"recode", RunRecodeCommand},
                        {"schemes", RunSchemesCommand}, {"settings", RunSettingsCommand},
                        {"batch", RunBatchCommand}};
  for (const auto& c : commands)
    if (command == c.name) return c.run(argc - 1, argv + 1);
  return UsageError("unknown command \"" + command + "\"");
}
