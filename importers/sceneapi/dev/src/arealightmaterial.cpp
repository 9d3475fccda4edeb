/*
 * Writes a light-emitting surface as one shader and assigns it to slot 0 of the current material.
 * Both setters share one stored number, so the last call decides value and unit: set_power(100)
 * then set_lumen(800) writes "lumen" 1 and "power" 800.
 */
#include "arealightmaterial.h"

#include "api_set.h"
#include "qelsceneapi_oo.h"

#include <utility>

namespace qel {

AreaLightMaterial::AreaLightMaterial(std::string name) : Material(std::move(name)) {}

AreaLightMaterial::~AreaLightMaterial() = default;

void AreaLightMaterial::set_lumen(float value) {
  value_ = value;
  lumen_ = true;
}

void AreaLightMaterial::set_power(float value) {
  value_ = value;
  lumen_ = false;
}

void AreaLightMaterial::write_body(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  api->begin_shader(nullptr, "qel_mesh_light");
  api_set_color_ref(api, "color", color_);
  api_set_bool(api, "lumen", lumen_ ? 1 : 0);
  api_set_float(api, "power", value_);
  api->end_shader();
  ShaderBuffer* surface = api->current_shader();
  api->assign_shader(0, surface);
  api->flags(4096);
}

}  // namespace qel
