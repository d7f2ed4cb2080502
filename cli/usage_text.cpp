// The --help texts, in the language of the messages: the whole usage, and each command's part of it.
// Each part is one message of the catalogue, so a translator sees it whole and keeps its columns.
#include <algorithm>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/terminal_text.h"
#include "engine/pages/utf8.h"

namespace {

// N_ leaves the literal as a constant; the translation is looked up where _ wraps it, in UsageText
// and CommandUsage. The text stops right after "Commands:" and its newline, so the first command's
// part must follow it directly.
constexpr const char* kHead = N_(R"(Usage: veltrix-cli COMMAND [OPTION]... [ARGUMENT]...
Repairs Russian text garbled by the wrong Cyrillic code page.

Commands:
)");

// OwnUsage depends on the shape of a part's first line: two blanks of indent, the synopsis with
// single blanks between its words, then three or more blanks and the description. Here that gives
// "detect [OPTION]... [FILE|-]" and "list the recoding variants of a text, best first". A
// translation has to keep the shape.
constexpr const char* kDetect = N_(R"(  detect [OPTION]... [FILE|-]   list the recoding variants of a text, best first
      --precision N        0..9 (default: the setting "Precision", 7)
      --total-show N       1..999, most lines listed (default: the setting
                           "Total Show", 20)
      --smart, --faithful  the accurate detection, or the dictionary search
                           alone (default: the setting "Smart detection", 1:
                           accurate)
      --json               print the list as JSON (UTF-8), with the verdict and
                           the accurate detection's scores of each line
      --brief              one line: the best line's filter codes (as recode -c
                           takes them; a tab and the page for a UTF-8 text read
                           through another page than windows-1251, as recode
                           --through takes it), or "unchanged" for a text that
                           needs no repair; nothing and exit 1 when no repair is
                           found
      --bytes              take a UTF-8 text as bytes too (by default a text
                           that is valid UTF-8 with non-ASCII characters is read
                           as its characters, as the clipboard is)
  -q, --quiet              no notes on standard error (errors are still shown)
    One line per variant: variant string, filter names, score, recoded sample
    (and, for a UTF-8 text, the page read through), separated by tabs. The score
    is the dictionary search's (probe words found); the accurate detection
    orders its list by its own scores, which --json shows. Detection reads the
    first MiB of a file.
)");

constexpr const char* kRecode = N_(R"(  recode (-c VARIANT | -s NAME | --auto) [OPTION]... [FILE|-]
      -c, --variant VARIANT  filter codes separated by blanks, e.g. "kw wl"
      -s, --scheme NAME    a stored scheme (names compare ignoring the case of
                           A-Z)
      --auto               the repair a detection run finds (with --precision,
                           --total-show, --smart, --faithful as for detect); a
                           text with nothing to repair is written unchanged
                           (exit 0, with a note); a text that looks damaged and
                           has no repair fails (exit 1)
      -o, --output OUT     write OUT ("-": standard output, the default); a
                           regular file is replaced only once completely
                           written, anything else is written as it is
      --to ENC             the encoding written: utf-8, windows-1251 (cp1251),
                           windows-1252 (cp1252), koi8-r, ibm866 (cp866),
                           iso-8859-5, mac-cyrillic; default: the terminal's
                           encoding where standard output is a terminal,
                           otherwise the setting "Output encoding" (0: as the
                           source, 1: UTF-8, 2: Windows-1251)
      --replace            write a question mark for each character ENC lacks
                           (and say how many); without it the first such
                           character is named and nothing is written
      --through PAGE       with -c or -s: the page a UTF-8 text's characters are
                           read through (default windows-1251); -c "" --through
                           PAGE reads them through the page alone, as detect
                           --brief prints it
      --bytes              as for detect; a UTF-8 text is otherwise recoded as
                           characters and written back as UTF-8
  -q, --quiet              no notes on standard error
)");

constexpr const char* kSchemes = N_(R"(  schemes [list]           the stored schemes in list order: name, variant
  schemes add NAME VARIANT
  schemes edit OLD NEW VARIANT
  schemes rm NAME
    A name has 3 to 25 characters; a variant 1 to 4 filter codes.
)");

constexpr const char* kSettings = N_(R"(  settings [list]          every setting: section, key, value, stored or default
  settings get SECTION KEY
  settings set SECTION KEY VALUE
                           an integer setting takes an integer in its range
)");

// With "Usage: veltrix-cli " before it this synopsis has 90 characters in English, so Wrapped
// breaks it; the other four fit one line.
constexpr const char* kBatch = N_(R"(  batch (-s NAME | -c VARIANT | --auto) (-d DIR | -i) [OPTION]... FILE...
      -d, --dir DIR        the folder the results are written to (made when
                           missing), each under its source's name
      --skip               an existing target is left alone (the default)
      --overwrite          an existing target is replaced
      --rename             the result is written beside an existing target as
                           "NAME (1).EXT"
  -i, --in-place[=SUF]     each file replaced by its result where it is; with
                           SUF, the original kept as FILE+SUF
      --auto               each file detected and repaired on its own; a file
                           with nothing to repair or no repair found is left
                           alone and reported
      --to ENC             as for recode; with --auto, correct files too
  -j, --jobs N             at most N cores: N files at once, each on one core
                           (default: every core)
  -q, --quiet              no notes, only the summary and errors
    Sources that are not regular files are left alone. A summary (converted,
    left alone, failed) ends the run; exit 1 when any file failed.
)");

// The delimiter txt is needed because the text holds a closing bracket followed by a quote, in
// "(std)", which would end a plain raw literal. The newline after the opening bracket belongs to
// the text: it leaves a blank line after the last command's part.
constexpr const char* kTail = N_(R"txt(
Filter codes: ai ak aw am ia ik iw im ka ki kw km wa wi wk wm ma mi mk mw
  (a Alt/866, i Iso/8859-5, k Koi/KOI8-R, w Win/1251, m Mac),
  qw quoted-printable to Win, lw Latinica to Win, wl Win to Latinica,
  41 437->1252, 14 1252->437, uw UTF-8 to Win, wu Win to UTF-8.
The published tables, as iconv has them (named "(std)": rc is "Koi->Win (std)"):
  dc ds dr dx sd sc sr sx rd rs rc rx cd cs cr cx xd xs xr xc
  (d DOS 866, s ISO 8859-5, r KOI8-R, c Windows-1251, x Mac Cyrillic).

FILE "-" or no FILE reads standard input. Results go to standard output,
messages to standard error, in the locale's language (Russian where LC_ALL,
LC_MESSAGES or LANG begins with "ru"). Texts are shown in the terminal's
encoding (UTF-8 in the C locale). Settings and schemes live in
$XDG_CONFIG_HOME/Tarnwick Labs/registry.sqlite3 (~/.config when XDG_CONFIG_HOME
is unset), shared with the desktop program veltrix, whose profile the command
line uses. The first use of the store fills the default schemes. A store of an
older format is replaced only with consent: "y" typed on the terminal, --yes or
VELTRIX_UPGRADE=yes. Until then it is left as it is, and every command but a
change of schemes goes on with the schemes the replacement would leave.

Exit status: 0 done (also when there was nothing to repair), 1 the job failed,
2 usage error.

Options of every command:
  -q, --quiet              no notes on standard error (errors are still shown)
      --yes, --no          replace an older scheme store, or keep it, without
                           asking (as VELTRIX_UPGRADE=yes or no)
      --read-only          never ask, write or create the store (for a shell's
                           completion)
  -h, --help               this text (COMMAND --help: that command's part)
  -V, --version            the version
)txt");

// Filled by the first UsageText call and left alone after that, since callers hold a pointer into
// it. It keeps the language and the terminal encoding of that call, so InitTerminalText has to run
// before it.
std::string g_whole;

constexpr size_t kColumns = 80;

// Counts characters, not bytes: a Russian letter is two bytes in UTF-8, and a byte count would
// break translated lines too early. Wrapped therefore has to work before the conversion to the
// terminal's encoding.
size_t Columns(const std::string& utf8) { return Utf8CharacterCount(utf8); }

// Words of `text` in lines of at most kColumns, the later ones indented by `indent`.
std::string Wrapped(const std::string& text, const std::string& indent) {
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    // Two blanks in a row give an empty word between them; skipping it closes a run of blanks up
    // to one.
    if (word.empty()) continue;
    // The 1 is the blank that would join the word. For batch the line reaches 70 columns at "-i)",
    // and 70 + 1 + 11 for "[OPTION]..." is 82, so that word opens the next line. A single word
    // longer than the limit is not split.
    if (!line.empty() && Columns(line) + 1 + Columns(word) > kColumns) {
      out += line + "\n";
      line = indent;
    } else if (!line.empty() && line != indent) {
      line += ' ';
    }
    line += word;
  }
  return out + line + "\n";
}

// A command's part of the usage as its own: "Usage: veltrix-cli SYNOPSIS" (wrapped where long), the
// synopsis's description on a line of its own, then the rest.
std::string OwnUsage(const char* part) {
  // Two bytes are dropped without a look at them, so each part, translated or not, must begin with
  // the two blanks.
  std::string text = part + 2;  // without the indent of the whole usage
  // The first line needs its newline: with npos, nl + 1 wraps round to 0 and rest would be the
  // whole text again.
  const size_t nl = text.find('\n');
  std::string first = text.substr(0, nl), rest = text.substr(nl + 1), description;
  // A gap narrower than three blanks would leave the description inside the synopsis.
  if (const size_t gap = first.find("   "); gap != std::string::npos) {
    // Copied out before resize cuts it off. Some text must follow the gap: for trailing blanks
    // alone find_first_not_of gives npos and substr throws.
    description = first.substr(first.find_first_not_of(' ', gap));
    first.resize(gap);
  }
  // The message ends in a blank, without which Wrapped would see the program's name and the
  // command as one word.
  std::string out = Wrapped(_("Usage: veltrix-cli ") + first, "         ");
  if (!description.empty()) out += "  " + description + "\n";
  return out + rest;
}


}  // namespace

const char* UsageText() {
  // Empty means not built yet. The translated parts are joined as UTF-8 and converted in one go.
  if (g_whole.empty())
    g_whole = Utf8ToTerminal(std::string(_(kHead)) + _(kDetect) + _(kRecode) + _(kSchemes) + _(kSettings) +
                             _(kBatch) + _(kTail));
  return g_whole.c_str();
}

// `command` must not be null, as strcmp reads it. A name without a row gets the whole usage, which
// UsageText has already converted; only a single part is converted here, so nothing passes through
// Utf8ToTerminal twice.
std::string CommandUsage(const char* command) {
  // A new command needs a row here and its part in UsageText's sum. The rows hold the untranslated
  // texts; _ looks up the one that is printed.
  struct {
    const char* name;
    const char* text;
  } const parts[] = {{"detect", kDetect}, {"recode", kRecode}, {"schemes", kSchemes}, {"settings", kSettings},
                     {"batch", kBatch}};
  for (const auto& p : parts)
    if (std::strcmp(command, p.name) == 0)
      return Utf8ToTerminal(OwnUsage(_(p.text)));
  return UsageText();
}
