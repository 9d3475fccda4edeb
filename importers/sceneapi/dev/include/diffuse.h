// A one-colour material, or the mesh's vertex colours: an inline "qel_diffuse" surface. The
// default material of every triangle object and the material of plain curves.
#pragma once

#include "material.h"
#include "qeltypes.h"

#include <string>

namespace qel {

class Diffuse : public Material {
 public:
  // Colour (0.75, 0.5, 0.5), vertex colours off.
  explicit Diffuse(std::string name);
  ~Diffuse() override;
  // Without vertex colours: "qel_diffuse" with "diffuse" = the colour. With them: "diffuse" is
  // given twice, the colour and then an inline "vertex_color" shader.
  void write_body(qelSceneapi_oo& scene) override;

  // Each component limited to [0, 1] (a NaN passes unchanged).
  void set_color(float r, float g, float b);
  const qelColor& color() const { return color_; }
  void set_vertex_color(bool on) { vertex_color_ = on; }

 private:
  qelColor color_{0.75f, 0.5f, 0.5f};
  bool vertex_color_ = false;
};

}  // namespace qel
