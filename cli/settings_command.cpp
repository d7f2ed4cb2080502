// `settings`: every key with its value (or its default), and reading or writing one of them.
#include <cstdint>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/option_parsing.h"
#include "cli/terminal_text.h"
#include "platform/registry.h"
#include "settings/settings_store.h"

namespace {

// Control characters (and the backslash that introduces an escape) written as escapes, so that a
// value is always one field of one line.
std::string Escaped(const std::string& text) {
  // Bytes are taken as unsigned, so those from 0x80 up (letters of an 8-bit set, parts of a UTF-8
  // sequence) pass through as they are instead of counting as negative and below 0x20.
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      // The backslash is doubled so that a stored backslash followed by "t" stays distinct from a
      // real tab, which prints as one backslash and "t".
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        // Two hex digits, high half first: 0x1B gives \x1b (0x1B >> 4 is 1, 0x1B & 0xF is b).
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// The value as the programs read it (out-of-range numbers as their nearest sound value), and whether
// it was stored (false: the default).
std::string ValueOf(const SettingInfo& s, bool& stored) {
  // A key that cannot be opened leaves `stored` false, and the default is shown.
  RegKey k;
  stored = false;
  std::uint32_t number = 0;
  std::string text;
  if (k.Open(SettingsKeyPath() + "\\" + s.section, false))
    stored = s.isText ? k.ReadString(s.key, text) : k.ReadDword(s.key, number);
  if (s.isText) return Escaped(ToTerminal(stored ? text : SettingDefaultText(s)));
  // The stored number is unsigned and is read back as signed, so 0xFFFFFFFF becomes -1 before
  // SoundIntValue brings it into range.
  return std::to_string(stored ? SoundIntValue(s, static_cast<int>(static_cast<std::int32_t>(number))) : s.intDefault);
}

std::string RangeText(const SettingInfo& s) {
  if (s.rule == IntRule::Switch) return Tr("0 or 1");
  return Tr("%1 to %2", {std::to_string(s.minValue), std::to_string(s.maxValue)});
}

const SettingInfo* Find(const std::string& section, const std::string& key, int& rc) {
  const SettingInfo* s = FindSetting(section, key);
  rc = s ? kExitOk : UsageError(Tr("no setting \"%1\" in section \"%2\" (see 'settings')", {key, section}));
  return s;
}

}  // namespace

int RunSettingsCommand(int argc, char** argv) {
  std::string verb;
  std::vector<std::string> args;
  int rc = ParseVerbCommand(argc, argv, verb, args);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;

  if (verb == "list") {
    if (!args.empty()) return UsageError(Tr("settings list takes no arguments"));
    if (!OpenStore()) return kExitFailed;
    std::string out;
    for (const SettingInfo& s : AllSettings()) {
      bool stored;
      const std::string value = ValueOf(s, stored);
      out += std::string(s.section) + "\t" + s.key + "\t" + value + "\t" + (stored ? "stored" : "default") + "\n";
    }
    return WriteOut(out);
  }
  if (verb == "get") {
    if (args.size() != 2) return UsageError(Tr("usage: settings get SECTION KEY"));
    const SettingInfo* s = Find(args[0], args[1], rc);
    if (!s) return rc;
    if (!OpenStore()) return kExitFailed;
    bool stored;
    return WriteOut(ValueOf(*s, stored) + "\n");
  }
  if (verb == "set") {
    if (args.size() != 3) return UsageError(Tr("usage: settings set SECTION KEY VALUE"));
    const SettingInfo* s = Find(args[0], args[1], rc);
    if (!s) return rc;
    int number = 0;
    std::string text;
    // The format marker belongs to the scheme store's upgrade alone.
    if (!UserMayWrite(*s)) return UsageError(Tr("\"%1\" is set by the program itself", {s->key}));
    if (!s->isText && !ParseInt(args[2], number))
      return UsageError(Tr("\"%1\" takes an integer, not \"%2\"", {s->key, args[2]}));
    if (!s->isText && !IntValueAllowed(*s, number))
      return UsageError(Tr("\"%1\" takes %2, not %3", {s->key, RangeText(*s), args[2]}));
    if (s->isText) {
      bool lossless = true;
      text = FromTerminal(args[2], &lossless);
      if (!lossless) return UsageError(Tr("the value has characters that Windows-1251 cannot hold"));
      if (const char* problem = TextSettingProblem(*s, text)) return UsageError(Tr(problem));
    }
    if (!OpenStoreForChange(false)) return kExitFailed;
    const bool ok = s->isText ? WriteStringSetting(s->section, s->key, text) : WriteIntSetting(s->section, s->key, number);
    if (!ok) {
      // The reason, unless the store could not be used at all (said when it was opened).
      const std::string why = RegistryUsable() ? RegistryWriteFailure() : std::string();
      Say(Tr("cannot write the setting \"%1\"", {s->key}) + (why.empty() ? "" : ": " + why));
      return kExitFailed;
    }
    return kExitOk;
  }
  return UsageError(Tr("unknown settings command \"%1\" (list, get, set)", {verb}));
}
