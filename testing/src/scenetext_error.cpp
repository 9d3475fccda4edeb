#include "scenetext_error.h"

namespace scenetext {

ParseError::ParseError(std::size_t line, std::size_t offset, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ", offset " + std::to_string(offset) + ": " + message),
      line_(line),
      offset_(offset),
      message_(message) {}

}  // namespace scenetext
