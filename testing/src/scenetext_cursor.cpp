/*
 * Scans a byte text from front to back and tracks the offset and line for error reports. Peeking
 * methods leave the position alone; take and expect methods consume input, and a mismatch in the
 * ones that require something ends in fail() or fail_message(), which throw a ParseError. Only
 * advance() counts newlines, so code that moves pos_ directly either passes none or leaves them
 * uncounted on purpose. The text is viewed, not copied, and must outlive the cursor and the views
 * it returns.
 */
#include "scenetext_cursor.h"

#include <charconv>
#include <cstdio>

namespace scenetext {

namespace {

bool is_word_byte(int c) {
  // Also rejects the -1 that peek() gives at the end of input, which stops the word loop there.
  if (c < 0x21 || c > 0x7e) return false;
  switch (c) {
    case '"':
    case ',':
    case '!':
    case '{':
    case '}':
    case '[':
    case ']':
      return false;
    default:
      return true;
  }
}

int hex_digit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string byte_text(int c) {
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02x", static_cast<unsigned>(c));
  return text;
}

}  // namespace

// The whole word must be used up, so "1.5x" fails, as does "1e999", which is out of range for a
// double. The test of the first character narrows what from_chars would accept: "nan" and "inf"
// pass, "NAN" and "INF" do not.
bool parse_number(std::string_view word, double& value) {
  if (word.empty()) return false;
  const char first = word[0];
  const bool plausible = first == '-' || first == '.' || (first >= '0' && first <= '9') || first == 'n' || first == 'i';
  if (!plausible) return false;
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value, std::chars_format::general);
  return result.ec == std::errc() && result.ptr == end;
}

bool parse_integer(std::string_view word, std::int64_t& value) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value, 10);
  return result.ec == std::errc() && result.ptr == end;
}

Cursor::Cursor(std::string_view bytes) : bytes_(bytes) {}

int Cursor::peek(std::size_t ahead) const {
  if (ahead >= remaining()) return -1;
  // The cast turns byte 0xff into 255, keeping it apart from the -1 that marks the end.
  return static_cast<unsigned char>(bytes_[pos_ + ahead]);
}

bool Cursor::starts_with(std::string_view text) const { return bytes_.substr(pos_).substr(0, text.size()) == text; }

void Cursor::skip_blanks() {
  while (peek() == ' ' || peek() == '\t') ++pos_;
}

void Cursor::skip_space() {
  for (int c = peek(); c == ' ' || c == '\t' || c == '\n'; c = peek()) advance(1);
}

void Cursor::advance(std::size_t n) {
  // Comparing with remaining() before adding keeps pos_ + n from overflowing for a huge n and
  // stops at the end of the text.
  const std::size_t end = n < remaining() ? pos_ + n : bytes_.size();
  for (; pos_ < end; ++pos_) {
    if (bytes_[pos_] == '\n') ++line_;
  }
}

bool Cursor::take(char c) {
  if (peek() != static_cast<unsigned char>(c)) return false;
  advance(1);
  return true;
}

void Cursor::expect(char c, const std::string& what) {
  if (!take(c)) fail(what);
}

void Cursor::expect_line_end(const std::string& after) {
  skip_blanks();
  if (!take('\n')) fail("end of line after " + after);
}

std::string_view Cursor::peek_word() const {
  std::size_t n = 0;
  while (is_word_byte(peek(n))) ++n;
  return bytes_.substr(pos_, n);
}

std::string_view Cursor::take_word() {
  const std::string_view word = peek_word();
  pos_ += word.size();
  return word;
}

bool Cursor::at_string() const { return peek() == '"' || starts_with("xX"); }

// hex reports which notation was read. The quoted form has no escapes: the first '"' ends it, so a
// text with quotes, line ends or non-ASCII bytes needs the xX form.
std::string Cursor::take_string(const std::string& what, bool& hex) {
  if (take('"')) {
    hex = false;
    const std::size_t start = pos_;
    for (;;) {
      const int c = peek();
      if (c == '"') break;
      // start is one past the opening quote, so start - 1 is the offset of the quote itself.
      if (c < 0 || c == '\n') fail("'\"' closing the string that starts at offset " + std::to_string(start - 1));
      if (c == 0 || c == '\r' || c >= 0x80) {
        fail_message(byte_text(c) + " inside a quoted string (such texts are written as xX)");
      }
      ++pos_;
    }
    std::string text(bytes_.substr(start, pos_ - start));
    ++pos_;
    return text;
  }
  if (!starts_with("xX")) fail(what);
  hex = true;
  pos_ += 2;
  std::string text;
  take_hex_pairs("xX string", [&](int byte) { text.push_back(static_cast<char>(byte)); });
  return text;
}

std::vector<std::uint8_t> Cursor::take_blob(const std::string& what) {
  if (!starts_with("bX")) fail(what);
  pos_ += 2;
  std::vector<std::uint8_t> bytes;
  take_hex_pairs("bX blob", [&](int byte) { bytes.push_back(static_cast<std::uint8_t>(byte)); });
  return bytes;
}

template <typename Store>
void Cursor::take_hex_pairs(const char* what, Store store) {
  // Two digits make one byte: "4a6f" stores 0x4a, then 0x6f.
  while (hex_digit(peek()) >= 0 && hex_digit(peek(1)) >= 0) {
    store(hex_digit(peek()) * 16 + hex_digit(peek(1)));
    pos_ += 2;
  }
  if (hex_digit(peek()) >= 0) {
    // A digit left over before another word byte points to a bad digit, not an odd count. In
    // "4a6F" the cursor steps over the 6 so that the error names F; "4a6" followed by a blank is
    // reported as odd.
    if (is_word_byte(peek(1))) {
      ++pos_;
      fail(std::string("a lower-case hexadecimal digit in the ") + what);
    }
    fail_message(std::string("odd number of hexadecimal digits in the ") + what);
  }
  if (is_word_byte(peek())) fail(std::string("a lower-case hexadecimal digit in the ") + what);
}

bool Cursor::at_number() const {
  double value = 0;
  return parse_number(peek_word(), value);
}

double Cursor::take_number(const std::string& what, std::string& text) {
  double value = 0;
  const std::string_view word = peek_word();
  if (!parse_number(word, value)) fail(what);
  text = std::string(word);
  pos_ += word.size();
  return value;
}

std::string_view Cursor::take_through(std::string_view terminator, const std::string& what) {
  const std::size_t at = bytes_.find(terminator, pos_);
  if (at == std::string_view::npos) fail_message("expected " + what + ", found end of input");
  const std::string_view text = bytes_.substr(pos_, at - pos_);
  // The terminator is consumed but not returned. The text may hold newlines, so advance() has to
  // count them.
  advance(text.size() + terminator.size());
  return text;
}

std::string_view Cursor::take_raw(std::size_t n, const std::string& what) {
  if (n > remaining()) {
    fail_message("truncated " + what + ": " + std::to_string(n) + " bytes needed, " + std::to_string(remaining()) +
                 " left");
  }
  const std::string_view raw = bytes_.substr(pos_, n);
  // Lines are not counted here, because a 0x0a byte inside raw data is no line end.
  pos_ += n;
  return raw;
}

void Cursor::fail(const std::string& expected) const {
  fail_message("expected " + expected + ", found " + describe_next());
}

void Cursor::fail_message(const std::string& message) const { throw ParseError(line_, pos_, message); }

std::string Cursor::describe_next() const {
  const int c = peek();
  if (c < 0) return "end of input";
  if (c == '\n') return "end of line";
  const std::string_view word = peek_word();
  if (word.size() > 1) {
    return "'" + std::string(word.substr(0, 40)) + (word.size() > 40 ? "...'" : "'");
  }
  if (c >= 0x21 && c <= 0x7e) return std::string("'") + static_cast<char>(c) + "'";
  if (c == ' ') return "' '";
  return byte_text(c);
}

}  // namespace scenetext
