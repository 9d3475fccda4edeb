/*
 * Offers typed C++ calls for building a scene and passes them on to the qelScene_api that a
 * LightFactory creates. During construction the factory supplies the api, is told that the scene
 * begins, and the banner and version are sent before any caller can add content. The object also
 * hands out the shader numbers and ids. If there is no api, the forwarding calls do nothing.
 */
#include "qelsceneapi_oo.h"

#include <limits>
#include <stdexcept>

#include "lightfactory.h"
#include "lightnode.h"
#include "nullapi.h"
#include "passthroughfactory.h"
#include "sceneapi_version.h"

namespace qel {

qelSceneapi_oo::qelSceneapi_oo()
    : owned_api_(std::make_unique<NullApi>()), owned_factory_(std::make_unique<PassThroughFactory>(owned_api_.get())) {
  factory_ = owned_factory_.get();
  init();
}

// The factory stays the caller's property. A null factory is accepted and leaves the object
// without an api.
qelSceneapi_oo::qelSceneapi_oo(LightFactory* factory) : factory_(factory) { init(); }

qelSceneapi_oo::~qelSceneapi_oo() = default;

void qelSceneapi_oo::init() {
  set_api(factory_ != nullptr ? factory_->create_api() : nullptr);
  if (api_ == nullptr) return;
  // The factory gets this object while its constructor is still running, but api_ and the counters
  // are already set.
  factory_->begin_scene(this);
  print(sceneapi_banner());
  api_->version(9);
}

// Both counters restart, so numbers handed out earlier do not belong to the new api.
void qelSceneapi_oo::set_api(qelScene_api* api) {
  api_ = api;
  shader_counter_ = 0;
  id_counter_ = 0;
}

std::int32_t qelSceneapi_oo::new_id() {
  // Counting goes on without an api, so callers still get distinct ids, starting at 1.
  ++id_counter_;
  if (api_ != nullptr) api_->id(static_cast<std::uint32_t>(id_counter_));
  return id_counter_;
}

// The node does the work: it calls back into this object to write itself.
void qelSceneapi_oo::add(LightNode& node) { node.write(*this); }

void qelSceneapi_oo::progress(const std::string& text, float fraction) {
  if (api_ != nullptr) api_->progress(text.c_str(), fraction);
}

void qelSceneapi_oo::begin_group(const std::string& name) {
  if (api_ != nullptr) api_->begin_group(name.c_str(), true);
}

void qelSceneapi_oo::end_group() {
  if (api_ != nullptr) api_->end_group();
}

std::uint32_t qelSceneapi_oo::begin_shader(const std::string& type) {
  // The returned number is the one the shader is defined under, 1 for the first, and is what other
  // statements use to refer to it.
  ++shader_counter_;
  if (api_ != nullptr) api_->define_shader(type.c_str(), static_cast<int>(shader_counter_));
  return shader_counter_;
}

void qelSceneapi_oo::end_shader() {
  if (api_ != nullptr) api_->end_shader();
}

// Catches string literals and other C strings. Without this overload they would convert to bool
// rather than std::string and be written as a flag.
void qelSceneapi_oo::set_parameter(const std::string&, const char*) {
  throw std::invalid_argument("const char * are deprecated");
}

void qelSceneapi_oo::set_parameter(const std::string& name, const std::string& value) {
  if (api_ != nullptr) api_->parameter(name.c_str(), PT_STRING, value.c_str());
}

void qelSceneapi_oo::set_parameter(const std::string& name, const qelColor& value) {
  if (api_ != nullptr) api_->parameter(name.c_str(), PT_COLOR, &value);
}

// The type code must match the memory behind the pointer: PT_VECTOR is read as three doubles,
// PT_COLOR as three floats.
void qelSceneapi_oo::set_parameter(const std::string& name, const qelVector& value) {
  if (api_ != nullptr) api_->parameter(name.c_str(), PT_VECTOR, &value);
}

void qelSceneapi_oo::set_parameter(const std::string& name, double value) {
  if (api_ != nullptr) api_->parameter(name.c_str(), PT_DOUBLE, &value);
}

void qelSceneapi_oo::set_parameter(const std::string& name, float value) {
  if (api_ != nullptr) api_->parameter(name.c_str(), PT_FLOAT, &value);
}

void qelSceneapi_oo::set_parameter(const std::string& name, int value) {
  if (api_ != nullptr) api_->parameter(name.c_str(), PT_INT, &value);
}

void qelSceneapi_oo::set_parameter(const std::string& name, bool value) {
  // PT_BOOL is read as a four-byte integer, which a C++ bool need not fill, so the flag is widened
  // first.
  const std::int32_t flag = value ? 1 : 0;
  if (api_ != nullptr) api_->parameter(name.c_str(), PT_BOOL, &flag);
}

void qelSceneapi_oo::set_array_record(const std::string& name, ParameterType type, const void* data,
                                      std::size_t count) {
  if (api_ == nullptr) return;
  constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
  // The record lives only for this call and borrows the vector's data. Counts beyond 32 bits are
  // clamped, not wrapped.
  const ParameterArray record{data, static_cast<std::uint32_t>(count < kMaxCount ? count : kMaxCount)};
  api_->parameter(name.c_str(), type, &record);
}

void qelSceneapi_oo::set_array(const std::string& name, const std::vector<qelMatrix>& values) {
  set_array_record(name, PT_MATRIX_ARRAY, values.data(), values.size());
}

void qelSceneapi_oo::set_array(const std::string& name, const std::vector<int>& values) {
  set_array_record(name, PT_INT_ARRAY, values.data(), values.size());
}

void qelSceneapi_oo::set_array(const std::string& name, const std::vector<float>& values) {
  set_array_record(name, PT_FLOAT_ARRAY, values.data(), values.size());
}

void qelSceneapi_oo::set_array(const std::string& name, const std::vector<double>& values) {
  set_array_record(name, PT_DOUBLE_ARRAY, values.data(), values.size());
}

void qelSceneapi_oo::set_vec3_array(const std::string& name, const std::vector<float>& values) {
  // The floats are grouped in threes and a remainder is left out: 7 values give 2 elements, and
  // the last value is not written.
  set_array_record(name, PT_COLOR_ARRAY, values.data(), values.size() / 3);
}

void qelSceneapi_oo::set_transform(const qelMatrix& matrix) { set_transform(matrix, false); }

void qelSceneapi_oo::set_transform(const qelMatrix& matrix, bool replace) {
  if (api_ == nullptr) return;
  // The file writer turns these into two statements, "set transform" for a replacement and
  // "transform" otherwise. The overload without a flag uses the latter.
  if (replace) {
    api_->set_transform(matrix);
  } else {
    api_->transform(matrix);
  }
}

void qelSceneapi_oo::set_flags(std::uint32_t value) {
  if (api_ != nullptr) api_->flags(value);
}

qelScene_api* qelSceneapi_oo::api() { return api_; }

void qelSceneapi_oo::print(std::string text) {
  if (api_ != nullptr) api_->print(text.c_str());
}

void qelSceneapi_oo::error(std::string text) {
  if (api_ != nullptr) api_->error(text.c_str());
}

}  // namespace qel
