#include "diffuse.h"

#include "api_set.h"
#include "qelsceneapi_oo.h"

#include <utility>

namespace qel {

Diffuse::Diffuse(std::string name) : Material(std::move(name)) {}

Diffuse::~Diffuse() = default;

void Diffuse::set_color(float r, float g, float b) { color_ = qelColor(clamp_unit(r), clamp_unit(g), clamp_unit(b)); }

void Diffuse::write_body(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  if (!vertex_color_) {
    api->begin_shader(nullptr, "qel_diffuse");
    api_set_color_ref(api, "diffuse", color_);
    ShaderBuffer* surface = api->current_shader();
    api->end_shader();
    api->assign_shader(0, surface);
    api->flags(4096);
    return;
  }
  // Nested inline shaders: the vertex-colour shader is captured inside the diffuse one, and
  // pop_shader makes the diffuse shader current again for the parameters that follow.
  api->push_shader();
  api->begin_shader(nullptr, "qel_diffuse");
  api->push_shader();
  api->begin_shader(nullptr, "vertex_color");
  api_set_color(api, "default_color", 0.8f, 0.8f, 0.8f);
  api->end_shader();
  ShaderBuffer* vertex_colors = api->current_shader();
  api->pop_shader();
  api_set_color_ref(api, "diffuse", color_);
  api->inline_parameter("diffuse", vertex_colors);
  api->end_shader();
  ShaderBuffer* surface = api->current_shader();
  api->assign_shader(0, surface);
  api->flags(4096);
}

}  // namespace qel
