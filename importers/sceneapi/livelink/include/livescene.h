// The live scene interface: every slot of the scene interface, applied to a running renderer.
//
// While connected, each call goes to a text writer whose stream is the scene connection, so the
// renderer receives exactly the text that the file writer would write for the same calls (with
// binary arrays, as the file sink writes them). Unconnected, every call is dropped: bool results
// are false, int results 0, current_shader null. Shader handles belong to one connection and must
// not be used after its disconnect (such a handle is then dropped with everything else).
#pragma once

#include "nullapi.h"
#include "qelscene_api.h"

#include <cstdint>
#include <memory>

class qelScene_api_file;

namespace live {

class LiveConnection;

class LiveScene : public qelScene_api {
 public:
  LiveScene();
  // Ends a scene in progress as disconnect does.
  ~LiveScene() override;
  LiveScene(const LiveScene&) = delete;
  LiveScene& operator=(const LiveScene&) = delete;

  void reserved_1() override;
  // Opens a scene connection to host and port; true when a renderer accepted it. Only "localhost"
  // and numeric loopback addresses are taken (any other host, a port outside 1 to 65535 or a
  // peer that does not speak the live-link protocol give false). A scene in progress is ended
  // first. The mode, and the id last given while unconnected, travel with the request.
  bool connect(const char* host, int port, int mode) override;
  // Ends the scene; true when the renderer received it complete and read it. False when not
  // connected or when the link broke on the way.
  bool disconnect() override;
  // Asks the connected renderer to link the three values; false when not connected or when the
  // renderer does not answer OK within the reply time.
  bool link_request(std::uint64_t a, std::uint64_t b, std::uint64_t c) override;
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
  // Unconnected: the id of the next connection. Connected: an id line in the scene.
  void id(std::uint32_t value) override;
  void flags(std::uint32_t value) override;
  bool reserved_64() override;
  bool render() override;
  void print(const char* text) override;
  void error(const char* text) override;

 private:
  // The writer while connected, else the interface that drops everything.
  qelScene_api& out();

  NullApi dropped_;
  std::uint32_t link_id_ = 0;
  std::unique_ptr<LiveConnection> connection_;
  std::unique_ptr<qelScene_api_file> writer_;
};

}  // namespace live
