/*
 * Writes a curve material as a chain of three shaders, in which a qel_diffuse surface takes its
 * colour from qel_curve_randomize. Each shader is closed before the next one opens, and the number
 * begin_shader returned for it is what later links and the final assignment use.
 */
#include "curvematerial.h"

#include "qelsceneapi_oo.h"

#include <utility>

namespace qel {

CurveMaterial::CurveMaterial(std::string name) : Material(std::move(name)) {}

CurveMaterial::~CurveMaterial() = default;

void CurveMaterial::write_body(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  // Written even when color_ is used; its number then stays unlinked.
  const auto vertex_colors = static_cast<int>(scene.begin_shader("vertex_color"));
  scene.end_shader();
  const auto randomize = static_cast<int>(scene.begin_shader("qel_curve_randomize"));
  if (vertex_color_) {
    api->link_parameter("map", vertex_colors);
  } else {
    scene.set_parameter("map", color_);
  }
  scene.set_parameter("hue", hue_);
  scene.set_parameter("value", value_);
  scene.end_shader();
  const auto surface = static_cast<int>(scene.begin_shader("qel_diffuse"));
  api->link_parameter("diffuse", randomize);
  scene.end_shader();
  api->assign_shader_id(0, surface);
  api->flags(4096);
}

}  // namespace qel
