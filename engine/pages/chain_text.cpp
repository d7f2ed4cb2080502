/*
 * Checks a chain typed by a user in two passes: the text is split into tokens, then each token is
 * tested from left to right, and the first failure ends the check. The codes accepted so far
 * gather in the normalised variant, which is emptied on failure. The other two functions supply
 * text for messages.
 */
#include "engine/pages/chain_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/pages/filters.h"

ChainTextCheck CheckChainText(std::string_view text) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < text.size();) {
    // Only the blank separates, so a tab stays inside its token, which then matches no code.
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(text.find(' ', i), text.size());
    tokens.emplace_back(text.substr(i, end - i));
    i = end;
  }
  ChainTextCheck check;
  if (tokens.empty()) {
    check.problem = ChainTextCheck::Problem::NoFilter;
    check.token = std::string(text);
    return check;
  }
  for (size_t k = 0; k < tokens.size(); ++k) {
    const std::string& token = tokens[k];
    check.token = token;
    if (FilterIdOfCode(token) == kNoFilter) {
      check.problem = ChainTextCheck::Problem::NotACode;
    } else if (k > 0 && EndsChain(FilterIdOfCode(tokens[k - 1]))) {
      // Tested before the count, so a sixth code behind "wl" reports AfterEnd, not TooMany.
      check.problem = ChainTextCheck::Problem::AfterEnd;
      check.previous = tokens[k - 1];
    } else if (k >= static_cast<size_t>(kChainSlots)) {
      check.problem = ChainTextCheck::Problem::TooMany;
    }
    if (check.problem != ChainTextCheck::Problem::None) {
      check.variant.clear();
      return check;
    }
    check.variant += (check.variant.empty() ? "" : " ") + token;
  }
  check.token.clear();
  return check;
}

std::string ShownToken(std::string_view token) {
  std::string out;
  for (unsigned char c : token) {
    if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // Four characters and the closing zero fit: byte 0x1B gives "\x1B".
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
