/*
 * Holds the settings of a camera and writes them as one camera block, with an environment shader
 * and any child nodes inside it. Several setters also record which of the competing settings
 * applies, and write uses those flags to choose what it emits. The environment comes from
 * write_environment, for which LightViewset has its own version.
 */
#include "lightcamera.h"

#include "qelsceneapi_oo.h"

#include <utility>

namespace qel {

LightCamera::LightCamera(std::string name) : name_(std::move(name)) {}

LightCamera::~LightCamera() = default;

void LightCamera::define(qelSceneapi_oo&) {}

bool LightCamera::is_defined() const { return false; }

void LightCamera::set_position(float x, float y, float z) { position_ = qelVector(x, y, z); }

void LightCamera::set_direction(float x, float y, float z) { direction_ = qelVector(x, y, z); }

void LightCamera::set_up(float x, float y, float z) { up_ = qelVector(x, y, z); }

// The flag is needed because every vector, the origin included, is a valid target; without a call
// no look_at is written.
void LightCamera::set_look_at(float x, float y, float z) {
  look_at_ = qelVector(x, y, z);
  has_look_at_ = true;
}

// The last call of set_fov or set_fov4 wins, since both set fov_kind_ and write emits only the
// matching form.
void LightCamera::set_fov(float degrees) {
  fov_ = degrees;
  fov_kind_ = 0;
}

void LightCamera::set_fov4(float a, float b, float c, float d) {
  fov4_[0] = a;
  fov4_[1] = b;
  fov4_[2] = c;
  fov4_[3] = d;
  fov_kind_ = 1;
}

void LightCamera::set_window(float a, float b, float c, float d) {
  window_[0] = a;
  window_[1] = b;
  window_[2] = c;
  window_[3] = d;
}

void LightCamera::set_clipping(float near_distance, float far_distance) {
  near_ = near_distance;
  far_ = far_distance;
}

void LightCamera::set_transform(const qelMatrix& matrix) {
  transform_ = matrix;
  has_transform_ = true;
}

void LightCamera::set_projection(int projection) { projection_ = projection; }

void LightCamera::add_child(std::shared_ptr<LightNode> child) {
  if (child) children_.push_back(std::move(child));
}

// Replaces all children. A null child leaves the list empty, which lets the fixed transform be
// written again.
void LightCamera::set_child(std::shared_ptr<LightNode> child) {
  children_.clear();
  add_child(std::move(child));
}

ShaderBuffer* LightCamera::write_environment(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return nullptr;
  api->begin_shader(nullptr, "qel_envmap");
  scene.set_parameter("texture", std::string("startup.hdr"));
  scene.set_parameter("format", 3);
  scene.set_parameter("radius", 25.0f);
  // Taken before the shader ends: the handle of the environment just captured.
  ShaderBuffer* environment = api->current_shader();
  scene.end_shader();
  return environment;
}

void LightCamera::write(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  api->begin_camera(name_.c_str());
  // Every value other than 1 counts as perspective. The field of view is written only for
  // perspective and the window only for orthographic.
  if (projection_ != 1) {
    scene.set_parameter("projection", std::string("perspective"));
    if (fov_kind_ == 0) {
      scene.set_parameter("fov", fov_);
    } else if (fov_kind_ == 1) {
      api->parameter("fov4", PT_FLOAT4_ALT, fov4_);
    }
  } else {
    scene.set_parameter("projection", std::string("orthographic"));
    api->parameter("window", PT_FLOAT4_ALT, window_);
  }
  // Has to run while the camera block is open and before "reflection map": the LightViewset
  // version also writes a parameter into the block itself.
  ShaderBuffer* environment = write_environment(scene);
  // A shader parameter is passed as the address of the handle, not as the handle.
  api->parameter("reflection map", PT_SHADER, &environment);
  scene.set_parameter("position", position_);
  scene.set_parameter("direction", direction_);
  if (has_look_at_) scene.set_parameter("look_at", look_at_);
  scene.set_parameter("up", up_);
  // Written the positive way round so that a NaN distance fails the test.
  if (near_ > 0.0f && far_ > 0.0f && far_ > near_) {
    const float clipping[2] = {near_, far_};
    api->parameter("clipping", PT_FLOAT2, clipping);
  }
  for (const auto& child : children_) scene.add(*child);
  // With children the animation carries the motion, so the fixed transform is left out.
  if (children_.empty() && has_transform_) scene.set_transform(transform_);
  api->end_camera();
}

}  // namespace qel
