// A syntax or run-time error of a script, with the line it happened on.
#pragma once

// Standard library
#include <exception>
#include <string>

namespace mxs {

class ScriptError : public std::exception {
 public:
  // `message` is the listener's text after "-- ", for example "Syntax error: at ), expected <factor>".
  ScriptError(std::string message, int line) : message_(std::move(message)), line_(line) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  int line() const { return line_; }

 private:
  std::string message_;
  int line_;
};

// "Syntax error: at <found>, expected <expected>".
ScriptError syntaxError(const std::string& found, const std::string& expected, int line);

// "Runtime error: <message>".
ScriptError runtimeError(const std::string& message, int line);

// A text safe to print on one report line: control characters shown as '?', cut after `limit` bytes.
std::string printable(const std::string& text, std::size_t limit);

}  // namespace mxs
