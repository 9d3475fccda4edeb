// Writes a small example scene through the scene wrapper: the import module, a group with two
// objects (one with an inline shader, one with a numbered shader), arrays and a keyed animation.
// Usage: write_example_scene <file.nyv | ->
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "sceneapi.h"

namespace {

void write_box(qel::qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  api->begin_object("box", true);
  scene.set_parameter("visible", true);
  qelMatrix place;
  place.rotate_degrees(0, 45, 0);
  place(3, 1) = 0.5;
  scene.set_transform(place, true);

  api->begin_geometry("mesh");
  const std::vector<float> vertices = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
  const std::vector<int> triangles = {0, 1, 2, 0, 2, 3};
  scene.set_array("vertices", vertices);
  scene.set_array("triangles", triangles);
  api->end_geometry();

  // An inline diffuse shader, embedded where it is assigned.
  api->begin_shader(nullptr, "qel_diffuse");
  scene.set_parameter("diffuse", qelColor(0.8f, 0.25f, 0.25f));
  ShaderBuffer* shader = api->current_shader();
  api->end_shader();
  api->begin_material("box_material", true);
  api->assign_shader(0, shader);
  api->end_material();

  qel::FBXAnimation spin("box 3ds_animation", 0.0f, 1.0f, true);
  for (int frame = 0; frame <= 3; ++frame) {
    qelMatrix key;
    key.rotate_degrees(0, 30.0 * frame, 0);
    spin.add_key(frame * 33, key);
  }
  scene.add(spin);
  api->end_object();
}

void write_floor(qel::qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  // A numbered shader, referenced by its number from the material.
  const std::uint32_t shader = scene.begin_shader("qel_plastic_simple");
  scene.set_parameter("diffuse", qelColor(0.5f, 0.5f, 0.5f));
  scene.set_parameter("roughness", 0.25f);
  scene.end_shader();

  api->begin_object("floor", true);
  scene.new_id();
  api->begin_geometry("mesh");
  scene.set_array("vertices", std::vector<float>{-4, 0, -4, 4, 0, -4, 4, 0, 4, -4, 0, 4});
  scene.set_array("triangles", std::vector<int>{0, 2, 1, 0, 3, 2});
  scene.set_vec3_array("colors", std::vector<float>{1, 1, 1, 0.5f, 0.5f, 0.5f, 1, 1, 1, 0.5f, 0.5f, 0.5f});
  api->end_geometry();
  api->begin_material("floor_material", true);
  api->assign_shader_id(0, static_cast<int>(shader));
  api->end_material();
  api->end_object();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.nyv | ->\n", argv[0]);
    return 2;
  }
  try {
    auto sink = std::make_shared<qel::LightFileFactory>(argv[1]);
    {
      qel::qelSceneapi_oo scene(sink.get());
      qel::DefaultRTModule module;
      module.set_meter_scale(39.37008f);
      scene.add(module);
      scene.begin_group("object");
      scene.set_flags(0x8400);
      write_box(scene);
      write_floor(scene);
      scene.end_group();
    }
    sink->close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_example_scene: %s\n", e.what());
    return 1;
  }
  return 0;
}
