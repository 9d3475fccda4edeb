// Shader template: a numbered "qel_diffuse" surface, optionally fed by a texture.
#pragma once

#include "qeltypes.h"

#include <string>

namespace qel {
class qelSceneapi_oo;
}

// With a texture: a "texture2_rgb" shader first (write_texture_rgb_shader with the colour as its
// default), then "qel_diffuse" with "diffuse" linked to it and then "diffuse" = the colour.
// Without one (an empty path): only "qel_diffuse" with the colour. Returns the "qel_diffuse"
// number. A wrapper without an interface writes nothing and returns 0.
int write_diffuse_shader(qel::qelSceneapi_oo& scene, const qelColor& color, const std::string& texture,
                         bool blend_color, float u_scale, float v_scale);
