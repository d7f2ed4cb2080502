#include "cli/store_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "cli/cli_common.h"
#include "cli/terminal_text.h"
#include "engine/faithful/detection.h"
#include "platform/registry.h"
#include "settings/scheme_store.h"
#include "settings/scheme_upgrade.h"
#include "settings/settings_store.h"

namespace {

UpgradeAnswer g_answer = UpgradeAnswer::Ask;
bool g_readOnly = false;

// What the first use found and did.
enum class State { NotYet, Current, Unanswered, Refused, NotAsked };
State g_state = State::NotYet;

const char* const kMsgStoreUnusable = N_("the settings store cannot be used (%1); going on with the defaults");
const char* const kMsgUnanswered = N_("the scheme store has an older format and is left as it is: replacing it needs your consent (--yes or "
    "VELTRIX_UPGRADE=yes replaces it, --no or VELTRIX_UPGRADE=no keeps it without this note)");
const char* const kMsgLeftAsItIs = N_("the scheme store was left as it is");
const char* const kMsgChangeUnanswered = N_("the scheme store has an older format, and schemes are changed only once it is replaced, which needs "
    "your consent: run again with --yes (or VELTRIX_UPGRADE=yes), or answer \"y\" on a terminal");
const char* const kMsgChangeRefused = N_("the scheme store has an older format and was left as it is; schemes are changed only once it is "
    "replaced (--yes)");
const char* const kMsgReadOnly = N_("--read-only: the store is not changed");
const char* const kMsgQuestion = N_("Replace the old schemes and go on?");

// Line ends that a terminal may send: a terminal in raw mode (a line editor's, mid-command) sends
// a carriage return for Enter.
bool EndsAnswer(char c) { return c == '\n' || c == '\r' || c == '\x04'; }

bool IsYes(std::string answer) {
  for (char& c : answer)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return answer == "y" || answer == "yes" || answer == "\xD0\xB4" /* д */ || answer == "\xD0\xB4\xD0\xB0" /* да */;
}

// The question on the controlling terminal, in the terminal's words: the system's message without
// its last paragraph (which speaks of buttons), then a question with the usual [y/N]. NoTerminal
// where there is no terminal to ask on.
enum class Asked { Yes, No, NoTerminal };
Asked AskOnTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Asked::NoTerminal;
  std::string message = StoreText(UpgradeMessage());
  if (const size_t cut = message.rfind("\n\n"); cut != std::string::npos) message.resize(cut);
  const std::string text = "\n" + Utf8ToTerminal(message) + "\n" + Utf8ToTerminal(Tr(kMsgQuestion)) + " [y/N] ";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  std::string typed;
  char c;
  while (written && typed.size() < 64 && read(fd, &c, 1) == 1 && !EndsAnswer(c)) typed += c;
  if (written) (void)!write(fd, "\n", 1);
  close(fd);
  return IsYes(TerminalToUtf8(typed)) ? Asked::Yes : Asked::No;
}

bool FlagIsCurrent() { return ReadIntSetting(kSectionParameters, "Flag", 0) == kSchemeFormat; }

}  // namespace

void SetUpgradeAnswer(UpgradeAnswer answer) { g_answer = answer; }

bool UpgradeAnswerFromEnvironment() {
  const char* v = std::getenv("VELTRIX_UPGRADE");
  if (!v || !*v) return true;
  const std::string value = v;
  if (value == "yes" || value == "y" || value == "1") SetUpgradeAnswer(UpgradeAnswer::Yes);
  else if (value == "no" || value == "n" || value == "0") SetUpgradeAnswer(UpgradeAnswer::No);
  else return false;
  return true;
}

void SetStoreReadOnly(bool readOnly) {
  g_readOnly = readOnly;
  SetRegistryNeverCreates(readOnly);
}

bool StoreReadOnly() { return g_readOnly; }

bool OpenStore() {
  if (g_state != State::NotYet) return true;
  if (g_readOnly) {
    // A missing store reads as a fresh one; nothing is asked or written.
    g_state = FlagIsCurrent() ? State::Current : State::NotAsked;
    return true;
  }
  std::string why;
  if (!SettingsStoreUsable(&why)) SayError(Tr(kMsgStoreUnusable, {why}));
  const int flag = ReadIntSetting(kSectionParameters, "Flag", 0);
  if (flag == kSchemeFormat) {
    g_state = State::Current;
    return true;
  }
  State left = State::Current;
  UpgradeSchemes([&](const std::string&) {
    switch (g_answer) {
      case UpgradeAnswer::Yes: return true;
      case UpgradeAnswer::No: left = State::Refused; return false;
      case UpgradeAnswer::Ask: break;
    }
    switch (AskOnTerminal()) {
      case Asked::Yes: return true;
      case Asked::No:
        SayError(Tr(kMsgLeftAsItIs));
        left = State::Refused;
        return false;
      case Asked::NoTerminal: break;
    }
    SayNote(Tr(kMsgUnanswered));
    left = State::Unanswered;
    return false;
  });
  // A store that cannot be written stays as it was: its schemes are listed as the upgrade would
  // leave them.
  g_state = left != State::Current ? left : FlagIsCurrent() ? State::Current : State::NotAsked;
  return true;
}

bool OpenStoreForChange(bool ofSchemes) {
  if (g_readOnly) {
    SayError(Tr(kMsgReadOnly));
    return false;
  }
  OpenStore();
  if (!ofSchemes) return true;
  switch (g_state) {
    case State::Unanswered: SayError(Tr(kMsgChangeUnanswered)); return false;
    case State::Refused: SayError(Tr(kMsgChangeRefused)); return false;
    default: return true;  // a store that cannot be written reports its own failure
  }
}

bool StoreIsCurrent() { return g_state == State::NotYet ? FlagIsCurrent() : g_state == State::Current; }

std::vector<StoredScheme> ListedSchemes() {
  std::vector<StoredScheme> list = ReadStoredSchemes();
  if (StoreIsCurrent()) return list;
  // The defaults the upgrade adds: those whose name and variant are both free.
  const DefaultScheme* d = DefaultSchemes();
  for (int i = 0; i < kDefaultSchemeCount; ++i)
    if (CheckSchemeConflict(d[i].name, d[i].variant) == 0) list.push_back({d[i].name, d[i].variant});
  return list;
}

bool FindListedScheme(const std::string& name, std::string& variant) {
  if (StoreIsCurrent()) return FindSchemeByName(name, variant);
  for (const auto& [n, v] : ListedSchemes())
    if (SchemeTextEqual(n, name)) {
      variant = v;
      return true;
    }
  return false;
}
