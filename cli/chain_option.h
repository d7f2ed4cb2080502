// The chain of a command: given as a variant string (-c) or as a stored scheme's name (-s).
#pragma once

#include <string>

// Fills `variant` from exactly one of the two options. Returns kExitOk, or the exit status after the
// message: a variant string without any filter is a usage error, an unknown scheme a failed job
// ("Error reading config file").
int ResolveChain(const std::string* variantArg, const std::string* schemeArg, std::string& variant);

// The filter codes, blank-separated, for messages.
std::string FilterCodeList();
