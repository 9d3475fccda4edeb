/*
 * Wraps a module's parameters in a load block: write opens it under module_name_, has write_body
 * fill it and closes it. Nothing is defined ahead of use.
 */
#include "lightmodule.h"

#include <utility>

#include "qelsceneapi_oo.h"

namespace qel {

LightModule::LightModule(std::string module_name) : module_name_(std::move(module_name)) {}

LightModule::~LightModule() = default;

void LightModule::define(qelSceneapi_oo&) {}

bool LightModule::is_defined() const { return false; }

void LightModule::write(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  api->begin_load(module_name_.c_str());
  write_body(scene);
  api->end_load();
}

}  // namespace qel
