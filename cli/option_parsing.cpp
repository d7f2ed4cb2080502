/*
 * Turns argv into handler calls and operands through getopt_long, so that a command brings just
 * its own option table and handler. Control is passed back by exit status: anything but kExitOk
 * from a handler ends the parse and becomes its result, which is how the kStopOk of PrintUsage
 * reaches the command. getopt keeps its position in global variables, so two parses must not
 * overlap.
 */
#include "cli/option_parsing.h"

#include <cstdio>

#include "cli/cli_common.h"
#include "cli/commands.h"

int ParseOptions(int argc, char** argv, const char* shortOptions, const option* longOptions,
                 const std::function<int(int code, const char* arg)>& on, std::vector<std::string>& operands,
                 bool optionsFirst) {
  // ':' reports a missing argument apart; '+' stops at the first operand.
  const std::string optstring = std::string(optionsFirst ? "+:" : ":") + shortOptions;
  // The store's options are every command's too.
  enum { kYes = 0x10000, kNo, kReadOnly };
  // The command's table is copied because getopt_long stops at the entry with a null name: the
  // shared options have to stand before it.
  std::vector<option> all;
  for (const option* o = longOptions; o && o->name; ++o) all.push_back(*o);
  all.push_back({"yes", no_argument, nullptr, kYes});
  all.push_back({"no", no_argument, nullptr, kNo});
  all.push_back({"read-only", no_argument, nullptr, kReadOnly});
  all.push_back({nullptr, 0, nullptr, 0});
  // Scanning starts after argv[0], which is the command's name here; without the reset a second
  // parse would go on where the last one ended.
  optind = 1;
  opterr = 0;
  int code;
  while ((code = getopt_long(argc, argv, optstring.c_str(), all.data(), nullptr)) != -1) {
    const std::string opt =
        optopt ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
    if (code == '?')
      return UsageError(Tr("unknown option %1 for '%2'", {opt, argv[0]}),
                        argv[0]);
    if (code == ':')
      return UsageError(Tr("option %1 needs a value", {opt}), argv[0]);
    if (code == 'q') {
      SetQuiet(true);
      continue;
    }
    if (code == kYes || code == kNo) {
      SetUpgradeAnswer(code == kYes ? UpgradeAnswer::Yes : UpgradeAnswer::No);
      continue;
    }
    if (code == kReadOnly) {
      SetStoreReadOnly(true);
      continue;
    }
    if (int rc = on(code, optarg); rc != kExitOk) return rc;
  }
  // getopt_long has by default moved operands behind the options, so "FILE -a" leaves FILE here
  // too.
  for (int i = optind; i < argc; ++i) operands.push_back(argv[i]);
  return kExitOk;
}

// A number that parses but is out of range is already in `value` when the error returns, so go by
// the status.
int IntOption(const char* name, const char* arg, int low, int high, int& value) {
  if (!ParseInt(arg, value) || value < low || value > high)
    return UsageError(Tr("%1 takes a whole number from %2 to %3, not \"%4\"",
                         {name, std::to_string(low), std::to_string(high), arg}));
  return kExitOk;
}

int PrintUsage(const char* command) {
  if (WriteOut(CommandUsage(command)) != kExitOk) return kExitFailed;
  return kStopOk;
}

int ParseVerbCommand(int argc, char** argv, std::string& verb, std::vector<std::string>& args) {
  static const option longOptions[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
  args.clear();
  int rc = ParseOptions(argc, argv, "h", longOptions, [&](int, const char*) { return PrintUsage(argv[0]); }, args,
                        true);
  if (rc != kExitOk) return rc;
  verb = args.empty() ? "list" : args.front();
  if (!args.empty()) args.erase(args.begin());
  return kExitOk;
}
