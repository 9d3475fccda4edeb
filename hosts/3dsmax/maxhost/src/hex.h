// Numbers as the host program prints them: "0x" and upper-case hexadecimal digits.
#pragma once

#include <string>

namespace maxhost {

// "0x" and `value` in upper-case hexadecimal, padded with zeros to at least `digits` digits
// (0: no padding); Hex(0x10, 4) is "0x0010".
std::string Hex(unsigned value, int digits);

}  // namespace maxhost
