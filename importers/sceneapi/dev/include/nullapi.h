// A scene interface that discards everything: bool results are false, int results 0,
// current_shader is null. Safe with any argument, null pointers included.
#pragma once

#include "qelscene_api.h"

// Stands in where code needs a non-null qelScene_api but no scene should result: calls made
// through it still run, but each body here is empty or returns a constant. The class adds no data
// and records no open block, so begin and end calls need no pairing or order, and no result
// depends on an earlier call.
class NullApi : public qelScene_api {
 public:
  void reserved_1() override {}
  // False is also what a caller would see if the group had not been opened; code that skips the
  // contents on false therefore skips them here, while code that carries on reaches more empty
  // bodies.
  bool begin_group(const char*, bool) override { return false; }
  void end_group() override {}
  bool begin_object(const char*, bool) override { return false; }
  void end_object() override {}
  bool begin_geometry(const char*) override { return false; }
  void end_geometry() override {}
  bool begin_animation(const char*, const char*) override { return false; }
  // Unlike the other end calls this one returns a value, a constant 0 whatever was begun before.
  int end_animation() override { return 0; }
  bool begin_load(const char*) override { return false; }
  void end_load() override {}
  bool begin_options() override { return false; }
  void end_options() override {}
  bool begin_camera(const char*) override { return false; }
  void end_camera() override {}
  bool begin_image() override { return false; }
  void end_image() override {}
  bool begin_output(const char*, const char*, const char*) override { return false; }
  void end_output() override {}
  bool begin_light(const char*) override { return false; }
  void end_light() override {}
  bool begin_accel(const char*) override { return false; }
  void end_accel() override {}
  void transform(const qelMatrix&) override {}
  void set_transform(const qelMatrix&) override {}
  void scale(const double&, const double&, const double&) override {}
  void rotate(const double&, const double&, const double&) override {}
  void translate(const double&, const double&, const double&) override {}
  bool begin_matrix(const char*) override { return false; }
  void end_matrix() override {}
  bool begin_material(const char*, bool) override { return false; }
  bool use_material(const char*) override { return false; }
  void end_material() override {}
  void assign_shader(int, ShaderBuffer*) override {}
  void assign_shader_id(int, int) override {}
  bool begin_shader(const char*, const char*) override { return false; }
  bool define_shader(const char*, int) override { return false; }
  void end_shader() override {}
  // Null even between begin_shader and end_shader. The result can be handed straight back to
  // assign_shader or inline_parameter, which ignore the handle.
  ShaderBuffer* current_shader() override { return nullptr; }
  void push_shader() override {}
  void pop_shader() override {}
  // The value pointer is never read, so it need not match the given type.
  bool parameter(const char*, ParameterType, const void*) override { return false; }
  bool link_parameter(const char*, int) override { return false; }
  bool inline_parameter(const char*, ShaderBuffer*) override { return false; }
  bool begin_array(const char*) override { return false; }
  void end_array() override {}
  void array_element(ParameterType, const void*) override {}
  int reserved_51() override { return 0; }
  int reserved_52(std::uint64_t) override { return 0; }
  int reserved_53() override { return 0; }
  void attribute(const char*, const char*) override {}
  // The text is not interpreted as a format, so a percent sign in it has no effect.
  void printf(const char*) override {}
  void set_options(std::uint32_t) override {}
  void version(std::uint32_t) override {}
  void reserved_58(bool) override {}
  void progress(const char*, float) override {}
  void icon(const void*, int) override {}
  // The bytes are not read and the int is not examined, so a zero or negative value does no harm.
  void blob(const char*, const void*, int) override {}
  void id(std::uint32_t) override {}
  void flags(std::uint32_t) override {}
  bool reserved_64() override { return false; }
  // Returns false on every call, so a caller that treats this result as success or failure sees
  // failure.
  bool render() override { return false; }
  void print(const char*) override {}
  // Messages are dropped too; nothing reaches standard error or the log from here.
  void error(const char*) override {}
};
