// Typed, path-tracking reading of a parsed JSON document: every read names the JSON pointer of the
// value it reads, so that a value of the wrong kind is refused with its place in the file.
#pragma once

#include "maxsceneload/scene_description.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace maxscene {

// A value that breaks the schema: its JSON pointer and what was expected there.
class SchemaError : public std::runtime_error {
 public:
  SchemaError(std::string path, std::string expected);
  const std::string& path() const { return path_; }
  const std::string& expected() const { return expected_; }

 private:
  std::string path_;
  std::string expected_;
};

class JsonCursor {
 public:
  JsonCursor(const nlohmann::json& value, std::string path);

  const std::string& path() const { return path_; }
  const nlohmann::json& value() const { return value_; }

  // Refuses anything but an object whose members are all among `allowed` (a misspelt member
  // would otherwise be ignored without a word).
  void ExpectObject(std::initializer_list<const char*> allowed, const char* what) const;
  bool Has(const char* key) const;
  JsonCursor At(const char* key) const;  // the member, which must exist
  // Refuses anything but an array of `minimum` to `maximum` elements; its size.
  std::size_t ExpectArray(const char* what, std::size_t minimum = 0,
                          std::size_t maximum = static_cast<std::size_t>(-1)) const;
  JsonCursor At(std::size_t index) const;

  std::string String(const char* what, bool allowEmpty = true) const;
  bool Bool() const;
  std::int64_t Integer(std::int64_t minimum, std::int64_t maximum, const char* what) const;
  std::int32_t Ticks() const;           // a host time in ticks
  float Float(const char* what) const;  // finite and within single precision
  float FloatAtLeast(float minimum, bool inclusive, const char* what) const;
  Vector3 Vector(const char* what) const;  // [x, y, z]
  Matrix MatrixRows() const;               // [[4 rows of 3 numbers]]

  [[noreturn]] void Fail(const std::string& expected) const;

 private:
  std::string Found() const;

  const nlohmann::json& value_;
  std::string path_;
};

}  // namespace maxscene
