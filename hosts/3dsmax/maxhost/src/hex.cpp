// Hex: numbers in the host program's hexadecimal form.
#include "hex.h"

// Standard library
#include <cstdio>

namespace maxhost {

std::string Hex(unsigned value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace maxhost
