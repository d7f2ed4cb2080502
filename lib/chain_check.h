// A chain given by a caller, checked as veltrix-cli checks -c: filter codes separated by blanks, none
// after one that ends a chain, at most as many as a chain holds.
#pragma once

#include <string>
#include <string_view>

// The codes joined by single blanks; throws veltrix::Error (BadChain) with the command line's message.
std::string CheckedVariant(std::string_view variant);
