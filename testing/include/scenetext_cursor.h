// A reading position over scene-text bytes: the byte offset, the line, and the token primitives
// of the grammar (blanks, words, quoted and "xX" strings, "bX" blobs, numbers, raw bytes).
//
// Every read is bounds-checked; a read that cannot be satisfied throws ParseError naming the
// position and what was expected there. Lines are counted over text only: the raw bytes of
// binary blocks do not count, even where they hold the value 10.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenetext_error.h"

namespace scenetext {

class Cursor {
 public:
  explicit Cursor(std::string_view bytes);

  bool at_end() const { return pos_ >= bytes_.size(); }
  std::size_t offset() const { return pos_; }
  std::size_t line() const { return line_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  // The byte `ahead` places after the position, or -1 past the end.
  int peek(std::size_t ahead = 0) const;
  bool starts_with(std::string_view text) const;

  // Skips blanks and tabs.
  void skip_blanks();
  // Skips blanks, tabs and line feeds (the separators inside arrays).
  void skip_space();
  // Moves over n text bytes, counting line feeds; n past the end stops at the end.
  void advance(std::size_t n);
  // Consumes c when it is the next byte.
  bool take(char c);
  // Consumes c, or fails with "expected <what>".
  void expect(char c, const std::string& what);
  // Blanks, then a line feed; fails on anything else, the end of input included.
  void expect_line_end(const std::string& after);

  // The run of word bytes (printable ASCII except blank, '"', ',', '!', '{', '}', '[', ']')
  // at the position, without consuming it; empty when none.
  std::string_view peek_word() const;
  // peek_word(), consumed.
  std::string_view take_word();

  // True at a '"' or at "xX".
  bool at_string() const;
  // A quoted string (no line feed, carriage return, NUL or byte of 0x80 or more inside) or an
  // "xX" string (lower-case hexadecimal digit pairs); `hex` tells which form it was.
  std::string take_string(const std::string& what, bool& hex);
  // A "bX" blob: its decoded bytes.
  std::vector<std::uint8_t> take_blob(const std::string& what);

  // Whether the word at the position is a number ("%g", "%d", "%16.16f" forms, "nan", "inf",
  // with an optional '-').
  bool at_number() const;
  // The number at the position and its text; fails when there is none.
  double take_number(const std::string& what, std::string& text);

  // The bytes up to the terminator, consumed together with it (line feeds counted). When the
  // terminator does not follow anywhere, fails at the position with "expected <what>".
  std::string_view take_through(std::string_view terminator, const std::string& what);

  // The next n bytes unchanged, without line counting; fails when fewer are left.
  std::string_view take_raw(std::size_t n, const std::string& what);

  // Throws "expected <expected>, found <what is at the position>".
  [[noreturn]] void fail(const std::string& expected) const;
  // Throws the message as given, at the position.
  [[noreturn]] void fail_message(const std::string& message) const;
  // What is at the position, for messages: "end of input", "end of line", "'x'", "byte 0x01".
  std::string describe_next() const;

 private:
  // Lower-case hexadecimal digit pairs, each byte handed to store; fails on an odd digit count
  // or a word byte that is no such digit.
  template <typename Store>
  void take_hex_pairs(const char* what, Store store);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

// Parses a whole word as a number; false when it is not one.
bool parse_number(std::string_view word, double& value);
// Parses a whole word as a decimal integer with an optional '-'; false when it is not one.
bool parse_integer(std::string_view word, std::int64_t& value);

}  // namespace scenetext
