// Reading the tokens of a script in order, and the values of its numeric expressions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rc_lexer.h"

namespace qelrc {

// The tokens of a script with a position; the last token is always an End token.
class TokenCursor {
 public:
  explicit TokenCursor(std::vector<Token> tokens);
  const Token& Peek() const;
  const Token& Next();
  bool AtEnd() const { return Peek().kind == Token::Kind::End; }
  // Punctuation or a keyword (without case), consumed when it is there.
  bool Accept(const char* text);
  bool Is(const char* text) const;
  // Consumes the punctuation or keyword, or fails with "expected <what>, found ...".
  void Expect(const char* text, const std::string& what);
  [[noreturn]] void Fail(const std::string& expected) const;

 private:
  std::vector<Token> tokens_;
  std::size_t position_ = 0;
};

// The value of a name met in an expression; it fails (ScriptError) for an unknown name.
using NameResolver = std::function<long long(const Token& name)>;

// A C expression with the operators || && | ^ & == != < > <= >= << >> + - * / % and unary
// - ~ ! +, on 32-bit values as the resource compiler computes them.
long long ParseExpression(TokenCursor& cursor, const NameResolver& resolve);

// A style: terms joined by |, each an expression or NOT expression; starts from base, sets the
// bits of each term and clears those after NOT.
long long ParseStyle(TokenCursor& cursor, const NameResolver& resolve, long long base);

}  // namespace qelrc
