/*
 * Wraps an existing shader in a bump map and returns the wrapper's number, so that shaders can be
 * chained. The texture shader is written and closed first because the wrapper refers to it by
 * number; base_shader must likewise be a number already obtained.
 */
#include "bumpshader.h"

#include "api_set.h"
#include "qelsceneapi_oo.h"

#include <cstdint>

int write_bump_shader(qel::qelSceneapi_oo& scene, int base_shader, const std::string& texture, float bump_height,
                      float u_scale, float v_scale) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return 0;
  const std::uint32_t map = scene.begin_shader("texture2_rgb");
  scene.set_parameter("texture", texture);
  scene.set_parameter("uv_projection", 4);
  scene.set_parameter("bump_height", bump_height);
  scene.set_parameter("uv_scale_u", u_scale);
  scene.set_parameter("uv_scale_v", v_scale);
  scene.set_parameter("bump_mode", 0);
  scene.end_shader();
  const auto number = static_cast<int>(scene.begin_shader("qel_bumpmap"));
  api_set_uint(api, "bumpmap", map);
  api_set_uint(api, "shader", static_cast<std::uint32_t>(base_shader));
  scene.end_shader();
  return number;
}
