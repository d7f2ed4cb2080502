#include "cli/chain_option.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/cli_common.h"
#include "cli/terminal_text.h"
#include "engine/faithful/detection.h"
#include "engine/pages/filters.h"
#include "platform/codepage.h"
#include "settings/scheme_store.h"

namespace {

int ParsedFilters(const std::string& variant) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string copy = variant;
  return ParseVariant(slots, copy, nullptr, false);
}

// A token as a message shows it: control characters escaped, so that a tab is seen.
std::string Shown(const std::string& token) {
  std::string out;
  for (unsigned char c : token) {
    if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string FilterCodeList() {
  std::string codes;
  for (int id : UserFilterIds()) codes += std::string(codes.empty() ? "" : " ") + FilterCode(id);
  return codes;
}

int CheckVariantArgument(const std::string& arg, std::string& variant, const char* command) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < arg.size();) {
    if (arg[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(arg.find(' ', i), arg.size());
    tokens.push_back(arg.substr(i, end - i));
    i = end;
  }
  if (tokens.empty())
    return UsageError(Tr("\"%1\" names no filter: a variant is filter codes separated by blanks, e.g. \"kw wl\"; "
                          "the codes are %2",
                         {Shown(arg), FilterCodeList()}),
                      command);
  variant.clear();
  for (size_t k = 0; k < tokens.size(); ++k) {
    const std::string& token = tokens[k];
    if (FilterIdOfCode(token) == kNoFilter)
      return UsageError(Tr("\"%1\" is no filter code (codes are separated by blanks); the codes are %2",
                           {Shown(token), FilterCodeList()}),
                        command);
    if (k > 0 && EndsChain(FilterIdOfCode(tokens[k - 1])))
      return UsageError(Tr("nothing can follow \"%1\" in a chain (\"%2\")",
                           {tokens[k - 1], token}),
                        command);
    if (k >= static_cast<size_t>(kChainSlots))
      return UsageError(Tr("a chain holds at most %1 filters; \"%2\" is one too many",
                           {std::to_string(kChainSlots), token}),
                        command);
    variant += (variant.empty() ? "" : " ") + token;
  }
  return kExitOk;
}

int ResolveChain(const std::string* variantArg, const std::string* schemeArg, std::string& variant,
                 const char* command) {
  if (!variantArg == !schemeArg)
    return UsageError(Tr("give the chain either with -c VARIANT or with -s NAME"),
                      command);
  if (variantArg) return CheckVariantArgument(*variantArg, variant, command);
  if (!OpenStore()) return kExitFailed;
  bool lossless = true;
  const std::string name = FromTerminal(*schemeArg, &lossless);
  // A name that Windows-1251 cannot hold cannot be stored either: it is no scheme's.
  if (!lossless || !FindListedScheme(name, variant))
    return Failed(Tr("there is no scheme \"%1\" (see '%2 schemes')",
                     {TerminalToUtf8(*schemeArg), kProgramName}));
  if (ParsedFilters(variant) == 0)
    return Failed(Tr("the scheme \"%1\" has no filter that can be applied (\"%2\")",
                     {TerminalToUtf8(*schemeArg), Cp1251ToUtf8(variant)}));
  return kExitOk;
}
