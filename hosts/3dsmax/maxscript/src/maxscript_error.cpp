// Script errors as the listener words them.
#include "maxscript_error.h"

namespace mxs {

ScriptError syntaxError(const std::string& found, const std::string& expected, int line) {
  return ScriptError("Syntax error: at " + found + ", expected " + expected, line);
}

ScriptError runtimeError(const std::string& message, int line) {
  return ScriptError("Runtime error: " + message, line);
}

// Replaces byte for byte, so the limit holds for input and output alike; the dots come on top.
// With limit 4, "abcd" stays whole and "abcde" becomes "abcd...".
std::string printable(const std::string& text, std::size_t limit) {
  std::string out;
  for (const char c : text) {
    if (out.size() >= limit) {
      out += "...";
      break;
    }
    // As a signed char, UTF-8 bytes from 0x80 up would be negative and turn into '?'.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t') {
      out += ' ';
    } else if (byte < 0x20 || byte == 0x7F) {
      out += '?';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace mxs
