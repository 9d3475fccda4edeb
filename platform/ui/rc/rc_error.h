// A fault in a resource script: where it is and what was expected there.
#pragma once

#include <stdexcept>
#include <string>

namespace qelrc {

struct Location {
  std::string file;
  int line = 0;
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(const Location& where, const std::string& message)
      : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": error: " + message), where_(where) {}
  const Location& where() const { return where_; }

 private:
  Location where_;
};

}  // namespace qelrc
