#include "cli/option_parsing.h"

#include <cstdio>

#include "cli/cli_common.h"
#include "cli/commands.h"

int ParseOptions(int argc, char** argv, const char* shortOptions, const option* longOptions,
                 const std::function<int(int code, const char* arg)>& on, std::vector<std::string>& operands,
                 bool optionsFirst) {
  // ':' reports a missing argument apart; '+' stops at the first operand.
  const std::string optstring = std::string(optionsFirst ? "+:" : ":") + shortOptions;
  optind = 1;
  opterr = 0;
  int code;
  while ((code = getopt_long(argc, argv, optstring.c_str(), longOptions, nullptr)) != -1) {
    if (code == '?') {
      const std::string opt = optopt ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
      return UsageError("unknown option " + opt + " for '" + argv[0] + "'");
    }
    if (code == ':') {
      const std::string opt = optopt ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1]);
      return UsageError("option " + opt + " needs a value");
    }
    if (int rc = on(code, optarg); rc != kExitOk) return rc;
  }
  for (int i = optind; i < argc; ++i) operands.push_back(argv[i]);
  return kExitOk;
}

int IntOption(const char* name, const char* arg, int low, int high, int& value) {
  if (!ParseInt(arg, value) || value < low || value > high)
    return UsageError(std::string(name) + " takes a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not \"" + arg + "\"");
  return kExitOk;
}

int ParseVerbCommand(int argc, char** argv, std::string& verb, std::vector<std::string>& args) {
  static const option longOptions[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
  args.clear();
  int rc = ParseOptions(argc, argv, "h", longOptions, [&](int, const char*) {
    std::fputs(UsageText(), stdout);
    return kStopOk;
  }, args, true);
  if (rc != kExitOk) return rc;
  verb = args.empty() ? "list" : args.front();
  if (!args.empty()) args.erase(args.begin());
  return kExitOk;
}
