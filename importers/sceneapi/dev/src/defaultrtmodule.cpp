/*
 * Supplies the parameters for loading the qelrtopt.so module, copying the import settings held in
 * the members into the load block. LightModule::write opens that block before it calls write_body
 * and closes it afterwards.
 */
#include "defaultrtmodule.h"

#include "qelsceneapi_oo.h"

namespace qel {

DefaultRTModule::DefaultRTModule() : LightModule("qelrtopt.so") {}

DefaultRTModule::~DefaultRTModule() = default;

void DefaultRTModule::write_body(qelSceneapi_oo& scene) {
  scene.set_parameter("import_mode", import_mode_);
  scene.set_parameter("import_merge_groups", import_merge_groups_);
  scene.set_parameter("import_merge_objects", import_merge_objects_);
  scene.set_parameter("import_up_vector", import_up_vector_);
  scene.set_parameter("meter_scale", meter_scale_);
  scene.set_parameter("import_keep_original", import_keep_original_);
  scene.set_parameter("import_center_geometry", import_center_geometry_);
  scene.set_parameter("import_snap_to_ground", import_snap_to_ground_);
  scene.set_parameter("import_adjust_camera", import_adjust_camera_);
  scene.set_parameter("import_adjust_environment", import_adjust_environment_);
  // An empty camera name is left out altogether, so the scene holds no import_use_camera entry
  // instead of a blank one.
  if (!import_use_camera_.empty()) scene.set_parameter("import_use_camera", import_use_camera_);
  scene.set_parameter("ext", ext_);
}

}  // namespace qel
