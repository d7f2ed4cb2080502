/*
 * Fills numbered places in a message with the arguments of the same position.
 */
#include "lib/messages.h"

#include <vector>

std::string FormatMessage(const char* format, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string out;
  for (const char* p = format; *p; ++p) {
    // With two arguments %3 has no value and stays as written.
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && static_cast<size_t>(p[1] - '1') < values.size()) {
      out += values[static_cast<size_t>(p[1] - '1')];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
