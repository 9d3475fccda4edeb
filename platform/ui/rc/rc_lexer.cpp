/*
 * Cuts one line into tokens. TokenizeLine looks at the first character of each token and passes
 * its index by reference to ReadString or ReadNumber, which leave it just behind what they
 * consumed. Texts are decoded to whole Unicode characters on the way, by the code page the caller
 * gives. No state survives the call, so a token cannot span two lines, and the first fault ends
 * the line with a ScriptError.
 */
#include "rc_lexer.h"

#include <array>
#include <cctype>

namespace qelrc {

namespace {

// Windows-1252 characters 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr std::array<char32_t, 32> kWestern = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                               0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Two-character operators, tried before the single characters.
constexpr const char* kPairs[] = {"&&", "||", "==", "!=", "<<", ">>", "<=", ">="};

// The cast to unsigned char matters: the character functions are undefined for negative values,
// which bytes from 0x80 up have where char is signed.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// One character of narrow text at position i, decoded; advances i.
char32_t DecodeCharacter(const std::string& line, std::size_t& i, CodePage codePage, const Location& where) {
  // Taken as unsigned so that the range tests and the table index work; for 0x80..0x9F the index
  // is 0..31, within the 32 entries of kWestern.
  const auto byte = static_cast<unsigned char>(line[i++]);
  if (byte < 0x80) return byte;
  if (codePage == CodePage::Western) return byte < 0xA0 ? kWestern[byte - 0x80] : byte;
  int extra = 0;
  char32_t value = 0;
  // The lead byte tells how many bytes follow and gives the top bits. For 0xC3 0xA9 the value
  // starts as 3, and the loop makes it 3 * 64 + 0x29 = 0xE9.
  if ((byte & 0xE0) == 0xC0) {
    extra = 1;
    value = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    extra = 2;
    value = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    extra = 3;
    value = byte & 0x07;
  } else {
    throw ScriptError(where, "expected UTF-8 text, found the byte " + std::to_string(byte));
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
      throw ScriptError(where, "expected UTF-8 text, found a truncated sequence");
    }
    value = (value << 6) | (static_cast<unsigned char>(line[i++]) & 0x3F);
  }
  // The least value each sequence length may encode, indexed by the number of following bytes. It
  // refuses overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80. Surrogates and values
  // above 0x10FFFF are no characters either.
  const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  if (value < smallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    throw ScriptError(where, "expected UTF-8 text, found an invalid sequence");
  }
  return value;
}

// The value of a hexadecimal digit, or -1, which callers also use as the test for the end of the
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A string literal starting at the opening quote; "" inside is one quote, as the resource
// compiler reads it, and the C escapes are known.
std::u32string ReadString(const std::string& line, std::size_t& i, CodePage codePage, const Location& where) {
  std::u32string text;
  ++i;
  while (true) {
    if (i >= line.size()) throw ScriptError(where, "expected the closing quote of the text, found the end of the line");
    const char c = line[i];
    if (c == '"') {
      // Must be checked before the quote is taken as the closing one: "a""b" is the single text
      // a"b.
      if (i + 1 < line.size() && line[i + 1] == '"') {
        text += U'"';
        i += 2;
        continue;
      }
      ++i;
      return text;
    }
    // Only characters written directly go through the code page; numeric escapes below name the
    // character value itself.
    if (c != '\\') {
      text += DecodeCharacter(line, i, codePage, where);
      continue;
    }
    if (++i >= line.size())
      throw ScriptError(where, "expected an escape after the backslash, found the end of the line");
    const char e = line[i++];
    switch (e) {
      case 'n':
        text += U'\n';
        break;
      case 't':
        text += U'\t';
        break;
      case 'r':
        text += U'\r';
        break;
      case 'a':
        text += U'\a';
        break;
      case 'b':
        text += U'\b';
        break;
      case 'f':
        text += U'\f';
        break;
      case 'v':
        text += U'\v';
        break;
      case '\\':
        text += U'\\';
        break;
      case '"':
        text += U'"';
        break;
      case '\'':
        text += U'\'';
        break;
      case 'x':
      case 'X': {
        char32_t value = 0;
        int digits = 0;
        // At most four digits are taken, so \x20ACb is the character 0x20AC followed by the letter
        // b. A shorter escape swallows hexadecimal letters that follow it.
        while (digits < 4 && i < line.size() && HexDigit(line[i]) >= 0) {
          value = value * 16 + static_cast<char32_t>(HexDigit(line[i++]));
          ++digits;
        }
        if (digits == 0) throw ScriptError(where, "expected hexadecimal digits after \\x");
        // Each element of the text is a whole character, so two escapes cannot join into a
        // surrogate pair.
        if (value >= 0xD800 && value <= 0xDFFF)
          throw ScriptError(where, "expected a character, found a lone surrogate \\x escape");
        text += value;
        break;
      }
      default:
        // One to three octal digits: \101 gives 1, then 8, then 65, the letter A. \0 alone gives
        // the null character, which the text keeps.
        if (e >= '0' && e <= '7') {
          char32_t value = static_cast<char32_t>(e - '0');
          for (int digits = 1; digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++digits) {
            value = value * 8 + static_cast<char32_t>(line[i++] - '0');
          }
          text += value;
          break;
        }
        throw ScriptError(where, std::string("expected a known escape, found \\") + e);
    }
  }
}

// Reads a decimal or 0x number with optional L and U suffixes. A leading 0 does not mean octal:
// 010 is ten.
Token ReadNumber(const std::string& line, std::size_t& i, const Location& where) {
  Token token;
  token.kind = Token::Kind::Number;
  token.where = where;
  const std::size_t start = i;
  unsigned long long value = 0;
  const bool hex = line[i] == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X');
  if (hex) {
    i += 2;
    if (i >= line.size() || HexDigit(line[i]) < 0) throw ScriptError(where, "expected hexadecimal digits after 0x");
    while (i < line.size() && HexDigit(line[i]) >= 0) {
      value = value * 16 + static_cast<unsigned>(HexDigit(line[i++]));
      // Checked after every digit, so value stays far below the 64-bit limit however many digits
      // follow.
      if (value > 0xFFFFFFFFull)
        throw ScriptError(where, "expected a 32-bit number, found " + line.substr(start, i - start));
    }
  } else {
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) != 0) {
      value = value * 10 + static_cast<unsigned>(line[i++] - '0');
      if (value > 0xFFFFFFFFull)
        throw ScriptError(where, "expected a 32-bit number, found " + line.substr(start, i - start));
    }
  }
  while (i < line.size() && (line[i] == 'L' || line[i] == 'l' || line[i] == 'U' || line[i] == 'u')) ++i;
  // A letter, digit or underscore glued to the number is a fault, so 12abc does not split into 12
  // and abc; the message shows the number up to that character.
  if (i < line.size() && IsIdentifierPart(line[i])) {
    throw ScriptError(where, "expected a number, found " + line.substr(start, i - start + 1));
  }
  token.text = line.substr(start, i - start);
  token.value = static_cast<long long>(value);
  return token;
}

}  // namespace

std::vector<Token> TokenizeLine(const std::string& line, const Location& where, CodePage codePage) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
      continue;
    }
    // Skips the L of a wide literal. The quote test below must therefore look at line[i], since c
    // still holds the L; an L without a quote goes on as an identifier.
    if ((c == 'L' || c == 'l') && i + 1 < line.size() && line[i + 1] == '"') ++i;
    if (line[i] == '"') {
      Token token;
      token.kind = Token::Kind::String;
      token.where = where;
      token.string = ReadString(line, i, codePage, where);
      tokens.push_back(std::move(token));
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      tokens.push_back(ReadNumber(line, i, where));
      continue;
    }
    if (IsIdentifierStart(c)) {
      const std::size_t start = i;
      while (i < line.size() && IsIdentifierPart(line[i])) ++i;
      Token token;
      token.kind = Token::Kind::Identifier;
      token.where = where;
      token.text = line.substr(start, i - start);
      tokens.push_back(std::move(token));
      continue;
    }
    Token token;
    token.kind = Token::Kind::Punctuation;
    token.where = where;
    // Pairs go first so that << does not become two < tokens. Near the end of the line compare
    // sees fewer than two characters and cannot match.
    for (const char* pair : kPairs) {
      if (line.compare(i, 2, pair) == 0) token.text = pair;
    }
    if (token.text.empty()) {
      // The characters that may stand alone. A single '=' is not among them; it is accepted only
      // within ==, !=, <= and >=.
      if (std::string(",|&^()+-*/~!{}<>#%").find(c) == std::string::npos) {
        throw ScriptError(where, std::string("expected a token, found the character '") + c + "'");
      }
      token.text = std::string(1, c);
    }
    i += token.text.size();
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Control and non-ASCII characters of a text appear as '?', which keeps a message on one line of
// plain ASCII.
std::string Describe(const Token& token) {
  switch (token.kind) {
    case Token::Kind::Identifier:
    case Token::Kind::Number:
    case Token::Kind::Punctuation:
      return "'" + token.text + "'";
    case Token::Kind::String: {
      std::string text = "a text \"";
      for (const char32_t c : token.string) text += c < 0x80 && c >= 0x20 ? static_cast<char>(c) : '?';
      return text + "\"";
    }
    case Token::Kind::End:
      break;
  }
  return "the end of the script";
}

}  // namespace qelrc
