/*
 * Formats a code as eight upper-case hex digits; a negative code prints as its unsigned bit
 * pattern.
 */
#include "host/error.hpp"

#include <cstdio>

namespace dd {

std::string FormatCode(std::int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace dd
