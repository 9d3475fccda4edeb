/*
 * Writes one "texture2_rgb" shader with its texture, uv scales and fallback colour, and returns
 * its id for use by other shaders, or 0 when the scene has no api.
 */
#include "texturergbshader.h"

#include "api_set.h"
#include "qelsceneapi_oo.h"

int write_texture_rgb_shader(qel::qelSceneapi_oo& scene, const std::string& texture, const qelColor& default_color,
                             bool blend_color, float u_scale, float v_scale) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return 0;
  const auto number = static_cast<int>(scene.begin_shader("texture2_rgb"));
  scene.set_parameter("uv_projection", 4);
  scene.set_parameter("texture", texture);
  scene.set_parameter("uv_scale_u", u_scale);
  scene.set_parameter("uv_scale_v", v_scale);
  scene.set_parameter("blend_color", blend_color);
  // Goes straight to the api, so it must stand before end_shader.
  api_set_color_ref(api, "default_color", default_color);
  scene.end_shader();
  return number;
}
