// A scene interface double that logs the calls the wrapper and the nodes make, as readable lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nullapi.h"

// Turns each call of the overridden interface into one text line in calls, in the order the calls
// arrive, so a test can compare whole sequences as strings. The begin calls and parameter return
// true, so the code under test goes on as if the scene had accepted everything. For each parameter
// a decoded record is kept next to the line, because the line holds just the name and the type
// number.
class CallLogApi : public NullApi {
 public:
  struct Parameter {
    std::string name;
    std::uint32_t type;
    const void* value;            // valid only during the call
    std::uint32_t array_count;    // for array types
    std::vector<double> numbers;  // scalar values decoded during the call
    std::string text;             // for type 10
  };

  std::vector<std::string> calls;
  // Grows by one for each parameter line in calls, so the nth record belongs to the nth such line,
  // whatever other calls stand between them.
  std::vector<Parameter> parameters;

  bool begin_group(const char* name, bool is_inline) override {
    return log("begin_group " + std::string(name) + (is_inline ? " inline" : " define"));
  }
  void end_group() override { log("end_group"); }
  bool begin_animation(const char* type, const char* name) override {
    return log("begin_animation " + std::string(type) + " " + name);
  }
  int end_animation() override { return log("end_animation") ? 0 : 0; }
  bool begin_load(const char* module) override { return log("begin_load " + std::string(module)); }
  void end_load() override { log("end_load"); }
  // Element 12 alone goes into the line, with the six decimals of to_string: 1.25 becomes
  // "transform 1.250000". Matrices that differ elsewhere give equal lines.
  void transform(const qelMatrix& m) override { log("transform " + std::to_string(m.m[12])); }
  void set_transform(const qelMatrix& m) override { log("set_transform " + std::to_string(m.m[12])); }
  bool define_shader(const char* type, int id) override {
    return log("define_shader " + std::string(type) + " " + std::to_string(id));
  }
  void end_shader() override { log("end_shader"); }
  bool parameter(const char* name, ParameterType type, const void* value) override {
    Parameter p{name, type, value, 0, {}, {}};
    // The cast holds just for array types, whose value points to a ParameterArray. The elements
    // are not decoded, so the count is what remains after the call.
    if (is_array(type)) p.array_count = static_cast<const ParameterArray*>(value)->count;
    switch (type) {
      case PT_COLOR: {
        const auto* c = static_cast<const qelColor*>(value);
        p.numbers = {c->r, c->g, c->b};
        break;
      }
      case PT_VECTOR: {
        const auto* v = static_cast<const qelVector*>(value);
        p.numbers = {v->x, v->y, v->z};
        break;
      }
      case PT_FLOAT:
        p.numbers = {*static_cast<const float*>(value)};
        break;
      case PT_DOUBLE:
        p.numbers = {*static_cast<const double*>(value)};
        break;
      case PT_INT:
      case PT_BOOL:
        // A bool shares this case, so it must arrive as a full 32-bit integer; a pointer to a
        // one-byte bool would be read past its end.
        p.numbers = {double(*static_cast<const std::int32_t*>(value))};
        break;
      case PT_UINT:
        p.numbers = {double(*static_cast<const std::uint32_t*>(value))};
        break;
      case PT_STRING:
        p.text = static_cast<const char*>(value);
        break;
      default:
        break;
    }
    parameters.push_back(p);
    return log("parameter " + std::string(name) + " " + std::to_string(type));
  }
  void version(std::uint32_t number) override { log("version " + std::to_string(number)); }
  void progress(const char* text, float) override { log("progress " + std::string(text)); }
  void id(std::uint32_t value) override { log("id " + std::to_string(value)); }
  void flags(std::uint32_t value) override { log("flags " + std::to_string(value)); }
  void print(const char* text) override { log("print " + std::string(text)); }
  void error(const char* text) override { log("error " + std::string(text)); }

 private:
  bool log(std::string line) {
    calls.push_back(std::move(line));
    return true;
  }
};
