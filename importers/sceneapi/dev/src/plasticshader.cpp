/*
 * Writes a plastic shader, with texture shaders for diffuse and specular where a texture name is
 * given, and returns its number. The texture shaders must be complete first, because the plastic
 * shader links to them by number.
 */
#include "plasticshader.h"

#include "api_set.h"
#include "qelsceneapi_oo.h"
#include "texturergbshader.h"

int write_plastic_shader(qel::qelSceneapi_oo& scene, const qelColor& diffuse_color, const qelColor& specular_color,
                         const std::string& diffuse_texture, const std::string& specular_texture, float roughness,
                         float diffuse_u, float diffuse_v, float specular_u, float specular_v) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return 0;
  int diffuse_map = 0;
  int specular_map = 0;
  if (!diffuse_texture.empty()) {
    diffuse_map = write_texture_rgb_shader(scene, diffuse_texture, diffuse_color, false, diffuse_u, diffuse_v);
  }
  if (!specular_texture.empty()) {
    specular_map = write_texture_rgb_shader(scene, specular_texture, specular_color, false, specular_u, specular_v);
  }
  const auto number = static_cast<int>(scene.begin_shader("qel_plastic_simple"));
  // Tests the name and not the number, so a link is written exactly when a texture shader was
  // asked for.
  if (!diffuse_texture.empty()) api->link_parameter("diffuse", diffuse_map);
  if (!specular_texture.empty()) api->link_parameter("specular", specular_map);
  api_set_color_ref(api, "diffuse", diffuse_color);
  api_set_color_ref(api, "specular", specular_color);
  scene.set_parameter("roughness", roughness);
  scene.end_shader();
  return number;
}
