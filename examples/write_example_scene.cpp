// Writes a small example scene through the scene wrapper with every kind of node: the import
// module, objects with inline and numbered shaders, arrays, a keyed animation, a camera, a triangle
// object with the general material, a curve set and a vertex-animated mesh, whose qelT file goes
// into "Animations" beside the scene file.
// Usage: write_example_scene <file.nyv | ->
#include <cstdio>
#include <exception>
#include <filesystem>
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

// A camera looking at the box from the front, with clipping distances.
void write_camera(qel::qelSceneapi_oo& scene) {
  qel::LightCamera camera("Camera001");
  camera.set_position(0.0f, 1.25f, 8.0f);
  camera.set_direction(0.0f, -0.125f, -1.0f);
  camera.set_up(0.0f, 1.0f, 0.0f);
  camera.set_fov(45.0f);
  camera.set_clipping(0.5f, 1000.0f);
  scene.add(camera);
}

// A textured quad with the general material: a diffuse texture, a specular colour and a bump map.
void write_panel(qel::qelSceneapi_oo& scene) {
  auto material = std::make_shared<qel::SmartMaterial>("panel_material");
  material->set_diffuse_color(0.5f, 0.25f, 0.125f);
  material->set_diffuse_texture("maps/wood.png");
  material->set_specular_color(0.25f, 0.25f, 0.25f);
  material->set_roughness(0.5f);
  material->set_bump_texture("maps/wood_bump.png");
  qel::TriangleObject panel("panel");
  const float corners[4][2] = {{-1, 0}, {1, 0}, {1, 2}, {-1, 2}};
  for (const auto& c : corners) {
    panel.add_vertex(c[0], c[1], -2.0f);
    panel.add_normal(0.0f, 0.0f, 1.0f);
    panel.add_uv(0.5f * (c[0] + 1.0f), 0.5f * c[1]);
  }
  panel.add_triangle(0, 1, 2);
  panel.add_triangle(0, 2, 3);
  panel.set_material(material);
  scene.add(panel);
}

// Two curves of a hair strand set, with per-point radii and a curve material.
void write_curves(qel::qelSceneapi_oo& scene) {
  qel::BezierCurves hair("hair");
  hair.set_order(4);
  for (int curve = 0; curve < 2; ++curve) {
    for (int point = 0; point < 4; ++point) {
      hair.add_point(0.25f * static_cast<float>(curve), 0.5f * static_cast<float>(point), 0.0f);
      hair.add_point_radius(0.125f / static_cast<float>(point + 1));
    }
    hair.add_curve(4);
  }
  auto material = std::make_shared<qel::CurveMaterial>("curve");
  material->set_color(0.5f, 0.25f, 0.125f);
  hair.set_material(material);
  scene.add(hair);
}

// A triangle that moves over four frames: equal triangles, so all frames go into one qelT file in
// "3ds max" below the given folder (empty: "Animations" below the renderer's resource folder).
// When the file cannot be written there, the node writes its frames into the scene instead.
void write_waving_triangle(qel::qelSceneapi_oo& scene, const std::string& folder) {
  const int frames = 4;
  qel::DeformableTriangleAnimation wave("wave", 0.0f, frames * 33 * 0.001f, folder, "3ds max");
  wave.set_material(std::make_shared<qel::Diffuse>("wave_material"));
  for (int frame = 0; frame < frames; ++frame) {
    auto mesh = std::make_shared<qel::TriangleObject>("temp");
    const float lift = 0.25f * static_cast<float>(frame);
    mesh->add_vertex(2.0f, 0.0f, 0.0f);
    mesh->add_vertex(3.0f, 0.0f, 0.0f);
    mesh->add_vertex(2.5f, 1.0f + lift, 0.0f);
    for (int i = 0; i < 3; ++i) mesh->add_normal(0.0f, 0.0f, 1.0f);
    mesh->add_triangle(0, 1, 2);
    wave.add_frame({mesh, frame});
    wave.add_timestamp(static_cast<float>(frame * 33));
  }
  wave.write_mesh_file();
  scene.add(wave);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.nyv | ->\n", argv[0]);
    return 2;
  }
  try {
    const std::string path = argv[1];
    std::string animations;
    if (path != "-") {
      animations = (std::filesystem::absolute(path).parent_path() / "Animations").string();
      std::filesystem::create_directories(animations);
    }
    auto sink = std::make_shared<qel::LightFileFactory>(path);
    {
      qel::qelSceneapi_oo scene(sink.get());
      qel::DefaultRTModule module;
      module.set_meter_scale(39.37008f);
      scene.add(module);
      scene.begin_group("object");
      scene.set_flags(0x8400);
      write_box(scene);
      write_floor(scene);
      write_camera(scene);
      write_panel(scene);
      write_curves(scene);
      write_waving_triangle(scene, animations);
      scene.end_group();
    }
    sink->close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_example_scene: %s\n", e.what());
    return 1;
  }
  return 0;
}
