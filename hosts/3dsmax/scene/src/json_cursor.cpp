// JsonCursor: reads of typed values with the JSON pointer of each.
#include "json_cursor.h"

#include <cmath>
#include <limits>

namespace maxscene {

namespace {

// A member name in a JSON pointer: "~" becomes "~0" and "/" becomes "~1".
std::string EscapePointer(const std::string& key) {
  // A single pass over the key, so the "~" of an inserted escape is not escaped again: "a/b~c"
  // gives "a~1b~0c".
  std::string escaped;
  for (const char c : key) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// The limit counts bytes and leaves out the dots, so a text of 41 bytes comes back as its first 40
// plus "...".
std::string Shortened(std::string text) {
  constexpr std::size_t kLimit = 40;
  if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
  return text;
}

}  // namespace

// The base class is initialised before the members, so the message is put together from both
// strings before they are moved from.
SchemaError::SchemaError(std::string path, std::string expected)
    : std::runtime_error(path + ": expected " + expected), path_(std::move(path)), expected_(std::move(expected)) {}

// Only a reference to the value is kept: the parsed document must outlive this cursor and every
// cursor made from it through At.
JsonCursor::JsonCursor(const nlohmann::json& value, std::string path) : value_(value), path_(std::move(path)) {}

// The document root has an empty pointer, which would leave the message without a place, so it is
// shown as "/". A typical result is "/a: expected true or false, found 3".
void JsonCursor::Fail(const std::string& expected) const {
  throw SchemaError(path_.empty() ? "/" : path_, expected + ", found " + Found());
}

// Objects and arrays are named by kind only, since their dump could be as long as the file. For
// the rest, the `replace` handler keeps dump from throwing on invalid UTF-8, which would hide the
// schema error being reported.
std::string JsonCursor::Found() const {
  switch (value_.type()) {
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::null:
      return "null";
    default:
      return Shortened(value_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

// The error points at the first unknown member, not at the object that holds it, and lists the
// allowed names. Absent members pass here; they are noticed when At asks for them.
void JsonCursor::ExpectObject(std::initializer_list<const char*> allowed, const char* what) const {
  if (!value_.is_object()) Fail(what);
  for (const auto& member : value_.items()) {
    bool known = false;
    for (const char* name : allowed) known = known || member.key() == name;
    if (!known) {
      std::string names;
      for (const char* name : allowed) names += std::string(names.empty() ? "" : ", ") + "\"" + name + "\"";
      throw SchemaError(path_ + "/" + EscapePointer(member.key()),
                        "no member of this name here (members of " + std::string(what) + ": " + names + ")");
    }
  }
}

// False, not an error, when the value is no object.
bool JsonCursor::Has(const char* key) const { return value_.is_object() && value_.contains(key); }

// A value that is not an object is reported the same way, as a missing member. Call ExpectObject
// first to have the wrong kind named instead.
JsonCursor JsonCursor::At(const char* key) const {
  if (!Has(key)) throw SchemaError(path_ + "/" + EscapePointer(key), "a member that is missing");
  return JsonCursor(value_.at(key), path_ + "/" + EscapePointer(key));
}

std::size_t JsonCursor::ExpectArray(const char* what, std::size_t minimum, std::size_t maximum) const {
  if (!value_.is_array()) Fail(what);
  const std::size_t size = value_.size();
  if (size < minimum || size > maximum) {
    // The count is worded by the limits: 3 and 3 give "3", 1 with the default maximum gives "at
    // least 1", and 2 and 4 give "2 to 4".
    std::string count = maximum == minimum ? std::to_string(minimum)
                        : maximum == static_cast<std::size_t>(-1)
                            ? "at least " + std::to_string(minimum)
                            : std::to_string(minimum) + " to " + std::to_string(maximum);
    throw SchemaError(path_, std::string(what) + " with " + count + " elements, found " + std::to_string(size));
  }
  return size;
}

// The index must be below the size returned by ExpectArray; otherwise the JSON library throws its
// own exception instead of a SchemaError.
JsonCursor JsonCursor::At(std::size_t index) const {
  return JsonCursor(value_.at(index), path_ + "/" + std::to_string(index));
}

std::string JsonCursor::String(const char* what, bool allowEmpty) const {
  if (!value_.is_string()) Fail(what);
  const std::string& text = value_.get_ref<const std::string&>();
  if (!allowEmpty && text.empty()) Fail(std::string(what) + " that is not empty");
  // JSON can spell a NUL as an escape, and such a text would end early wherever it is passed on as
  // a C string, as MakeTexture does with a texture's name.
  if (text.find('\0') != std::string::npos) Fail(std::string(what) + " without a NUL character");
  return text;
}

bool JsonCursor::Bool() const {
  if (!value_.is_boolean()) Fail("true or false");
  return value_.get<bool>();
}

std::int64_t JsonCursor::Integer(std::int64_t minimum, std::int64_t maximum, const char* what) const {
  const std::string expected =
      std::string(what) + " (an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ")";
  // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
  // too, so this test has to come first. The maximum is compared before the cast to signed:
  // 18446744073709551615 would otherwise turn into -1. `maximum` itself must not be negative, as
  // it is cast to unsigned here. A number written as 3.0 is a float and is refused.
  if (value_.is_number_unsigned()) {
    const auto number = value_.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(maximum) || static_cast<std::int64_t>(number) < minimum) {
      Fail(expected);
    }
    return static_cast<std::int64_t>(number);
  }
  if (value_.is_number_integer()) {
    const auto number = value_.get<std::int64_t>();
    if (number < minimum || number > maximum) Fail(expected);
    return number;
  }
  Fail(expected);
}

std::int32_t JsonCursor::Ticks() const {
  return static_cast<std::int32_t>(
      Integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "a time in ticks"));
}

float JsonCursor::Float(const char* what) const {
  if (!value_.is_number()) Fail(std::string(what) + " (a number)");
  const double number = value_.get<double>();
  // Checked before the cast, because converting a double beyond the range of float is undefined:
  // 1e39 is refused. Integers are accepted as numbers.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
    Fail(std::string(what) + " (a number within single precision)");
  }
  return static_cast<float>(number);
}

float JsonCursor::FloatAtLeast(float minimum, bool inclusive, const char* what) const {
  const float number = Float(what);
  // The comparison is made on the value already narrowed to float, so 1e-50 has become 0 and fails
  // "above 0". The negated form would refuse a NaN as well.
  if (inclusive ? !(number >= minimum) : !(number > minimum)) {
    Fail(std::string(what) + (inclusive ? " of at least " : " above ") + std::to_string(minimum));
  }
  return number;
}

Vector3 JsonCursor::Vector(const char* what) const {
  ExpectArray(what, 3, 3);
  Vector3 vector{};
  for (std::size_t i = 0; i < 3; ++i) vector[i] = At(i).Float("a coordinate");
  return vector;
}

Matrix JsonCursor::MatrixRows() const {
  ExpectArray("a matrix of 4 rows of 3 numbers", 4, 4);
  Matrix matrix{};
  for (std::size_t row = 0; row < 4; ++row) {
    const JsonCursor line = At(row);
    line.ExpectArray("a matrix row of 3 numbers", 3, 3);
    for (std::size_t column = 0; column < 3; ++column) {
      // Rows are stored one after another, so row 2, column 1 lands at index 7, and the last row
      // takes indices 9 to 11. Each row is checked through its own cursor, so a short one is named
      // by its own pointer.
      matrix[row * 3 + column] = line.At(column).Float("a matrix element");
    }
  }
  return matrix;
}

}  // namespace maxscene
