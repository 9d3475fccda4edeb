// The error of the scene-text reader: where the text went wrong and what was expected there.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace scenetext {

class ParseError : public std::runtime_error {
 public:
  // what() reads "line <line>, offset <offset>: <message>"; line counts from 1, offset is the
  // byte offset from the start of the input.
  ParseError(std::size_t line, std::size_t offset, const std::string& message);

  std::size_t line() const { return line_; }
  std::size_t offset() const { return offset_; }
  // The message without the position, for example "expected '{' after the group name, found
  // end of line".
  const std::string& message() const { return message_; }

 private:
  std::size_t line_;
  std::size_t offset_;
  std::string message_;
};

}  // namespace scenetext
