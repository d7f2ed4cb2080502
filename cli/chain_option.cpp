#include "cli/chain_option.h"

#include "cli/cli_common.h"
#include "cli/terminal_text.h"
#include "engine/detection.h"
#include "engine/filters.h"
#include "settings/scheme_store.h"

namespace {

int CountTokens(const std::string& variant) {
  int tokens = 0;
  bool in = false;
  for (char c : variant) {
    if (c != ' ' && !in) ++tokens;
    in = c != ' ';
  }
  return tokens;
}

int ParsedFilters(const std::string& variant) {
  int slots[kChainSlots] = {kNoFilter, kNoFilter, kNoFilter, kNoFilter, kNoFilter};
  std::string copy = variant;
  return ParseVariant(slots, copy, nullptr, false);
}

}  // namespace

std::string FilterCodeList() {
  std::string codes;
  for (const FilterInfo& f : g_filters) codes += std::string(codes.empty() ? "" : " ") + f.code;
  return codes;
}

int ResolveChain(const std::string* variantArg, const std::string* schemeArg, std::string& variant) {
  if (!variantArg == !schemeArg) return UsageError("give the chain either with -c VARIANT or with -s NAME");
  if (variantArg) {
    variant = *variantArg;
    const int filters = ParsedFilters(variant);
    if (filters == 0)
      return UsageError("\"" + variant + "\" names no filter: a variant is filter codes joined by single blanks, "
                        "e.g. \"kw wl\"; the codes are " + FilterCodeList());
    if (filters < CountTokens(variant) && filters < kChainSlots)
      Say("only the first " + std::to_string(filters) + " filter code(s) of \"" + variant + "\" are used");
    return kExitOk;
  }
  if (!OpenStore()) return kExitFailed;
  const std::string name = FromTerminal(*schemeArg);
  if (!FindSchemeByName(name, variant)) {
    SayCp1251(SchemeStoreMessage(SchemeMessage::ErrorReadingConfig, g_bEnglish.load() != 0));
    return kExitFailed;
  }
  if (ParsedFilters(variant) == 0) {
    Say("the scheme \"" + *schemeArg + "\" has no filter that can be applied (\"" + ToTerminal(variant) + "\")");
    return kExitFailed;
  }
  return kExitOk;
}
