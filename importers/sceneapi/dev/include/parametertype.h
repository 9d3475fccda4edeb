// The 32-bit type codes passed with every value to qelScene_api::parameter and array_element.
#pragma once

#include <cstdint>

enum ParameterType : std::uint32_t {
  PT_COLOR = 1,              // a qelColor (three floats)
  PT_FLOAT4 = 2,             // four floats
  PT_FLOAT = 3,              // one float
  PT_DOUBLE = 4,             // one double
  PT_VECTOR = 5,             // a qelVector (three doubles)
  PT_INT = 6,                // one signed 32-bit integer
  PT_BOOL = 7,               // one 32-bit integer; 0 is off, any other value on
  PT_MATERIAL_INTERNAL = 8,  // nothing is read
  PT_MATRIX = 9,             // a qelMatrix
  PT_STRING = 10,            // the value pointer is the NUL-terminated text itself
  PT_SUBSHADER = 12,         // nothing is read
  PT_STRING_INDIRECT = 13,   // the address of a variable that holds the text pointer
  PT_FLOAT2 = 14,            // two floats
  PT_FLOAT4_ALT = 15,        // four floats (as 2)
  PT_INT2 = 16,              // two signed 32-bit integers
  PT_INT3 = 17,              // three signed 32-bit integers
  PT_INT4 = 18,              // four signed 32-bit integers
  PT_MATERIAL_INTERNAL_19 = 19,
  PT_UINT = 23,  // one unsigned 32-bit integer
  PT_MATERIAL_INTERNAL_2000 = 0x2000,
  PT_MATERIAL_INTERNAL_4000 = 0x4000,
  PT_ARRAY = 0x8000,    // added to an element type: the value is a ParameterArray
  PT_SHADER = 0x10000,  // the address of a variable that holds a ShaderBuffer handle

  PT_COLOR_ARRAY = PT_ARRAY + PT_COLOR,
  PT_FLOAT_ARRAY = PT_ARRAY + PT_FLOAT,
  PT_DOUBLE_ARRAY = PT_ARRAY + PT_DOUBLE,
  PT_INT_ARRAY = PT_ARRAY + PT_INT,
  PT_MATRIX_ARRAY = PT_ARRAY + PT_MATRIX,
};

// The value of every array parameter: elements stored one after another, and their count.
struct ParameterArray {
  const void* data;
  std::uint32_t count;
};

constexpr ParameterType array_of(ParameterType element) { return static_cast<ParameterType>(element | PT_ARRAY); }

constexpr bool is_array(ParameterType type) { return (type & PT_ARRAY) != 0 && type < PT_SHADER; }

constexpr ParameterType element_of(ParameterType array) {
  return static_cast<ParameterType>(array & ~static_cast<std::uint32_t>(PT_ARRAY));
}
