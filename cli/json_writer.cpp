/*
 * Turns text and numbers into output that is the same in every locale; JsonNumber screens out
 * non-finite values before handing over to FormatNumber.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not count as below 0x20 and are copied
  // unchanged.
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  return FormatNumber(value, std::chars_format::general, 6);
}

std::string FormatNumber(double value, std::chars_format format, int precision) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format, precision);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
