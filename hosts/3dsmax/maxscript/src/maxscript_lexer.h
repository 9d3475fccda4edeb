// Splits a script into tokens with their line numbers.
#pragma once

// Standard library
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mxs {

enum class TokenKind {
  End,
  Newline,     // ends an expression unless the expression is incomplete
  Identifier,  // names and keywords, as spelled
  Integer,
  Float,
  String,  // text with escapes resolved
  Name,    // #name, text without the '#'
  Punct,   // ( ) [ ] , . : ; = == != < > <= >= + - * / ^ += -= *= /= #(
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  std::int64_t integer = 0;
  double real = 0.0;
  int line = 1;
  bool spaceBefore = true;  // white space, a comment or a line start precedes the token
};

// Tokenizes `source`; a bad character, an unterminated string or comment, or a string longer than
// `maxStringLength` throws ScriptError with its line. The last token is End.
std::vector<Token> tokenize(std::string_view source, std::size_t maxStringLength);

// How a token is shown in "at <token>" of a syntax error.
std::string tokenDisplay(const Token& token);

}  // namespace mxs
