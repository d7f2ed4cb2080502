// A chain written by a user as filter codes separated by blanks ("kw wl"), checked before it is run:
// the one rule that the command line's -c and the library's calls share.
#pragma once

#include <string>
#include <string_view>

struct ChainTextCheck {
  enum class Problem {
    None,
    NoFilter,  // only blanks: `token` is the whole text as given
    NotACode,  // `token` is no filter code
    AfterEnd,  // `token` follows `previous`, a filter that ends a chain
    TooMany,   // `token` is one more than a chain holds
  };
  Problem problem = Problem::None;
  std::string token;
  std::string previous;
  std::string variant;  // with no problem: the codes joined by single blanks
};

ChainTextCheck CheckChainText(std::string_view text);

// A token as a message shows it: control characters escaped, so that a tab is seen.
std::string ShownToken(std::string_view token);
// The filter codes a user may give, blank-separated, for messages.
std::string FilterCodeList();
