/*
 * Writes a material either in place or by name. After define, write emits only a reference; before
 * it, each write emits the full body again, as write does not set defined_. Derived classes supply
 * the body through write_body.
 */
#include "material.h"

#include "qelsceneapi_oo.h"

#include <utility>

namespace qel {

Material::Material(std::string name) : name_(std::move(name)) {}

Material::~Material() = default;

bool Material::is_defined() const { return defined_; }

// A NaN fails both tests and is returned unchanged.
float Material::clamp_unit(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

void Material::write(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  if (defined_) {
    api->use_material(name_.c_str());
    return;
  }
  api->begin_material(name_.c_str(), true);
  write_body(scene);
  api->end_material();
}

void Material::define(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  api->begin_material(name_.c_str(), false);
  write_body(scene);
  api->end_material();
  defined_ = true;
}

}  // namespace qel
