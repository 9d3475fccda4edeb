// Keyed transform animation: one 4x4 matrix per time stamp, written as one "animation" block.
// Times are written as given; unequal key lists are reported as an "#error" line in the block.
#pragma once

#include <string>
#include <vector>

#include "animation.h"
#include "qeltypes.h"

namespace qel {

class FBXAnimation : public Animation {
 public:
  FBXAnimation(std::string name, float start_time, float duration, bool interpolate);

  void write(qelSceneapi_oo& scene) override;
  void define(qelSceneapi_oo& scene) override;
  bool is_defined() const override;
  ~FBXAnimation() override;

  void add_timestamp(int timestamp);
  void add_matrix(const qelMatrix& matrix);
  void add_key(int timestamp, const qelMatrix& matrix);
  void set_folder(std::string folder);
  // true: the block's type is "fbx_animation" instead of "fbx_animation_2".
  void set_legacy_type(bool legacy);

 private:
  std::string name_;
  std::string folder_;
  float start_time_;
  float duration_;
  std::vector<int> timestamps_;
  std::vector<qelMatrix> matrices_;
  bool interpolate_;
  bool legacy_type_ = false;
};

}  // namespace qel
