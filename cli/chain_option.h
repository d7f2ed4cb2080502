// The chain of a command: given as a variant string (-c) or as a stored scheme's name (-s).
#pragma once

#include <string>

// Fills `variant` from exactly one of the two options. Returns kExitOk, or the exit status after the
// message: a -c that is not filter codes separated by blanks (a token that is no code, other
// separators, more codes than a chain holds, a code after one that ends the chain) is a usage error
// naming the offending token; a scheme that does not exist is a failed job.
int ResolveChain(const std::string* variantArg, const std::string* schemeArg, std::string& variant,
                 const char* command);

// Checks a -c argument as above; `variant` receives the codes joined by single blanks.
int CheckVariantArgument(const std::string& arg, std::string& variant, const char* command);
