/*
 * Turns the engine's finding on a chain text into either the normalized variant or a BadChain
 * error whose message quotes the offending code.
 */
#include "lib/chain_check.h"

#include "engine/pages/chain_text.h"
#include "engine/pages/filters.h"
#include "lib/messages.h"
#include "veltrix/veltrix.hpp"

namespace {

// Never returns, so the cases that call it need no break and cannot fall into the next one.
[[noreturn]] void Bad(const char* format, std::initializer_list<std::string> args) {
  throw veltrix::Error(veltrix::Errc::BadChain, FormatMessage(format, args));
}

}  // namespace

std::string CheckedVariant(std::string_view arg) {
  using Problem = ChainTextCheck::Problem;
  const ChainTextCheck check = CheckChainText(arg);
  switch (check.problem) {
    case Problem::None: break;
    case Problem::NoFilter:
      Bad("\"%1\" names no filter: a variant is filter codes separated by blanks, e.g. \"kw wl\"; the codes are %2",
          {ShownToken(check.token), FilterCodeList()});
    case Problem::NotACode:
      Bad("\"%1\" is no filter code (codes are separated by blanks); the codes are %2",
          {ShownToken(check.token), FilterCodeList()});
    case Problem::AfterEnd: Bad("nothing can follow \"%1\" in a chain (\"%2\")", {check.previous, check.token});
    case Problem::TooMany:
      Bad("a chain holds at most %1 filters; \"%2\" is one too many", {std::to_string(kChainSlots), check.token});
  }
  // Reached for Problem::None, as each of the problems listed above throws.
  return check.variant;
}
