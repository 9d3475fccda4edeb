// The emissive surface of an area light: an inline "qel_mesh_light" shader with colour, power and
// whether the power is in lumen.
#pragma once

#include "material.h"
#include "qeltypes.h"

#include <string>

namespace qel {

class AreaLightMaterial : public Material {
 public:
  // Colour (1, 1, 1), power 100, not in lumen.
  explicit AreaLightMaterial(std::string name);
  ~AreaLightMaterial() override;
  void write_body(qelSceneapi_oo& scene) override;

  // Stored unchanged: a light colour may exceed 1.
  void set_color(float r, float g, float b) { color_ = qelColor(r, g, b); }
  const qelColor& color() const { return color_; }
  // The power in lumen.
  void set_lumen(float value);
  // The power, not in lumen.
  void set_power(float value);
  float value() const { return value_; }
  bool lumen() const { return lumen_; }

 private:
  qelColor color_{1.0f, 1.0f, 1.0f};
  float value_ = 100.0f;
  bool lumen_ = false;
};

}  // namespace qel
