#include "livescene.h"

#include "liveconnection.h"
#include "liveexchange.h"
#include "qelscene_api_file.h"

#include <new>

namespace live {

LiveScene::LiveScene() = default;

// Sends the end of the scene and may wait for the renderer's verdict, up to kVerdictTimeoutMs.
LiveScene::~LiveScene() { disconnect(); }

qelScene_api& LiveScene::out() {
  if (writer_) return *writer_;
  return dropped_;
}

bool LiveScene::connect(const char* host, int port, int mode) {
  // The old writer must be gone before its connection is replaced. The old scene's verdict is
  // dropped, and if the new connect fails the object stays unconnected.
  disconnect();
  connection_ = LiveConnection::open(host, port, mode, link_id_);
  if (!connection_) return false;
  try {
    writer_ = std::make_unique<qelScene_api_file>(connection_->stream(), true);
  } catch (const std::bad_alloc&) {
    // Destroying the connection runs its finish, which ends the scene just opened, so this path
    // can wait for a verdict too.
    connection_.reset();  // the writer's buffers could not be had
    return false;
  }
  return true;
}

bool LiveScene::disconnect() {
  if (!connection_) return false;
  // The writer goes first: it writes into the connection's stream and restores the locale.
  writer_.reset();
  // Flushes the text still buffered, sends the empty chunk and waits for the second reply. It is
  // called here because the destructor, which also runs finish, would lose the result.
  const bool received = connection_->finish();
  connection_.reset();
  return received;
}

bool LiveScene::link_request(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (!connection_) return false;
  const std::string request =
      request_line("LINK " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
  const std::vector<ExchangeResult> replies =
      exchange({connection_->peer()}, request, deadline_after(kConnectTimeoutMs + kReplyTimeoutMs));
  return !replies.empty() && replies.front().ok;
}

void LiveScene::id(std::uint32_t value) {
  if (!connection_) {
    // Only ids given while unconnected are remembered. After id(7), connect, id(9) and disconnect,
    // the next connect sends 7 again.
    link_id_ = value;
    return;
  }
  out().id(value);
}

void LiveScene::reserved_1() { out().reserved_1(); }
bool LiveScene::begin_group(const char* name, bool is_inline) { return out().begin_group(name, is_inline); }
void LiveScene::end_group() { out().end_group(); }
bool LiveScene::begin_object(const char* name, bool is_inline) { return out().begin_object(name, is_inline); }
void LiveScene::end_object() { out().end_object(); }
bool LiveScene::begin_geometry(const char* type) { return out().begin_geometry(type); }
void LiveScene::end_geometry() { out().end_geometry(); }
bool LiveScene::begin_animation(const char* type, const char* name) { return out().begin_animation(type, name); }
int LiveScene::end_animation() { return out().end_animation(); }
bool LiveScene::begin_load(const char* module) { return out().begin_load(module); }
void LiveScene::end_load() { out().end_load(); }
bool LiveScene::begin_options() { return out().begin_options(); }
void LiveScene::end_options() { out().end_options(); }
bool LiveScene::begin_camera(const char* name) { return out().begin_camera(name); }
void LiveScene::end_camera() { out().end_camera(); }
bool LiveScene::begin_image() { return out().begin_image(); }
void LiveScene::end_image() { out().end_image(); }
bool LiveScene::begin_output(const char* a, const char* b, const char* c) { return out().begin_output(a, b, c); }
void LiveScene::end_output() { out().end_output(); }
bool LiveScene::begin_light(const char* name) { return out().begin_light(name); }
void LiveScene::end_light() { out().end_light(); }
bool LiveScene::begin_accel(const char* name) { return out().begin_accel(name); }
void LiveScene::end_accel() { out().end_accel(); }
void LiveScene::transform(const qelMatrix& matrix) { out().transform(matrix); }
void LiveScene::set_transform(const qelMatrix& matrix) { out().set_transform(matrix); }
void LiveScene::scale(const double& x, const double& y, const double& z) { out().scale(x, y, z); }
void LiveScene::rotate(const double& x, const double& y, const double& z) { out().rotate(x, y, z); }
void LiveScene::translate(const double& x, const double& y, const double& z) { out().translate(x, y, z); }
bool LiveScene::begin_matrix(const char* name) { return out().begin_matrix(name); }
void LiveScene::end_matrix() { out().end_matrix(); }
bool LiveScene::begin_material(const char* name, bool is_inline) { return out().begin_material(name, is_inline); }
bool LiveScene::use_material(const char* name) { return out().use_material(name); }
void LiveScene::end_material() { out().end_material(); }
void LiveScene::assign_shader(int kind, ShaderBuffer* shader) { out().assign_shader(kind, shader); }
void LiveScene::assign_shader_id(int kind, int shader_id) { out().assign_shader_id(kind, shader_id); }
bool LiveScene::begin_shader(const char* name, const char* type) { return out().begin_shader(name, type); }
bool LiveScene::define_shader(const char* type, int shader_id) { return out().define_shader(type, shader_id); }
void LiveScene::end_shader() { out().end_shader(); }
ShaderBuffer* LiveScene::current_shader() { return out().current_shader(); }
void LiveScene::push_shader() { out().push_shader(); }
void LiveScene::pop_shader() { out().pop_shader(); }
bool LiveScene::parameter(const char* name, ParameterType type, const void* value) {
  return out().parameter(name, type, value);
}
bool LiveScene::link_parameter(const char* name, int shader_id) { return out().link_parameter(name, shader_id); }
bool LiveScene::inline_parameter(const char* name, ShaderBuffer* shader) {
  return out().inline_parameter(name, shader);
}
bool LiveScene::begin_array(const char* name) { return out().begin_array(name); }
void LiveScene::end_array() { out().end_array(); }
void LiveScene::array_element(ParameterType type, const void* value) { out().array_element(type, value); }
int LiveScene::reserved_51() { return out().reserved_51(); }
int LiveScene::reserved_52(std::uint64_t value) { return out().reserved_52(value); }
int LiveScene::reserved_53() { return out().reserved_53(); }
void LiveScene::attribute(const char* key, const char* value) { out().attribute(key, value); }
void LiveScene::printf(const char* text) { out().printf(text); }
void LiveScene::set_options(std::uint32_t bits) { out().set_options(bits); }
void LiveScene::version(std::uint32_t number) { out().version(number); }
void LiveScene::reserved_58(bool value) { out().reserved_58(value); }
void LiveScene::progress(const char* text, float fraction) { out().progress(text, fraction); }
void LiveScene::icon(const void* bytes, int count) { out().icon(bytes, count); }
void LiveScene::blob(const char* name, const void* bytes, int count) { out().blob(name, bytes, count); }
void LiveScene::flags(std::uint32_t value) { out().flags(value); }
bool LiveScene::reserved_64() { return out().reserved_64(); }
bool LiveScene::render() { return out().render(); }
void LiveScene::print(const char* text) { out().print(text); }
void LiveScene::error(const char* text) { out().error(text); }

}  // namespace live
