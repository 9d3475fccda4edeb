// The general material: which shader chain it writes, with its numbers, links and values.
#include "smartmaterial.h"

#include "node_scene.h"
#include "opacityshader.h"
#include "triangleobject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

// The material block of a triangle object that carries the material, read back from the file.
scenetext::Document write_material(const std::shared_ptr<qel::SmartMaterial>& material, int writes = 1) {
  // One triangle is needed: a mesh without triangles writes an error instead of its object, and
  // the material block would be missing with it.
  qel::TriangleObject mesh("Tri");
  mesh.add_vertex(0, 0, 0);
  mesh.add_vertex(1, 0, 0);
  mesh.add_vertex(0, 1, 0);
  mesh.add_triangle(0, 1, 2);
  mesh.set_material(material);
  // All writes go to the same scene, so shader numbers run on from one write to the next.
  return nodetest::read_scene([&](qel::qelSceneapi_oo& scene) {
    for (int i = 0; i < writes; ++i) scene.add(mesh);
  });
}

std::vector<std::string> shader_types(const scenetext::Node& material) {
  std::vector<std::string> types;
  for (const scenetext::Node* shader : material.children_of(Kind::Shader)) types.push_back(shader->type);
  return types;
}

// Keeps file order and repeated names, since a shader may write a link and a colour under one
// name.
std::vector<std::string> names_of(const scenetext::Node& shader) {
  std::vector<std::string> names;
  for (const auto& p : shader.parameters) names.push_back(p.name.text);
  return names;
}

TEST(SmartMaterial, ChainFollowsWhatWasSet) {
  struct Case {
    const char* name;
    std::function<void(qel::SmartMaterial&)> setup;
    std::vector<std::string> shaders;
  };
  const Case cases[] = {
      {"fresh", [](qel::SmartMaterial&) {}, {"qel_diffuse"}},
      {"diffuse texture",
       [](qel::SmartMaterial& m) { m.set_diffuse_texture("d.png"); },
       {"texture2_rgb", "qel_diffuse"}},
      {"black specular colour", [](qel::SmartMaterial& m) { m.set_specular_color(0, 0, 0); }, {"qel_plastic_simple"}},
      {"roughness", [](qel::SmartMaterial& m) { m.set_roughness(0.5f); }, {"qel_plastic_simple"}},
      {"specular texture",
       [](qel::SmartMaterial& m) { m.set_specular_texture("s.png"); },
       {"texture2_rgb", "qel_plastic_simple"}},
      {"both textures on plastic",
       [](qel::SmartMaterial& m) {
         m.set_diffuse_texture("d.png");
         m.set_specular_texture("s.png");
       },
       {"texture2_rgb", "texture2_rgb", "qel_plastic_simple"}},
      {"bump only",
       [](qel::SmartMaterial& m) { m.set_bump_texture("b.png"); },
       {"qel_diffuse", "texture2_rgb", "qel_bumpmap"}},
      {"diffuse, bump and opacity",
       [](qel::SmartMaterial& m) {
         m.set_diffuse_texture("d.png");
         m.set_bump_texture("b.png");
         m.set_opacity_texture("o.png");
       },
       {"texture2_rgb", "qel_diffuse", "texture2_rgb", "qel_bumpmap", "texture2_rgba", "qel_advanced",
        "qel_composite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto material = std::make_shared<qel::SmartMaterial>("smart");
    c.setup(*material);
    const auto doc = write_material(material);
    const scenetext::Node& block = doc.get(Kind::Material, "smart");
    EXPECT_EQ(shader_types(block), c.shaders);
    // The top of the chain is the surface, numbered last; flags follow it.
    const auto shaders = block.children_of(Kind::Shader);
    ASSERT_FALSE(shaders.empty());
    const scenetext::Node* surface = block.find_child(Kind::AssignShader);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->integer(), static_cast<std::int64_t>(c.shaders.size()));
    EXPECT_EQ(shaders.back()->integer(), static_cast<std::int64_t>(c.shaders.size()));
    EXPECT_EQ(block.find_child(Kind::Flags)->integer(), 4096);
    EXPECT_LT(surface->offset, block.find_child(Kind::Flags)->offset);
  }
}

TEST(SmartMaterial, FullChainNumbersAndLinks) {
  auto material = std::make_shared<qel::SmartMaterial>("smart");
  // The fractions used here are sums of powers of two, which float and double both hold exactly.
  // That lets the values read back be compared with plain equality.
  material->set_diffuse_color(0.5f, 0.25f, 1.0f);
  material->set_blend_color(true);
  material->set_diffuse_texture("d.png");
  material->set_diffuse_uv_scale(0.5f, 0.25f);
  material->set_bump_texture("b.png");
  material->set_bump_height(1.25f);
  material->set_bump_uv_scale(2.0f, 4.0f);
  material->set_opacity_texture("o.png");
  material->set_opacity_uv_scale(0.125f, 8.0f);
  material->set_opacity_mode(3);
  // Written twice: every write takes fresh numbers from the scene, 1-7 and then 8-14.
  const auto doc = write_material(material, 2);
  const auto blocks = doc.find_all(Kind::Material);
  ASSERT_EQ(blocks.size(), 2u);

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The numbers used up by earlier runs: 0 for the first and 7 for the second, so the second
    // composite is 7 + 7 = 14.
    const int n = 7 * run;
    const auto s = blocks[run]->children_of(Kind::Shader);
    ASSERT_EQ(s.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s[i]->integer(), n + i + 1);

    EXPECT_EQ(names_of(*s[0]), (std::vector<std::string>{"uv_projection", "texture", "uv_scale_u", "uv_scale_v",
                                                         "blend_color", "default_color"}));
    EXPECT_EQ(s[0]->parameter("uv_projection").integer(), 4);
    EXPECT_EQ(s[0]->parameter("texture").text(), "d.png");
    EXPECT_EQ(s[0]->parameter("uv_scale_u").number(), 0.5);
    EXPECT_EQ(s[0]->parameter("uv_scale_v").number(), 0.25);
    // Blending reaches the texture here because the base is qel_diffuse; under plastic the same
    // setting is written as off.
    EXPECT_TRUE(s[0]->parameter("blend_color").on());
    EXPECT_EQ(s[0]->parameter("default_color").number_values(), (std::vector<double>{0.5, 0.25, 1}));

    // The link first, then the colour under the same name.
    ASSERT_EQ(s[1]->parameters.size(), 2u);
    // Read by position, because a lookup by name could not tell the two entries apart.
    EXPECT_EQ(s[1]->parameters[0].name.text, "diffuse");
    EXPECT_EQ(s[1]->parameters[0].link(), n + 1);
    EXPECT_EQ(s[1]->parameters[1].number_values(), (std::vector<double>{0.5, 0.25, 1}));

    // The bump texture writes texture before uv_projection, the reverse of the other texture
    // shaders, and has its own bump_height and bump_mode.
    EXPECT_EQ(names_of(*s[2]), (std::vector<std::string>{"texture", "uv_projection", "bump_height", "uv_scale_u",
                                                         "uv_scale_v", "bump_mode"}));
    EXPECT_EQ(s[2]->parameter("bump_height").number(), 1.25);
    EXPECT_EQ(s[2]->parameter("uv_scale_v").number(), 4);
    EXPECT_EQ(s[2]->parameter("bump_mode").integer(), 0);

    // Numbers as values, not links.
    EXPECT_EQ(s[3]->parameter("bumpmap").integer(), n + 3);
    // The bump map wraps the base shader: in the second run bumpmap is 10 and shader is 9.
    EXPECT_EQ(s[3]->parameter("shader").integer(), n + 2);

    // The opacity texture has no blend_color or default_color, so the material's blending and
    // diffuse colour do not reach it.
    EXPECT_EQ(names_of(*s[4]), (std::vector<std::string>{"uv_projection", "texture", "uv_scale_u", "uv_scale_v"}));
    EXPECT_EQ(s[4]->parameter("uv_scale_u").number(), 0.125);

    // The opacity texture enters through the diffuse input, and use_diffuse_map_alpha makes its
    // alpha channel count, while the plain alpha stays at 1.
    EXPECT_EQ(s[5]->parameter("diffuse").link(), n + 5);
    EXPECT_EQ(s[5]->parameter("alpha").number(), 1);
    EXPECT_EQ(s[5]->parameter("opacity_mode").integer(), 3);
    EXPECT_TRUE(s[5]->parameter("use_diffuse_map_alpha").on());

    const scenetext::Array& composed = s[6]->parameter("shaders").array();
    // The opacity shader comes first and the bumped surface second: {6, 4} in the first run and
    // {13, 11} in the second.
    EXPECT_EQ(composed.integers, (std::vector<std::int32_t>{n + 6, n + 4}));
    EXPECT_TRUE(s[6]->parameter("opacity_map").on());
    EXPECT_EQ(blocks[run]->find_child(Kind::AssignShader)->integer(), n + 7);
  }
}

TEST(SmartMaterial, PlasticTexturesUseTheirOwnColoursAndNoBlending) {
  auto material = std::make_shared<qel::SmartMaterial>("shiny");
  // Switched on here, yet both textures below must write blend_color as off, because the base
  // shader is plastic.
  material->set_blend_color(true);
  // Two of the channels are out of range: 1.5 becomes 1 and -0.25 becomes 0. In the specular
  // colour below, 2 becomes 1.
  material->set_diffuse_color(1.5f, -0.25f, 0.5f);
  material->set_specular_color(0.25f, 2.0f, 0.125f);
  material->set_diffuse_texture("d.png");
  material->set_specular_texture("s.png");
  material->set_specular_uv_scale(0.5f, 8.0f);
  EXPECT_FALSE(material->is_simple_diffuse());
  const auto doc = write_material(material);
  const auto s = doc.get(Kind::Material, "shiny").children_of(Kind::Shader);
  ASSERT_EQ(s.size(), 3u);
  // Colours limited to [0, 1] by the setters.
  const std::vector<double> diffuse = {1, 0, 0.5};
  const std::vector<double> specular = {0.25, 1, 0.125};
  EXPECT_EQ(s[0]->parameter("texture").text(), "d.png");
  EXPECT_FALSE(s[0]->parameter("blend_color").on());
  EXPECT_EQ(s[0]->parameter("default_color").number_values(), diffuse);
  EXPECT_EQ(s[1]->parameter("texture").text(), "s.png");
  EXPECT_FALSE(s[1]->parameter("blend_color").on());
  // The specular texture falls back to the specular colour, not to the diffuse one.
  EXPECT_EQ(s[1]->parameter("default_color").number_values(), specular);
  EXPECT_EQ(s[1]->parameter("uv_scale_u").number(), 0.5);
  // Scales are not limited to [0, 1] as colours are, so 8 comes through unchanged.
  EXPECT_EQ(s[1]->parameter("uv_scale_v").number(), 8);

  // Both links come before both colours, so each name appears twice and the checks below go by
  // index.
  EXPECT_EQ(names_of(*s[2]), (std::vector<std::string>{"diffuse", "specular", "diffuse", "specular", "roughness"}));
  EXPECT_EQ(s[2]->parameters[0].link(), 1);
  EXPECT_EQ(s[2]->parameters[1].link(), 2);
  EXPECT_EQ(s[2]->parameters[2].number_values(), diffuse);
  EXPECT_EQ(s[2]->parameters[3].number_values(), specular);
  // The test sets no roughness, so this is the value a new material starts with.
  EXPECT_EQ(s[2]->parameter("roughness").number(), 0);
}

TEST(SmartMaterial, OpacityConversionBelowFiveAddsConvertAndEdgeShaders) {
  nodetest::RecordedScene recorded;
  const int composite = write_opacity_shader(recorded.scene, 9, "o.png", 1.0f, 1.0f, 2, 1);
  EXPECT_EQ(composite, 5);
  EXPECT_EQ(recorded.api.lines("define_shader"),
            (std::vector<std::string>{"define_shader texture2_rgba 1", "define_shader convert_rgba_to_float 2",
                                      "define_shader edgeshader_float_rgba 3", "define_shader qel_advanced 4",
                                      "define_shader qel_composite 5"}));
  EXPECT_EQ(recorded.api.lines("link_parameter"),
            (std::vector<std::string>{"link_parameter input 1", "link_parameter input 2", "link_parameter diffuse 3"}));
  const std::vector<std::string> converted = {"parameter mode 6 1", "parameter input_from 3 0",
                                              "parameter input_to 3 1", "parameter output_from 3 1",
                                              "parameter output_to 3 0"};
  const auto parameters = recorded.api.lines("parameter");
  EXPECT_EQ(std::vector<std::string>(parameters.begin() + 4, parameters.begin() + 9), converted);
  EXPECT_EQ(recorded.api.lines("array_element"), (std::vector<std::string>{"array_element 6 4", "array_element 6 9"}));
}

}  // namespace
