#include "lightviewset.h"

#include "api_set.h"
#include "qelsceneapi_oo.h"

#include <utility>

namespace qel {

LightViewset::LightViewset(std::string name, std::string image_path, std::uint32_t radius)
    : LightCamera(std::move(name)), image_path_(std::move(image_path)), radius_(radius) {}

LightViewset::~LightViewset() = default;

ShaderBuffer* LightViewset::write_environment(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return nullptr;
  api->begin_shader(nullptr, "qel_envmap");
  api_set_string(api, "texture", image_path_.c_str());
  api_set_float(api, "ground_size", 50.0f);
  api_set_bool(api, "direct_visibility", 1);
  api_set_color(api, "faded_color", 0.1f, 0.1f, 0.1f);
  api_set_int(api, "background_mode", 1);
  // An integer here, where the plain camera's environment writes a float radius.
  api_set_int(api, "radius", static_cast<std::int32_t>(radius_));
  ShaderBuffer* environment = api->current_shader();
  api->end_shader();
  // The shader is closed, so this lands in the camera block itself, before "reflection map".
  api_set_int(api, "flags", 16);
  return environment;
}

}  // namespace qel
