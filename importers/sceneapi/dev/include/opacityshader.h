// Shader template: a numbered "qel_composite" shader that combines a base surface with a
// "qel_advanced" shader whose opacity comes from an RGBA texture.
#pragma once

#include <string>

namespace qel {
class qelSceneapi_oo;
}

// "texture2_rgba" over the texture; with a conversion mode below 5, a "convert_rgba_to_float"
// shader with that mode (inverted range) and an "edgeshader_float_rgba" shader between it and the
// advanced shader; "qel_advanced" with "diffuse" linked to the texture (or edge) shader, "alpha" 1,
// "opacity_mode" and "use_diffuse_map_alpha" on; then "qel_composite" whose "shaders" array holds
// the advanced shader's number and then the base number, with "opacity_map" on. Returns the
// "qel_composite" number. A wrapper without an interface writes nothing and returns 0.
int write_opacity_shader(qel::qelSceneapi_oo& scene, int base_shader, const std::string& texture, float u_scale,
                         float v_scale, int opacity_mode, int conversion_mode);
