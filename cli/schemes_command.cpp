// `schemes`: the stored schemes, and adding, renaming/rechaining and removing one.
//
// What is accepted from the terminal (as the scheme editor allows it): a name of 3 to 25 characters,
// all of them in Windows-1251 and none a control character; a variant of 1 to 4 filter codes
// separated by blanks, stored joined by single blanks.
#include "cli/chain_option.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/option_parsing.h"
#include "cli/terminal_text.h"
#include "engine/faithful/detection.h"
#include "engine/pages/chain_text.h"
#include "engine/pages/filters.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "settings/scheme_store.h"
#include "settings/stored_schemes.h"
#include "settings/settings_store.h"

namespace {

constexpr size_t kMinName = 3, kMaxName = 25;
constexpr int kMaxCodes = 4;

// A name from the terminal in Windows-1251, exactly: a character without a place there is refused, never
// replaced (a "?" in its place could find another scheme).
// Blanks around a name are no part of it: " abc" and "abc " are "abc".
int NameFromTerminal(const std::string& arg, std::string& name) {
  bool lossless = true;
  name = TrimmedSchemeName(FromTerminal(arg, &lossless));
  if (!lossless) return UsageError(Tr("the name \"%1\" has characters that Windows-1251 cannot hold", {arg}));
  return kExitOk;
}

int CheckName(const std::string& arg, std::string& name) {
  if (int r = NameFromTerminal(arg, name); r != kExitOk) return r;
  if (name.size() < kMinName || name.size() > kMaxName)
    return UsageError(Tr("a scheme name has 3 to 25 characters, \"%1\" has %2", {arg, std::to_string(name.size())}));
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return UsageError(Tr("a scheme name cannot hold control characters"));
  return kExitOk;
}

int CheckVariant(const std::string& arg, std::string& variant) {
  variant.clear();
  int codes = 0;
  size_t i = 0;
  while (i < arg.size()) {
    if (arg[i] == ' ' || arg[i] == '\t') {
      ++i;
      continue;
    }
    size_t end = arg.find_first_of(" \t", i);
    const std::string token = arg.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (FilterIdOfCode(token) == kNoFilter)
      return UsageError(Tr("\"%1\" is no filter code; the codes are %2", {token, FilterCodeList()}));
    if (++codes > kMaxCodes) return UsageError(Tr("a scheme has 1 to 4 filters"));
    variant += (variant.empty() ? "" : " ") + token;
    i = end == std::string::npos ? arg.size() : end;
  }
  if (codes == 0)
    return UsageError(Tr("a scheme needs at least one filter code; the codes are %1", {FilterCodeList()}));
  return kExitOk;
}

// The store's own message after the scheme it is about: "veltrix-cli: "NAME": Can't save scheme!".
// The store's reason follows where it gave one (damaged, read-only), unless the store could not be
// used at all, which was said when it was opened.
int Failure(const std::string& name, const std::string& utf8Message) {
  const std::string why = RegistryUsable() ? RegistryWriteFailure() : std::string();
  SayError(Tr("scheme \"%1\": %2", {Cp1251ToUtf8(name), utf8Message}) + (why.empty() ? "" : " (" + why + ")"));
  return kExitFailed;
}

// A conflict (codes 1-3) names what is taken; a failure of the store names the scheme.
int Report(int code, const std::string& name) {
  if (code == 0) return kExitOk;
  if (code <= 3) {
    SayError(StoreText(SchemeResultMessage(code)));
    return kExitFailed;
  }
  return Failure(name, StoreText(SchemeResultMessage(code)));
}

int NoSuchScheme(const std::string& arg) {
  return Failed(Tr("there is no scheme \"%1\" (see '%2 schemes')",
                   {TerminalToUtf8(arg), kProgramName}));
}

int List() {
  std::string out;
  for (const auto& [name, variant] : ListedSchemes()) out += ToTerminal(name) + "\t" + ToTerminal(variant) + "\n";
  return WriteOut(out);
}

// The stored spelling of the first scheme with this name, for "Last scheme".
bool StoredName(const std::string& name, std::string& stored) {
  for (const StoredScheme& scheme : ReadStoredSchemes())
    if (SchemeTextEqual(scheme.name, name)) {
      stored = scheme.name;
      return true;
    }
  return false;
}

}  // namespace

int RunSchemesCommand(int argc, char** argv) {
  std::string verb;
  std::vector<std::string> args;
  int rc = ParseVerbCommand(argc, argv, verb, args);
  if (rc == kStopOk) return kExitOk;
  if (rc != kExitOk) return rc;

  std::string name, newName, variant;
  if (verb == "list") {
    if (!args.empty()) return UsageError(Tr("schemes list takes no arguments"));
    if (!OpenStore()) return kExitFailed;
    return List();
  }
  if (verb == "add") {
    if (args.size() != 2) return UsageError(Tr("usage: schemes add NAME VARIANT"));
    if (int r = CheckName(args[0], name); r != kExitOk) return r;
    if (int r = CheckVariant(args[1], variant); r != kExitOk) return r;
    if (!OpenStoreForChange(true)) return kExitFailed;
    return Report(CreateScheme(name, variant), name);
  }
  if (verb == "edit") {
    if (args.size() != 3) return UsageError(Tr("usage: schemes edit OLD NEW VARIANT"));
    std::string oldName;
    if (int r = NameFromTerminal(args[0], oldName); r != kExitOk) return r;
    if (int r = CheckName(args[1], newName); r != kExitOk) return r;
    if (int r = CheckVariant(args[2], variant); r != kExitOk) return r;
    if (!OpenStoreForChange(true)) return kExitFailed;
    std::string stored;
    const bool found = StoredName(oldName, stored);
    if (!found) return NoSuchScheme(args[0]);
    const int code = ModifyScheme(oldName, newName, variant);
    // As the scheme editor does: a remembered "Last scheme" follows the rename.
    if (code == 0 && found && ReadStringSetting(kSectionParameters, "Last scheme", "Auto") == stored)
      WriteStringSetting(kSectionParameters, "Last scheme", newName);
    return Report(code, oldName);
  }
  if (verb == "rm") {
    if (args.size() != 1) return UsageError(Tr("usage: schemes rm NAME"));
    if (int r = NameFromTerminal(args[0], name); r != kExitOk) return r;
    if (!OpenStoreForChange(true)) return kExitFailed;
    std::string stored;
    if (!StoredName(name, stored)) return NoSuchScheme(args[0]);
    if (!DeleteScheme(name, false)) return Failure(stored, StoreText(SchemeStoreMessage(SchemeMessage::CantDelete)));
    return kExitOk;
  }
  return UsageError(Tr("unknown schemes command \"%1\" (list, add, edit, rm)", {verb}));
}
