// Shader template: a numbered "qel_plastic_simple" surface with diffuse and specular colours,
// each optionally fed by a texture, and a roughness.
#pragma once

#include "qeltypes.h"

#include <string>

namespace qel {
class qelSceneapi_oo;
}

// A "texture2_rgb" shader for each non-empty texture path (diffuse first, both with
// "blend_color" off and their colour as default), then "qel_plastic_simple" with the links,
// "diffuse", "specular" and "roughness". Returns the "qel_plastic_simple" number. A wrapper
// without an interface writes nothing and returns 0.
int write_plastic_shader(qel::qelSceneapi_oo& scene, const qelColor& diffuse_color, const qelColor& specular_color,
                         const std::string& diffuse_texture, const std::string& specular_texture, float roughness,
                         float diffuse_u, float diffuse_v, float specular_u, float specular_v);
