// Shader template: a numbered "texture2_rgb" shader that reads a texture file with a uv scale and
// falls back to a default colour.
#pragma once

#include "qeltypes.h"

#include <string>

namespace qel {
class qelSceneapi_oo;
}

// Writes "uv_projection" 4, "texture", "uv_scale_u", "uv_scale_v", "blend_color" and
// "default_color", and returns the shader's number. The path is written as given (an empty path
// too). A wrapper without an interface writes nothing and returns 0.
int write_texture_rgb_shader(qel::qelSceneapi_oo& scene, const std::string& texture, const qelColor& default_color,
                             bool blend_color, float u_scale, float v_scale);
