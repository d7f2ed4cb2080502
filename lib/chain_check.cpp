#include "lib/chain_check.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/pages/filters.h"
#include "lib/messages.h"
#include "veltrix/veltrix.hpp"

namespace {

// A token as a message shows it: control characters escaped, so that a tab is seen.
std::string Shown(std::string_view token) {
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

std::string FilterCodeList() {
  std::string codes;
  for (int id : UserFilterIds()) codes += std::string(codes.empty() ? "" : " ") + FilterCode(id);
  return codes;
}

[[noreturn]] void Bad(const char* format, std::initializer_list<std::string> args) {
  throw veltrix::Error(veltrix::Errc::BadChain, FormatMessage(format, args));
}

}  // namespace

std::string CheckedVariant(std::string_view arg) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < arg.size();) {
    if (arg[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(arg.find(' ', i), arg.size());
    tokens.emplace_back(arg.substr(i, end - i));
    i = end;
  }
  if (tokens.empty())
    Bad("\"%1\" names no filter: a variant is filter codes separated by blanks, e.g. \"kw wl\"; the codes are %2",
        {Shown(arg), FilterCodeList()});
  std::string variant;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const std::string& token = tokens[k];
    if (FilterIdOfCode(token) == kNoFilter)
      Bad("\"%1\" is no filter code (codes are separated by blanks); the codes are %2", {Shown(token), FilterCodeList()});
    if (k > 0 && EndsChain(FilterIdOfCode(tokens[k - 1])))
      Bad("nothing can follow \"%1\" in a chain (\"%2\")", {tokens[k - 1], token});
    if (k >= static_cast<size_t>(kChainSlots))
      Bad("a chain holds at most %1 filters; \"%2\" is one too many", {std::to_string(kChainSlots), token});
    variant += (variant.empty() ? "" : " ") + token;
  }
  return variant;
}
