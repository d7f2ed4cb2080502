// File names in messages, safe for a terminal: a name holding a character that cannot be shown (a
// control character such as ESC or a line break, or bytes that are no character of the locale) is
// written in the shell's quoting, as GNU coreutils write it: 'a'$'\033''[31m'. Any other name is
// written as it is, so that ordinary names read as they always have.
#pragma once

#include <string>

std::string QuotedName(const std::string& name);
