/*
 * Builds a chain of shaders that lays an opacity map over an existing base shader, and returns the
 * number of the composite at its end, or 0 without an interface. Each shader is finished before
 * the next one links to it by number, so the order of the blocks is the order of the data flow.
 */
#include "opacityshader.h"

#include "qelsceneapi_oo.h"

int write_opacity_shader(qel::qelSceneapi_oo& scene, int base_shader, const std::string& texture, float u_scale,
                         float v_scale, int opacity_mode, int conversion_mode) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return 0;
  auto map = static_cast<int>(scene.begin_shader("texture2_rgba"));
  scene.set_parameter("uv_projection", 4);
  scene.set_parameter("texture", texture);
  scene.set_parameter("uv_scale_u", u_scale);
  scene.set_parameter("uv_scale_v", v_scale);
  api->end_shader();
  // Modes of 5 and above skip the conversion, and the texture then feeds the final shader
  // directly.
  if (conversion_mode < 5) {
    const auto convert = static_cast<int>(scene.begin_shader("convert_rgba_to_float"));
    api->link_parameter("input", map);
    scene.set_parameter("mode", conversion_mode);
    // The range is inverted: 0 to 1 becomes 1 to 0.
    scene.set_parameter("input_from", 0.0f);
    scene.set_parameter("input_to", 1.0f);
    scene.set_parameter("output_from", 1.0f);
    scene.set_parameter("output_to", 0.0f);
    scene.end_shader();
    const auto edge = static_cast<int>(scene.begin_shader("edgeshader_float_rgba"));
    api->link_parameter("input", convert);
    scene.end_shader();
    // The edge shader takes the texture's place, so the diffuse link below serves both paths.
    map = edge;
  }
  const auto advanced = static_cast<int>(scene.begin_shader("qel_advanced"));
  api->link_parameter("diffuse", map);
  scene.set_parameter("alpha", 1.0f);
  scene.set_parameter("opacity_mode", opacity_mode);
  scene.set_parameter("use_diffuse_map_alpha", true);
  api->end_shader();
  const auto number = static_cast<int>(scene.begin_shader("qel_composite"));
  api->begin_array("shaders");
  api->array_element(PT_INT, &advanced);
  api->array_element(PT_INT, &base_shader);
  api->end_array();
  scene.set_parameter("opacity_map", true);
  scene.end_shader();
  return number;
}
