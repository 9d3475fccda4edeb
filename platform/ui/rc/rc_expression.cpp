/*
 * Walks a token list with a cursor and computes numeric expressions while reading them, without
 * building a tree. Binary climbs the operator levels and hands the operands to Unary, which
 * returns to Binary for parentheses. Intermediate results pass through Wrap, so arithmetic runs in
 * 64 bits but keeps 32-bit values. ParseStyle reuses Binary from the level above | in order to
 * handle the | and NOT of styles itself.
 */
#include "rc_expression.h"

#include <cctype>
#include <cstdint>

namespace qelrc {

namespace {

// Compares without case; both words must end together, so a mere prefix does not match.
bool SameWord(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF becomes -1, and 0x80000000 becomes
// -2147483648.
long long Wrap(long long value) {
  return static_cast<long long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

struct Operator {
  const char* text;
  int level;
};

// A higher level binds tighter. kStrongest must equal the highest level here, because Binary turns
// to Unary just above it.
constexpr Operator kOperators[] = {{"||", 0}, {"&&", 1}, {"|", 2}, {"^", 3},  {"&", 4},  {"==", 5},
                                   {"!=", 5}, {"<", 6},  {">", 6}, {"<=", 6}, {">=", 6}, {"<<", 7},
                                   {">>", 7}, {"+", 8},  {"-", 8}, {"*", 9},  {"/", 9},  {"%", 9}};
constexpr int kStrongest = 9;

long long Binary(TokenCursor& cursor, const NameResolver& resolve, int level);

long long Unary(TokenCursor& cursor, const NameResolver& resolve) {
  const Token& token = cursor.Peek();
  if (token.kind == Token::Kind::Punctuation) {
    if (cursor.Accept("-")) return Wrap(-Unary(cursor, resolve));
    if (cursor.Accept("+")) return Unary(cursor, resolve);
    if (cursor.Accept("~")) return Wrap(~Unary(cursor, resolve));
    if (cursor.Accept("!")) return Unary(cursor, resolve) == 0 ? 1 : 0;
    if (cursor.Accept("(")) {
      const long long value = Binary(cursor, resolve, 0);
      cursor.Expect(")", "')'");
      return value;
    }
  }
  if (token.kind == Token::Kind::Number) return Wrap(cursor.Next().value);
  if (token.kind == Token::Kind::Identifier) return Wrap(resolve(cursor.Next()));
  // Reached for a text, the end of the script or punctuation that cannot start an operand.
  cursor.Fail("a number");
}

long long Apply(const std::string& op, long long a, long long b, const Token& where) {
  if (op == "||") return (a != 0 || b != 0) ? 1 : 0;
  if (op == "&&") return (a != 0 && b != 0) ? 1 : 0;
  if (op == "|") return a | b;
  if (op == "^") return a ^ b;
  if (op == "&") return a & b;
  if (op == "==") return a == b ? 1 : 0;
  if (op == "!=") return a != b ? 1 : 0;
  if (op == "<") return a < b ? 1 : 0;
  if (op == ">") return a > b ? 1 : 0;
  if (op == "<=") return a <= b ? 1 : 0;
  if (op == ">=") return a >= b ? 1 : 0;
  // Shifts work on the unsigned 32-bit pattern, so -1 >> 28 gives 15 and no sign bits move in;
  // counts outside 0..31 give 0, as C++ leaves such shifts undefined.
  if (op == "<<") return (b < 0 || b > 31) ? 0 : static_cast<long long>(static_cast<std::uint32_t>(a) << b);
  if (op == ">>") return (b < 0 || b > 31) ? 0 : static_cast<long long>(static_cast<std::uint32_t>(a) >> b);
  if (op == "+") return a + b;
  if (op == "-") return a - b;
  if (op == "*") return a * b;
  if (b == 0) throw ScriptError(where.where, "expected a divisor other than 0");
  return op == "/" ? a / b : a % b;
}

long long Binary(TokenCursor& cursor, const NameResolver& resolve, int level) {
  if (level > kStrongest) return Unary(cursor, resolve);
  long long value = Binary(cursor, resolve, level + 1);
  while (true) {
    const Token& token = cursor.Peek();
    const Operator* found = nullptr;
    if (token.kind == Token::Kind::Punctuation) {
      for (const Operator& op : kOperators) {
        if (op.level == level && token.text == op.text) found = &op;
      }
    }
    if (found == nullptr) return value;
    const Token op = cursor.Next();
    // Reading the right side one level higher makes operators group to the left: 10 - 4 - 3 is (10
    // - 4) - 3 = 3.
    const long long right = Binary(cursor, resolve, level + 1);
    value = Wrap(Apply(op.text, value, right, op));
  }
}

}  // namespace

TokenCursor::TokenCursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
  // The closing End token lets Peek and Next work without an end check, even for an empty list; it
  // borrows the last token's location for messages.
  if (tokens_.empty() || tokens_.back().kind != Token::Kind::End) {
    Token end;
    if (!tokens_.empty()) end.where = tokens_.back().where;
    tokens_.push_back(end);
  }
}

const Token& TokenCursor::Peek() const { return position_ < tokens_.size() ? tokens_[position_] : tokens_.back(); }

const Token& TokenCursor::Next() {
  const Token& token = Peek();
  // The position stops at the last token, so reading on at the end yields End again.
  if (position_ + 1 < tokens_.size()) ++position_;
  return token;
}

bool TokenCursor::Is(const char* text) const {
  // Texts and numbers never match, so the quoted text "END" cannot close a block.
  const Token& token = Peek();
  if (token.kind == Token::Kind::Punctuation) return token.text == text;
  return token.kind == Token::Kind::Identifier && SameWord(token.text, text);
}

bool TokenCursor::Accept(const char* text) {
  if (!Is(text)) return false;
  Next();
  return true;
}

void TokenCursor::Expect(const char* text, const std::string& what) {
  if (!Accept(text)) Fail(what);
}

void TokenCursor::Fail(const std::string& expected) const {
  throw ScriptError(Peek().where, "expected " + expected + ", found " + Describe(Peek()));
}

long long ParseExpression(TokenCursor& cursor, const NameResolver& resolve) { return Binary(cursor, resolve, 0); }

long long ParseStyle(TokenCursor& cursor, const NameResolver& resolve, long long base) {
  long long style = base;
  do {
    // Terms apply from left to right, so a later one wins: with base 0x50000000, NOT 0x10000000
    // leaves 0x40000000. Level 3 lies just above |, which leaves each | to this loop.
    if (cursor.Accept("NOT")) {
      style &= ~Binary(cursor, resolve, 3);
    } else {
      style |= Binary(cursor, resolve, 3);
    }
  } while (cursor.Accept("|"));
  return Wrap(style);
}

}  // namespace qelrc
