#include "smartmaterial.h"

#include "bumpshader.h"
#include "diffuseshader.h"
#include "opacityshader.h"
#include "plasticshader.h"
#include "qelsceneapi_oo.h"

#include <utility>

namespace qel {

namespace {

// Conversion mode 5 leaves the RGBA-to-float and edge shaders out of the opacity chain.
constexpr int kNoOpacityConversion = 5;

}  // namespace

SmartMaterial::SmartMaterial(std::string name) : Material(std::move(name)) {}

SmartMaterial::~SmartMaterial() = default;

void SmartMaterial::set_diffuse_color(float r, float g, float b) {
  diffuse_color_ = qelColor(clamp_unit(r), clamp_unit(g), clamp_unit(b));
}

void SmartMaterial::set_specular_color(float r, float g, float b) {
  specular_color_ = qelColor(clamp_unit(r), clamp_unit(g), clamp_unit(b));
  // Recorded separately from the value, because merely setting a colour, even the default one,
  // switches the base to plastic.
  specular_set_ = true;
}

void SmartMaterial::set_roughness(float roughness) {
  roughness_ = roughness;
  roughness_set_ = true;
}

// Each slot owns two neighbouring entries, u and then v, so the UvSlot values must lie at least
// two apart.
void SmartMaterial::set_uv_scale(UvSlot slot, float u, float v) {
  uv_scales_[slot] = u;
  uv_scales_[slot + 1] = v;
}

bool SmartMaterial::is_simple_diffuse() const { return !specular_set_ && !roughness_set_ && specular_texture_.empty(); }

void SmartMaterial::write_body(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  int surface = 0;
  if (is_simple_diffuse()) {
    // Only this branch passes blend_color_ on; the plastic shader is not given it.
    surface = write_diffuse_shader(scene, diffuse_color_, diffuse_texture_, blend_color_, uv_scales_[kDiffuse],
                                   uv_scales_[kDiffuse + 1]);
  } else {
    surface = write_plastic_shader(scene, diffuse_color_, specular_color_, diffuse_texture_, specular_texture_,
                                   roughness_, uv_scales_[kDiffuse], uv_scales_[kDiffuse + 1], uv_scales_[kSpecular],
                                   uv_scales_[kSpecular + 1]);
  }
  if (!bump_texture_.empty()) {
    surface = write_bump_shader(scene, surface, bump_texture_, bump_height_, uv_scales_[kBump], uv_scales_[kBump + 1]);
  }
  // Applied last, so that opacity covers the bumped surface and not just the base.
  if (!opacity_texture_.empty()) {
    surface = write_opacity_shader(scene, surface, opacity_texture_, uv_scales_[kOpacity], uv_scales_[kOpacity + 1],
                                   opacity_mode_, kNoOpacityConversion);
  }
  api->assign_shader_id(0, surface);
  api->flags(4096);
}

}  // namespace qel
