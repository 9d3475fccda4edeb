// The scene node of a camera: projection, field of view, eye, orientation, optional clipping,
// an environment shader written as the camera's reflection map, and either child nodes (its
// animation) or a fixed transform.
//
// No value is checked: everything is written as set. Clipping distances are written only when
// both are above 0 and far is above near (so NaN, 0 and equal distances leave them out). A wrapper
// without an interface writes nothing.
#pragma once

#include "lightnode.h"
#include "qelscene_api.h"
#include "qeltypes.h"

#include <memory>
#include <string>
#include <vector>

namespace qel {

class LightCamera : public LightNode {
 public:
  explicit LightCamera(std::string name);

  // One camera block: projection, field of view or window, reflection map, position, direction,
  // look_at (when set), up, clipping, then the children, or the transform when there are none.
  void write(qelSceneapi_oo& scene) override;
  // Cameras have no definition form: does nothing.
  void define(qelSceneapi_oo& scene) override;
  bool is_defined() const override;
  ~LightCamera() override;
  // Writes the environment as an inline "qel_envmap" shader and returns its handle, which becomes
  // the value of "reflection map". Without an interface: writes nothing and returns null.
  virtual ShaderBuffer* write_environment(qelSceneapi_oo& scene);

  void set_position(float x, float y, float z);
  void set_direction(float x, float y, float z);
  void set_up(float x, float y, float z);
  // Also makes write emit "look_at".
  void set_look_at(float x, float y, float z);
  // Degrees; selects "fov".
  void set_fov(float degrees);
  // Selects "fov4" (four floats) instead of "fov".
  void set_fov4(float a, float b, float c, float d);
  // The orthographic window, written with projection 1.
  void set_window(float a, float b, float c, float d);
  void set_clipping(float near_distance, float far_distance);
  // A fixed transform, written only while the camera has no children.
  void set_transform(const qelMatrix& matrix);
  bool has_transform() const { return has_transform_; }
  // 1 is orthographic; any other value perspective.
  void set_projection(int projection);
  // A null child is not added.
  void add_child(std::shared_ptr<LightNode> child);
  // Replaces all children by this one (a null child leaves none).
  void set_child(std::shared_ptr<LightNode> child);

  const std::string& name() const { return name_; }
  const qelVector& position() const { return position_; }
  const qelVector& direction() const { return direction_; }
  const qelVector& look_at() const { return look_at_; }
  const qelVector& up() const { return up_; }
  float fov() const { return fov_; }
  float near_distance() const { return near_; }
  float far_distance() const { return far_; }
  int projection() const { return projection_; }

 private:
  std::string name_;
  qelVector position_{0.0, 0.0, 0.0};
  qelVector direction_{0.0, 0.0, -1.0};
  qelVector look_at_{0.0, 0.0, -1.0};
  qelVector up_{0.0, 1.0, 0.0};
  float fov_ = 60.0f;
  float fov4_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float window_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float near_ = -1.0f;
  float far_ = -1.0f;
  std::vector<std::shared_ptr<LightNode>> children_;
  bool has_transform_ = false;
  bool has_look_at_ = false;
  qelMatrix transform_;
  int projection_ = 0;
  // 0 writes "fov", 1 writes "fov4".
  int fov_kind_ = 0;
};

}  // namespace qel
