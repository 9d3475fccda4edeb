// The tokens of one line of a resource script or header.
#pragma once

#include <string>
#include <vector>

#include "rc_error.h"

namespace qelrc {

struct Token {
  enum class Kind { Identifier, Number, String, Punctuation, End };
  Kind kind = Kind::End;
  std::string text;       // identifier or punctuation; the source spelling of numbers
  long long value = 0;    // numbers
  std::u32string string;  // string literals, decoded
  Location where;
};

// The narrow text's encoding: 65001 (UTF-8) or 1252 (Western European).
enum class CodePage { Utf8 = 65001, Western = 1252 };

// Splits one line (comments already removed) into tokens; a malformed number or string,
// or a character that is no token, is a ScriptError at that line.
std::vector<Token> TokenizeLine(const std::string& line, const Location& where, CodePage codePage);

// How a token reads in a message: 'BEGIN', "text", the end of the script.
std::string Describe(const Token& token);

}  // namespace qelrc
