/*
 * Writes a qel_diffuse shader, optionally fed by a texture shader, and returns its number so that
 * the caller can link or assign it; without an api the result is 0.
 */
#include "diffuseshader.h"

#include "api_set.h"
#include "qelsceneapi_oo.h"
#include "texturergbshader.h"

int write_diffuse_shader(qel::qelSceneapi_oo& scene, const qelColor& color, const std::string& texture,
                         bool blend_color, float u_scale, float v_scale) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return 0;
  const bool textured = !texture.empty();
  int map = 0;
  // The texture shader goes first because the link below needs its number.
  if (textured) map = write_texture_rgb_shader(scene, texture, color, blend_color, u_scale, v_scale);
  const auto number = static_cast<int>(scene.begin_shader("qel_diffuse"));
  if (textured) api->link_parameter("diffuse", map);
  // Also written after the link: the colour stays the shader's own value.
  api_set_color_ref(api, "diffuse", color);
  scene.end_shader();
  return number;
}
