// The tokenizer: comments, numbers, strings with escapes, #names, operators and line ends.
#include "maxscript_lexer.h"

// Project
#include "maxscript_error.h"

// Standard library
#include <charconv>
#include <cmath>
#include <limits>

namespace mxs {

namespace {

// Turns script text into tokens in one pass from left to right, with a position and a line number
// as its only moving state. The main loop skips blanks, then picks a reader by the next character;
// the reader fills the token and leaves the position just past what it consumed. Whatever consumes
// a newline, be it the main loop, a block comment, a continuation or a string, must also raise the
// line number, or later errors name the wrong line. Bytes from 0x80 up count as letters, so UTF-8
// names stay whole without being decoded.
bool isIdentifierStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isIdentifierChar(unsigned char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Space and control bytes would be invisible in a message, so they are shown in hex: a space
// becomes \x20.
std::string byteDisplay(unsigned char c) {
  if (c >= 0x21 && c < 0x7F) return std::string(1, static_cast<char>(c));
  static const char digits[] = "0123456789abcdef";
  return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

class Lexer {
 public:
  Lexer(std::string_view source, std::size_t maxStringLength) : source_(source), maxString_(maxStringLength) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    bool space = true;
    while (true) {
      // skipBlanks() stands on the left of `||` so that it runs even when `space` is already true.
      space = skipBlanks() || space;
      Token token;
      token.line = line_;
      token.spaceBefore = space;
      space = false;
      if (pos_ >= source_.size()) {
        token.kind = TokenKind::End;
        tokens.push_back(std::move(token));
        return tokens;
      }
      const char c = source_[pos_];
      // A newline is a token of its own and not a blank, because the parser uses it to end
      // expressions.
      if (c == '\n') {
        ++pos_;
        token.kind = TokenKind::Newline;
        tokens.push_back(std::move(token));
        ++line_;
        space = true;
      } else if (isDigit(c) || (c == '.' && pos_ + 1 < source_.size() && isDigit(source_[pos_ + 1]))) {
        // No sign is read here: `-5` gives a Punct and an Integer, and the parser joins them.
        number(token);
        tokens.push_back(std::move(token));
      } else if (c == '"' || (c == '@' && pos_ + 1 < source_.size() && source_[pos_ + 1] == '"')) {
        string(token);
        tokens.push_back(std::move(token));
      } else if (c == '#') {
        hash(token);
        tokens.push_back(std::move(token));
      } else if (isIdentifierStart(static_cast<unsigned char>(c))) {
        const std::size_t start = pos_;
        while (pos_ < source_.size() && isIdentifierChar(static_cast<unsigned char>(source_[pos_]))) ++pos_;
        token.kind = TokenKind::Identifier;
        token.text = std::string(source_.substr(start, pos_ - start));
        tokens.push_back(std::move(token));
      } else {
        punct(token);
        tokens.push_back(std::move(token));
      }
    }
  }

 private:
  // Skips blanks, comments and line continuations; true when something was skipped.
  bool skipBlanks() {
    // A `--` comment stops before its newline, so the line still ends there; a block comment
    // swallows its newlines, so an expression can go on after it.
    const std::size_t start = pos_;
    while (pos_ < source_.size()) {
      const char c = source_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '-' && next(1) == '-') {
        while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
      } else if (c == '/' && next(1) == '*') {
        // line_ moves on inside the comment, so the opening line is kept for the error.
        const int startLine = line_;
        pos_ += 2;
        while (pos_ < source_.size() && !(source_[pos_] == '*' && next(1) == '/')) {
          if (source_[pos_] == '\n') ++line_;
          ++pos_;
        }
        if (pos_ >= source_.size()) throw syntaxError("end of script", "*/ to end the comment", startLine);
        pos_ += 2;
      } else if (c == '\\' && continuesLine()) {
        while (source_[pos_] != '\n') ++pos_;
        // continuesLine() has already found a newline ahead, so the scan above cannot run off the
        // end.
        ++pos_;
        ++line_;
      } else {
        break;
      }
    }
    return pos_ != start;
  }

  // A backslash followed only by blanks or a comment up to the line end joins the next line.
  bool continuesLine() const {
    // Only looks ahead and leaves pos_ alone. When it answers false, the backslash reaches punct()
    // and is refused as an unexpected character.
    std::size_t at = pos_ + 1;
    while (at < source_.size() && (source_[at] == ' ' || source_[at] == '\t' || source_[at] == '\r')) ++at;
    if (at + 1 < source_.size() && source_[at] == '-' && source_[at + 1] == '-') {
      while (at < source_.size() && source_[at] != '\n') ++at;
    }
    return at < source_.size() && source_[at] == '\n';
  }

  char next(std::size_t offset) const { return pos_ + offset < source_.size() ? source_[pos_ + offset] : '\0'; }

  void number(Token& token) {
    const std::size_t start = pos_;
    // A hex digit must follow the x; otherwise `0xg` is read as the integer 0 and then the
    // identifier `xg`.
    if (source_[pos_] == '0' && (next(1) == 'x' || next(1) == 'X') && isHexDigit(next(2))) {
      pos_ += 2;
      const std::size_t digits = pos_;
      while (pos_ < source_.size() && isHexDigit(source_[pos_])) ++pos_;
      std::uint64_t value = 0;
      const auto [end, error] = std::from_chars(source_.data() + digits, source_.data() + pos_, value, 16);
      static_cast<void>(end);
      // Hex numbers have no fallback to Float as decimals do: anything above 0x7fffffffffffffff is
      // an error.
      if (error != std::errc() || value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw syntaxError(std::string(source_.substr(start, pos_ - start)), "<a number in range>", line_);
      }
      token.kind = TokenKind::Integer;
      token.integer = static_cast<std::int64_t>(value);
      token.text = std::string(source_.substr(start, pos_ - start));
      return;
    }
    bool isFloat = false;
    while (pos_ < source_.size() && isDigit(source_[pos_])) ++pos_;
    // A letter after the point makes it a property access: `5.x` gives 5, `.` and `x`, while `5.`
    // and `5.2` are floats.
    if (pos_ < source_.size() && source_[pos_] == '.' && !isIdentifierStart(static_cast<unsigned char>(next(1)))) {
      isFloat = true;
      ++pos_;
      while (pos_ < source_.size() && isDigit(source_[pos_])) ++pos_;
    }
    if (pos_ < source_.size() && (source_[pos_] == 'e' || source_[pos_] == 'E')) {
      std::size_t at = pos_ + 1;
      if (at < source_.size() && (source_[at] == '+' || source_[at] == '-')) ++at;
      // The exponent is taken only if a digit follows, so in `2e` the number is 2 and `e` starts
      // the next token.
      if (at < source_.size() && isDigit(source_[at])) {
        isFloat = true;
        pos_ = at;
        while (pos_ < source_.size() && isDigit(source_[pos_])) ++pos_;
      }
    }
    token.text = std::string(source_.substr(start, pos_ - start));
    if (!isFloat) {
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
      static_cast<void>(end);
      // 9223372036854775807 is the largest value that returns here; one more is out of range and
      // falls through to the Float conversion.
      if (error == std::errc()) {
        token.kind = TokenKind::Integer;
        token.integer = value;
        return;
      }
    }
    // Floats, and integers too large for 64 bits, which become floats.
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
    static_cast<void>(end);
    if (error != std::errc() && error != std::errc::result_out_of_range) {
      throw syntaxError(token.text, "<number>", line_);
    }
    if (error == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
    token.kind = TokenKind::Float;
    token.real = value;
  }

  void string(Token& token) {
    const int startLine = line_;
    const bool verbatim = source_[pos_] == '@';
    pos_ += verbatim ? 2 : 1;
    std::string text;
    while (true) {
      if (pos_ >= source_.size()) throw syntaxError("end of script", "\" to end the string", startLine);
      const char c = source_[pos_++];
      if (c == '"') break;
      if (c == '\n') ++line_;
      if (c == '\\' && !verbatim && pos_ < source_.size()) {
        const char e = source_[pos_++];
        switch (e) {
          case 'n':
            text += '\n';
            break;
          case 'r':
            text += '\r';
            break;
          case 't':
            text += '\t';
            break;
          case '"':
            text += '"';
            break;
          case '\\':
            text += '\\';
            break;
          case '%':
            text += '%';
            break;
          case '*':
            text += '*';
            break;
          case '?':
            text += '?';
            break;
          case 'x': {
            unsigned value = 0;
            int digits = 0;
            while (digits < 2 && pos_ < source_.size() && isHexDigit(source_[pos_])) {
              const char h = source_[pos_++];
              value = value * 16 + static_cast<unsigned>(isDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
              ++digits;
            }
            if (digits == 0) throw syntaxError("\\x", "<hex digits>", line_);
            text += static_cast<char>(value);
            break;
          }
          default:  // an unknown escape keeps its backslash, as in Windows paths
            text += '\\';
            text += e;
            if (e == '\n') ++line_;
            break;
        }
      } else {
        text += c;
      }
      if (text.size() > maxString_) {
        throw ScriptError("Runtime error: string longer than " + std::to_string(maxString_) + " bytes", startLine);
      }
    }
    token.kind = TokenKind::String;
    token.text = std::move(text);
  }

  void hash(Token& token) {
    const char c = next(1);
    if (c == '(') {
      pos_ += 2;
      token.kind = TokenKind::Punct;
      token.text = "#(";
      return;
    }
    // A digit may come first, so `#3d` is a name although `3d` is no identifier.
    if (!isIdentifierChar(static_cast<unsigned char>(c))) {
      throw syntaxError("#" + (pos_ + 1 < source_.size() ? byteDisplay(static_cast<unsigned char>(c)) : ""),
                        "<name> or #(", line_);
    }
    ++pos_;
    const std::size_t start = pos_;
    while (pos_ < source_.size() && isIdentifierChar(static_cast<unsigned char>(source_[pos_]))) ++pos_;
    token.kind = TokenKind::Name;
    token.text = std::string(source_.substr(start, pos_ - start));
  }

  void punct(Token& token) {
    static const char* const kTwo[] = {"==", "!=", "<=", ">=", "+=", "-=", "*=", "/="};
    // Pairs are tried before single characters, or `<=` would split into `<` and `=`.
    for (const char* two : kTwo) {
      if (source_[pos_] == two[0] && next(1) == two[1]) {
        pos_ += 2;
        token.kind = TokenKind::Punct;
        token.text = two;
        return;
      }
    }
    const char c = source_[pos_];
    static const std::string_view kOne = "()[],.:;=<>+-*/^";
    // `!` is absent from the list, so it is accepted only as part of `!=`.
    if (kOne.find(c) == std::string_view::npos) {
      throw ScriptError("Syntax error: unexpected character: " + byteDisplay(static_cast<unsigned char>(c)), line_);
    }
    ++pos_;
    token.kind = TokenKind::Punct;
    token.text = std::string(1, c);
  }

  std::string_view source_;
  std::size_t maxString_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> tokenize(std::string_view source, std::size_t maxStringLength) {
  return Lexer(source, maxStringLength).run();
}

std::string tokenDisplay(const Token& token) {
  switch (token.kind) {
    case TokenKind::End:
      return "end of script";
    case TokenKind::Newline:
      return "end of line";
    case TokenKind::String:
      return "\"" + printable(token.text, 40) + "\"";
    case TokenKind::Name:
      return "#" + printable(token.text, 40);
    default:
      return printable(token.text, 40);
  }
}

}  // namespace mxs
