// A scene interface that records every call with its arguments, for tests that want the calls a
// node makes rather than the bytes a writer makes of them.
//
// Each call is kept as a RecordedCall and as one line of text ("parameter diffuse 1 0.75 0.5 0.5",
// "begin_object box inline", "assign_shader 0 #1"), so that a test can compare a whole sequence at
// once. Values are decoded during the call, by their type code; arrays are decoded element by
// element. Inline shaders follow the shader protocol: begin_shader with a null name hands out a new
// handle, shown as "#1", "#2", ... in order of creation; end_shader leaves the current shader
// unchanged; push_shader and pop_shader save and restore it. Begin operations return true.
#pragma once

#include "qelscene_api.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace qeltest {

struct RecordedCall {
  std::string op;              // the operation's name, e.g. "begin_object"
  std::string name;            // the first text argument: a block or parameter name ("-" for a null text)
  std::string text;            // the second text argument, or the text value of a parameter
  std::uint32_t type = 0;      // the type code of parameter and array_element
  std::uint32_t count = 0;     // the element count of an array parameter
  std::vector<double> values;  // numeric arguments and decoded values, in order
  std::string line;            // the whole call as one line
};

class RecordingApi : public qelScene_api {
 public:
  RecordingApi();
  ~RecordingApi() override;

  RecordingApi(const RecordingApi&) = delete;
  RecordingApi& operator=(const RecordingApi&) = delete;

  std::vector<RecordedCall> calls;

  // The lines of all calls, or of the calls of one operation.
  std::vector<std::string> lines() const;
  std::vector<std::string> lines(const std::string& op) const;
  // The names of the parameter calls, in order.
  std::vector<std::string> parameter_names() const;
  // The first parameter call of that name, or null.
  const RecordedCall* find_parameter(const std::string& name) const;
  // The number shown for a handle ("#n"), 0 for null or a handle this recorder did not make.
  int handle_number(const ShaderBuffer* handle) const;
  void clear() { calls.clear(); }

  void reserved_1() override;
  bool begin_group(const char* name, bool is_inline) override;
  void end_group() override;
  bool begin_object(const char* name, bool is_inline) override;
  void end_object() override;
  bool begin_geometry(const char* type) override;
  void end_geometry() override;
  bool begin_animation(const char* type, const char* name) override;
  int end_animation() override;
  bool begin_load(const char* module) override;
  void end_load() override;
  bool begin_options() override;
  void end_options() override;
  bool begin_camera(const char* name) override;
  void end_camera() override;
  bool begin_image() override;
  void end_image() override;
  bool begin_output(const char* a, const char* b, const char* c) override;
  void end_output() override;
  bool begin_light(const char* name) override;
  void end_light() override;
  bool begin_accel(const char* name) override;
  void end_accel() override;
  void transform(const qelMatrix& matrix) override;
  void set_transform(const qelMatrix& matrix) override;
  void scale(const double& x, const double& y, const double& z) override;
  void rotate(const double& x, const double& y, const double& z) override;
  void translate(const double& x, const double& y, const double& z) override;
  bool begin_matrix(const char* name) override;
  void end_matrix() override;
  bool begin_material(const char* name, bool is_inline) override;
  bool use_material(const char* name) override;
  void end_material() override;
  void assign_shader(int kind, ShaderBuffer* shader) override;
  void assign_shader_id(int kind, int shader_id) override;
  bool begin_shader(const char* name, const char* type) override;
  bool define_shader(const char* type, int shader_id) override;
  void end_shader() override;
  ShaderBuffer* current_shader() override;
  void push_shader() override;
  void pop_shader() override;
  bool parameter(const char* name, ParameterType type, const void* value) override;
  bool link_parameter(const char* name, int shader_id) override;
  bool inline_parameter(const char* name, ShaderBuffer* shader) override;
  bool begin_array(const char* name) override;
  void end_array() override;
  void array_element(ParameterType type, const void* value) override;
  int reserved_51() override;
  int reserved_52(std::uint64_t value) override;
  int reserved_53() override;
  void attribute(const char* key, const char* value) override;
  void printf(const char* text) override;
  void set_options(std::uint32_t bits) override;
  void version(std::uint32_t number) override;
  void reserved_58(bool value) override;
  void progress(const char* text, float fraction) override;
  void icon(const void* bytes, int count) override;
  void blob(const char* name, const void* bytes, int count) override;
  void id(std::uint32_t value) override;
  void flags(std::uint32_t value) override;
  bool reserved_64() override;
  bool render() override;
  void print(const char* text) override;
  void error(const char* text) override;

 private:
  RecordedCall& record(std::string op, const char* name = nullptr, const char* text = nullptr);
  void add_number(RecordedCall& call, double value);
  void add_handle(RecordedCall& call, const ShaderBuffer* handle);
  void decode(RecordedCall& call, ParameterType type, const void* value);

  // The handles are addresses of these numbers; nothing ever reads through them.
  std::deque<int> handles_;
  ShaderBuffer* current_ = nullptr;
  std::vector<ShaderBuffer*> saved_;
};

}  // namespace qeltest
