// A set of curves with a thickness (hair, fur, spline shapes): one object whose "qel_curves"
// geometry holds the control points of all curves, the number of points of each curve, one
// radius for the set or one per point, optional colours per point and the curve order.
//
// Nothing is checked: the arrays are written as filled, their counts never compared. There is no
// material until one is set, and no definition form. A wrapper without an interface writes nothing.
#pragma once

#include "lightgeometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

class BezierCurves : public LightGeometry {
 public:
  // Order -1 (not written), radius 1, fitToCubic off, no material.
  explicit BezierCurves(std::string name);
  ~BezierCurves() override;

  // "radius", "order" (only when above 0), "fitToCubic", "p", "nvertices", "pr" and "pcol" (each
  // only when present), then the material if there is one.
  void write(qelSceneapi_oo& scene) override;
  // Curves have no definition form: does nothing.
  void define(qelSceneapi_oo& scene) override;
  // 4 bytes per element of the four arrays.
  std::uint64_t memory_size() const override;

  void set_order(int order) { order_ = order; }
  void set_fit_to_cubic() { fit_to_cubic_ = true; }
  void clear_fit_to_cubic() { fit_to_cubic_ = false; }
  void set_radius(float radius) { radius_ = radius; }
  void add_point(float x, float y, float z);
  void add_point_radius(float radius);
  // The number of control points of the next curve.
  void add_curve(int count);
  void add_point_color(float r, float g, float b);
  std::size_t curve_count() const { return curve_sizes_.size(); }

 private:
  int order_ = -1;
  float radius_ = 1.0f;
  bool fit_to_cubic_ = false;
  std::vector<float> points_;
  std::vector<float> point_radii_;
  std::vector<int> curve_sizes_;
  std::vector<float> point_colors_;
};

}  // namespace qel
