// The renderer's import options, loaded through the module "qelrtopt.so".
#pragma once

#include <string>
#include <utility>

#include "lightmodule.h"

namespace qel {

// Keeps a set of import options, each with a default, until write_body hands them to the scene.
// The setters only store their value, so they take effect only if called before write_body;
// options left alone are written with the defaults below, apart from the camera.
class DefaultRTModule : public LightModule {
 public:
  DefaultRTModule();
  ~DefaultRTModule() override;
  // The twelve options in their fixed order; "import_use_camera" only when not empty, "ext" last.
  void write_body(qelSceneapi_oo& scene) override;

  void set_import_mode(bool value) { import_mode_ = value; }
  void set_import_merge_groups(bool value) { import_merge_groups_ = value; }
  void set_import_merge_objects(bool value) { import_merge_objects_ = value; }
  // Stored as given, with no check of the range.
  void set_import_up_vector(int value) { import_up_vector_ = value; }
  void set_meter_scale(float value) { meter_scale_ = value; }
  void set_import_keep_original(bool value) { import_keep_original_ = value; }
  void set_import_center_geometry(bool value) { import_center_geometry_ = value; }
  void set_import_snap_to_ground(bool value) { import_snap_to_ground_ = value; }
  void set_import_adjust_camera(bool value) { import_adjust_camera_ = value; }
  void set_import_adjust_environment(bool value) { import_adjust_environment_ = value; }
  // Takes the text by value and moves it into the member, so the caller's string need not outlive
  // the call. Setting an empty text again leaves the option out.
  void set_import_use_camera(std::string value) { import_use_camera_ = std::move(value); }
  void set_ext(bool value) { ext_ = value; }

 private:
  bool import_mode_ = true;
  bool import_merge_groups_ = true;
  bool import_merge_objects_ = true;
  int import_up_vector_ = 0;
  float meter_scale_ = 1.0f;
  bool import_keep_original_ = false;
  bool import_center_geometry_ = true;
  bool import_snap_to_ground_ = false;
  bool import_adjust_camera_ = true;
  bool import_adjust_environment_ = true;
  std::string import_use_camera_;
  bool ext_ = true;
};

}  // namespace qel
