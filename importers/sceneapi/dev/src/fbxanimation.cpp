/*
 * Gathers matrix keys in two parallel lists and writes them as one animation block. Entry n of the
 * timestamps belongs to entry n of the matrices: add_key extends both at once, while separate
 * add_timestamp and add_matrix calls have to balance. Nothing reaches the scene before write.
 */
#include "fbxanimation.h"

#include <utility>

#include "qelsceneapi_oo.h"

namespace qel {

FBXAnimation::FBXAnimation(std::string name, float start_time, float duration, bool interpolate)
    : name_(std::move(name)), start_time_(start_time), duration_(duration), interpolate_(interpolate) {}

FBXAnimation::~FBXAnimation() = default;

void FBXAnimation::add_timestamp(int timestamp) { timestamps_.push_back(timestamp); }

void FBXAnimation::add_matrix(const qelMatrix& matrix) { matrices_.push_back(matrix); }

void FBXAnimation::add_key(int timestamp, const qelMatrix& matrix) {
  add_timestamp(timestamp);
  add_matrix(matrix);
}

void FBXAnimation::set_folder(std::string folder) { folder_ = std::move(folder); }

void FBXAnimation::set_legacy_type(bool legacy) { legacy_type_ = legacy; }

void FBXAnimation::define(qelSceneapi_oo&) {}

// Stays false even after define, which does nothing and records no state.
bool FBXAnimation::is_defined() const { return false; }

void FBXAnimation::write(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  // The flag changes the type name alone; the parameters below are the same for both types.
  const char* type = legacy_type_ ? "fbx_animation" : "fbx_animation_2";
  api->begin_animation(type, name_.c_str());
  scene.set_parameter("start_time", start_time_);
  scene.set_parameter("duration", duration_);
  if (timestamps_.size() != matrices_.size()) {
    // Reported, not abandoned: the lists are written as they are.
    scene.error("Number of timestamps(" + std::to_string(timestamps_.size()) + ") does not match number of matrices(" +
                std::to_string(matrices_.size()) + ")");
  }
  scene.set_array("timestamps", timestamps_);
  scene.set_array("matrices", matrices_);
  scene.set_parameter("interpolate", interpolate_);
  scene.set_parameter("folder", folder_);
  api->end_animation();
}

}  // namespace qel
