/*
 * Collects curve data in flat arrays through the add_ calls and later writes it as one object that
 * holds a "qel_curves" geometry and, if set, a material. The lists grow independently and are
 * written as they stand.
 */
#include "beziercurves.h"

#include "material.h"
#include "qelsceneapi_oo.h"

#include <memory>
#include <utility>

namespace qel {

BezierCurves::BezierCurves(std::string name) : LightGeometry(std::move(name)) {}

BezierCurves::~BezierCurves() = default;

void BezierCurves::define(qelSceneapi_oo&) {}

void BezierCurves::add_point(float x, float y, float z) { points_.insert(points_.end(), {x, y, z}); }

void BezierCurves::add_point_radius(float radius) { point_radii_.push_back(radius); }

void BezierCurves::add_curve(int count) { curve_sizes_.push_back(count); }

void BezierCurves::add_point_color(float r, float g, float b) { point_colors_.insert(point_colors_.end(), {r, g, b}); }

// Counts stored elements at 4 bytes each, not reserved capacity: two points and one curve size
// make 7 elements, so 28 bytes.
std::uint64_t BezierCurves::memory_size() const {
  const std::uint64_t elements = points_.size() + point_radii_.size() + curve_sizes_.size() + point_colors_.size();
  return 4 * elements;
}

void BezierCurves::write(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  const bool has_colors = !point_colors_.empty();
  api->begin_object(name().c_str(), true);
  api->begin_geometry("qel_curves");
  scene.set_parameter("radius", radius_);
  // An order of zero or below is left out of the scene altogether.
  if (order_ > 0) scene.set_parameter("order", order_);
  scene.set_parameter("fitToCubic", fit_to_cubic_);
  scene.set_vec3_array("p", points_);
  scene.set_array("nvertices", curve_sizes_);
  if (!point_radii_.empty()) scene.set_array("pr", point_radii_);
  if (has_colors) scene.set_vec3_array("pcol", point_colors_);
  api->end_geometry();
  // Written after the geometry closes but before the object does, so the material lands inside the
  // object block.
  if (const std::shared_ptr<Material> own = material()) own->write(scene);
  api->end_object();
}

}  // namespace qel
