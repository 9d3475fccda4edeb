// The general material: a diffuse colour, a specular colour and roughness, and up to four texture
// files (diffuse, specular, bump, opacity) with their own uv scales. Its body chains the shader
// templates: plain diffuse, or plastic once any specular information was set; wrapped by a bump
// map when there is a bump texture; combined with an opacity shader when there is an opacity
// texture. The number that comes out of the chain is the surface.
#pragma once

#include "material.h"
#include "qeltypes.h"

#include <string>
#include <utility>

namespace qel {

class SmartMaterial : public Material {
 public:
  // Diffuse (0.75, 0.5, 0.5), specular (0, 0, 0), no textures, uv scales 1, bump height 0.1,
  // roughness 0, opacity mode 2.
  explicit SmartMaterial(std::string name);
  ~SmartMaterial() override;
  void write_body(qelSceneapi_oo& scene) override;

  // Colours: each component limited to [0, 1] (a NaN passes unchanged).
  void set_diffuse_color(float r, float g, float b);
  const qelColor& diffuse_color() const { return diffuse_color_; }
  // Selects the plastic surface, also for black.
  void set_specular_color(float r, float g, float b);
  const qelColor& specular_color() const { return specular_color_; }
  // Selects the plastic surface.
  void set_roughness(float roughness);
  // "blend_color" of the diffuse texture in the plain diffuse surface.
  void set_blend_color(bool on) { blend_color_ = on; }

  // Texture file paths, written as given; an empty path means no texture.
  void set_diffuse_texture(std::string path) { diffuse_texture_ = std::move(path); }
  void set_specular_texture(std::string path) { specular_texture_ = std::move(path); }
  void set_bump_texture(std::string path) { bump_texture_ = std::move(path); }
  void set_opacity_texture(std::string path) { opacity_texture_ = std::move(path); }

  void set_diffuse_uv_scale(float u, float v) { set_uv_scale(kDiffuse, u, v); }
  void set_specular_uv_scale(float u, float v) { set_uv_scale(kSpecular, u, v); }
  void set_bump_uv_scale(float u, float v) { set_uv_scale(kBump, u, v); }
  void set_opacity_uv_scale(float u, float v) { set_uv_scale(kOpacity, u, v); }

  void set_bump_height(float height) { bump_height_ = height; }
  void set_opacity_mode(int mode) { opacity_mode_ = mode; }

  // True while no specular colour, no roughness and no specular texture was set.
  bool is_simple_diffuse() const;

 private:
  // Index of a texture's u scale in uv_scales_; its v scale follows.
  enum UvSlot { kDiffuse = 0, kSpecular = 2, kBump = 4, kOpacity = 6 };
  void set_uv_scale(UvSlot slot, float u, float v);

  qelColor diffuse_color_{0.75f, 0.5f, 0.5f};
  qelColor specular_color_{0.0f, 0.0f, 0.0f};
  bool specular_set_ = false;
  bool roughness_set_ = false;
  bool blend_color_ = false;
  std::string diffuse_texture_;
  std::string specular_texture_;
  std::string bump_texture_;
  std::string opacity_texture_;
  float uv_scales_[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  float bump_height_ = 0.1f;
  float roughness_ = 0.0f;
  int opacity_mode_ = 2;
};

}  // namespace qel
