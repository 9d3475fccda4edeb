// Shader template: a numbered "qel_bumpmap" shader that wraps a base surface with a bump texture.
#pragma once

#include <string>

namespace qel {
class qelSceneapi_oo;
}

// A "texture2_rgb" shader for the bump texture ("texture", "uv_projection" 4, "bump_height", the
// uv scales, "bump_mode" 0), then "qel_bumpmap" whose "bumpmap" and "shader" are the numbers of
// that texture shader and of the base surface, given as unsigned values (not links). Returns the
// "qel_bumpmap" number. A wrapper without an interface writes nothing and returns 0.
int write_bump_shader(qel::qelSceneapi_oo& scene, int base_shader, const std::string& texture, float bump_height,
                      float u_scale, float v_scale);
