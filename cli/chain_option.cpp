/*
 * Turns a command's chain options into one variant string, or into an exit status once the message
 * has been given. A -c argument goes through CheckChainText and needs no store; an -s name is
 * looked up after OpenStore succeeds. The caller can use the variant only when kExitOk comes back.
 */
#include "cli/chain_option.h"

#include "cli/cli_common.h"
#include "cli/terminal_text.h"
#include "engine/faithful/detection.h"
#include "engine/pages/chain_text.h"
#include "engine/pages/filters.h"
#include "platform/codepage.h"
#include "settings/scheme_store.h"

namespace {

// Parses into scratch slots and a copy, so the caller's variant stays as it was and only the
// result is kept.
int ParsedFilters(const std::string& variant) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string copy = variant;
  return ParseVariant(slots, copy, nullptr, false);
}

}  // namespace

int CheckVariantArgument(const std::string& arg, std::string& variant, const char* command) {
  using Problem = ChainTextCheck::Problem;
  const ChainTextCheck check = CheckChainText(arg);
  switch (check.problem) {
    case Problem::None: break;
    case Problem::NoFilter:
      return UsageError(Tr("\"%1\" names no filter: a variant is filter codes separated by blanks, e.g. \"kw wl\"; "
                            "the codes are %2",
                           {ShownToken(check.token), FilterCodeList()}),
                        command);
    case Problem::NotACode:
      return UsageError(Tr("\"%1\" is no filter code (codes are separated by blanks); the codes are %2",
                           {ShownToken(check.token), FilterCodeList()}),
                        command);
    case Problem::AfterEnd:
      return UsageError(Tr("nothing can follow \"%1\" in a chain (\"%2\")", {check.previous, check.token}), command);
    case Problem::TooMany:
      return UsageError(Tr("a chain holds at most %1 filters; \"%2\" is one too many",
                           {std::to_string(kChainSlots), check.token}),
                        command);
  }
  // Reached only for Problem::None, so a rejected argument leaves the caller's variant untouched.
  variant = check.variant;
  return kExitOk;
}

int ResolveChain(const std::string* variantArg, const std::string* schemeArg, std::string& variant,
                 const char* command) {
  // The negations are equal when both pointers are set or both are null; past this test exactly
  // one is set, so schemeArg needs no check below.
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
  // A stored variant does not pass through CheckChainText as -c does, so one without a usable
  // filter is stopped here, as a failed job.
  if (ParsedFilters(variant) == 0)
    return Failed(Tr("the scheme \"%1\" has no filter that can be applied (\"%2\")",
                     {TerminalToUtf8(*schemeArg), Cp1251ToUtf8(variant)}));
  return kExitOk;
}
