// Texts put into the JSON scene files that the tests of maxhost write.
#pragma once

#include <string>

namespace maxhosttest {

// The text as a JSON string, quotes included (a Windows path holds backslashes).
inline std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace maxhosttest
