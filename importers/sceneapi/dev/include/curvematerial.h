// The material of hair and fur curves: a "qel_curve_randomize" shader varies hue and value of the
// curve colour (or of the vertex colours) and feeds a "qel_diffuse" surface. Three numbered
// shaders: "vertex_color" (always written), "qel_curve_randomize", "qel_diffuse".
#pragma once

#include "material.h"
#include "qeltypes.h"

#include <string>

namespace qel {

class CurveMaterial : public Material {
 public:
  // Colour (0.75, 0.5, 0.5), vertex colours off, value 0.1, hue 0.1.
  explicit CurveMaterial(std::string name);
  ~CurveMaterial() override;
  void write_body(qelSceneapi_oo& scene) override;

  // Stored unchanged (not limited).
  void set_color(float r, float g, float b) { color_ = qelColor(r, g, b); }
  const qelColor& color() const { return color_; }
  // On: "map" links to the "vertex_color" shader instead of carrying the colour.
  void set_vertex_color(bool on) { vertex_color_ = on; }
  void set_value(float value) { value_ = value; }
  void set_hue(float hue) { hue_ = hue; }

 private:
  qelColor color_{0.75f, 0.5f, 0.5f};
  bool vertex_color_ = false;
  float value_ = 0.1f;
  float hue_ = 0.1f;
};

}  // namespace qel
