// The fixed materials: their shader bodies, the colour limits, and inline, defined and
// referenced forms.
#include "material.h"

#include "arealightmaterial.h"
#include "curvematerial.h"
#include "diffuse.h"
#include "node_scene.h"
#include "triangleobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

// Records the calls of the body alone, without the material block around it. Each call makes a new
// scene, so shader numbers start at #1 every time.
std::vector<std::string> body_lines(qel::Material& material) {
  nodetest::RecordedScene recorded;
  material.write_body(recorded.scene);
  return recorded.api.lines();
}

// The smallest mesh that can carry a material: three vertices and one face. It sets no material,
// so callers that don't either get the default one.
qel::TriangleObject triangle(const std::string& name) {
  qel::TriangleObject mesh(name);
  mesh.add_vertex(0, 0, 0);
  mesh.add_vertex(1, 0, 0);
  mesh.add_vertex(0, 1, 0);
  mesh.add_triangle(0, 1, 2);
  return mesh;
}

TEST(Diffuse, DefaultMaterialOfATriangleObject) {
  qel::TriangleObject mesh = triangle("Tri");
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(mesh); });
  const scenetext::Node& material = doc.get(Kind::Material, "default");
  EXPECT_FALSE(material.is_define);
  const scenetext::Node* surface = material.find_child(Kind::AssignShader);
  // Stops the test here, because the lines below dereference the pointer.
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->keyword, "surface");
  ASSERT_NE(surface->shader, nullptr);
  EXPECT_EQ(surface->shader->type, "qel_diffuse");
  ASSERT_EQ(surface->shader->parameters.size(), 1u);
  EXPECT_EQ(surface->shader->parameter("diffuse").number_values(), (std::vector<double>{0.75, 0.5, 0.5}));
  ASSERT_NE(material.find_child(Kind::Flags), nullptr);
  EXPECT_EQ(material.find_child(Kind::Flags)->integer(), 4096);
  // Offsets are positions in the written text, so this fixes the order: the surface is assigned
  // before the flags.
  EXPECT_LT(surface->offset, material.find_child(Kind::Flags)->offset);
}

TEST(Diffuse, VertexColoursNestTheVertexColourShaderInside) {
  qel::Diffuse material("painted");
  material.set_color(0.5f, 0.25f, 1.0f);
  material.set_vertex_color(true);
  // The inner shader is begun while the outer one is still open, so it takes number 2 and is
  // enclosed by a push and a pop. Its handle is fetched before the pop, since afterwards the outer
  // shader is current again. The plain colour is written even though the link to #2 follows under
  // the same name.
  EXPECT_EQ(body_lines(material), (std::vector<std::string>{
                                      "push_shader",
                                      "begin_shader - qel_diffuse #1",
                                      "push_shader",
                                      "begin_shader - vertex_color #2",
                                      "parameter default_color 1 0.8 0.8 0.8",
                                      "end_shader",
                                      "current_shader #2",
                                      "pop_shader",
                                      "parameter diffuse 1 0.5 0.25 1",
                                      "inline_parameter diffuse #2",
                                      "end_shader",
                                      "current_shader #1",
                                      "assign_shader 0 #1",
                                      "flags 4096",
                                  }));

  // Through the writer: "diffuse" twice, the colour and then the captured vertex-colour shader.
  qel::TriangleObject mesh = triangle("Tri");
  // The mesh gets a copy, which carries the colour and the vertex-colour switch set above.
  mesh.set_material(std::make_shared<qel::Diffuse>(material));
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(mesh); });
  const scenetext::Node& surface = *doc.get(Kind::Material, "painted").find_child(Kind::AssignShader)->shader;
  ASSERT_EQ(surface.parameters.size(), 2u);
  EXPECT_EQ(surface.parameters[0].number_values(), (std::vector<double>{0.5, 0.25, 1}));
  const scenetext::Node& vertex_colors = surface.parameters[1].shader();
  EXPECT_EQ(surface.parameters[1].name.text, "diffuse");
  EXPECT_EQ(vertex_colors.type, "vertex_color");
  // Compared as text because 0.8 has no exact binary form, and a float widened to double would not
  // equal the literal.
  EXPECT_EQ(vertex_colors.parameter("default_color").numbers()[0].text, "0.8");
}

TEST(Material, ColourSettersLimitOnlyWhereTheyShould) {
  qel::Diffuse diffuse("d");
  // Diffuse limits each channel to 0..1: 1.5 becomes 1, -0.2 becomes 0 and 0.3 stays.
  diffuse.set_color(1.5f, -0.2f, 0.3f);
  EXPECT_EQ(diffuse.color().r, 1.0f);
  EXPECT_EQ(diffuse.color().g, 0.0f);
  EXPECT_EQ(diffuse.color().b, 0.3f);
  diffuse.set_color(std::nanf(""), 0.5f, 0.5f);
  // NaN passes through the limit unchanged. It needs `isnan`, as NaN compares unequal even to
  // itself.
  EXPECT_TRUE(std::isnan(diffuse.color().r));

  qel::AreaLightMaterial light("l");
  light.set_color(1.5f, -0.2f, 0.3f);
  qel::CurveMaterial curve("c");
  curve.set_color(1.5f, -0.2f, 0.3f);
  // These two materials keep values outside 0..1 as given, so a light may be brighter than 1.
  for (const qelColor& color : {light.color(), curve.color()}) {
    EXPECT_EQ(color.r, 1.5f);
    EXPECT_EQ(color.g, -0.2f);
    EXPECT_EQ(color.b, 0.3f);
  }
}

TEST(AreaLightMaterial, PowerAndLumen) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*setup)(qel::AreaLightMaterial&);
    std::vector<std::string> parameters;
  };
  const Case cases[] = {
      {"fresh",
       [](qel::AreaLightMaterial&) {},
       {"parameter color 1 1 1 1", "parameter lumen 7 0", "parameter power 3 100"}},
      {"lumen",
       [](qel::AreaLightMaterial& m) { m.set_lumen(800); },
       {"parameter color 1 1 1 1", "parameter lumen 7 1", "parameter power 3 800"}},
      {"power after lumen",
       [](qel::AreaLightMaterial& m) {
         // Both setters write the one "power" value, and the last call also decides the "lumen"
         // switch. Here 800 with lumen 1 is replaced by 1.25 with lumen 0. The colour 2.5 shows
         // that no limit applies on the way out either.
         m.set_lumen(800);
         m.set_power(1.25f);
         m.set_color(2.5f, 0.5f, 0.25f);
       },
       {"parameter color 1 2.5 0.5 0.25", "parameter lumen 7 0", "parameter power 3 1.25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qel::AreaLightMaterial material("light");
    c.setup(material);
    std::vector<std::string> expected = {"begin_shader - qel_mesh_light #1"};
    // Only the parameters differ between cases; the shader's start and the closing calls are the
    // same, so they are added around them.
    expected.insert(expected.end(), c.parameters.begin(), c.parameters.end());
    expected.insert(expected.end(), {"end_shader", "current_shader #1", "assign_shader 0 #1", "flags 4096"});
    EXPECT_EQ(body_lines(material), expected);
  }
}

TEST(CurveMaterial, ThreeNumberedShadersWithTheMapAsColourOrLink) {
  struct Case {
    const char* name;
    bool vertex_color;
  };
  for (const Case c : {Case{"colour", false}, Case{"vertex colours", true}}) {
    SCOPED_TRACE(c.name);
    qel::CurveMaterial material("curve");
    material.set_vertex_color(c.vertex_color);
    material.set_hue(0.25f);
    material.set_value(0.5f);
    qel::TriangleObject mesh = triangle("Tri");
    mesh.set_material(std::make_shared<qel::CurveMaterial>(material));
    const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) {
      scene.begin_shader("earlier");  // numbers are the scene's: this one takes 1
      scene.end_shader();
      scene.add(mesh);
    });
    const scenetext::Node& block = doc.get(Kind::Material, "curve");
    const auto shaders = block.children_of(Kind::Shader);
    ASSERT_EQ(shaders.size(), 3u);
    EXPECT_EQ(shaders[0]->type, "vertex_color");
    // The vertex-colour shader is written in both cases, even when nothing links to it, so the
    // numbers below don't depend on the switch.
    EXPECT_TRUE(shaders[0]->parameters.empty());
    EXPECT_EQ(shaders[1]->type, "qel_curve_randomize");
    EXPECT_EQ(shaders[2]->type, "qel_diffuse");
    // The earlier shader took number 1, so the three get 2, 3 and 4. Links must use these numbers,
    // not positions within the material.
    EXPECT_EQ(shaders[0]->integer(), 2);
    EXPECT_EQ(shaders[1]->integer(), 3);
    EXPECT_EQ(shaders[2]->integer(), 4);

    const scenetext::Parameter& map = shaders[1]->parameter("map");
    // With vertex colours the map is a link to shader 2; without them it is the material's own
    // colour, here the default.
    if (c.vertex_color) {
      EXPECT_EQ(map.link(), 2);
    } else {
      EXPECT_EQ(map.number_values(), (std::vector<double>{0.75, 0.5, 0.5}));
    }
    // Read by index rather than by name, so that the order of the parameters is checked too.
    EXPECT_EQ(shaders[1]->parameters[1].name.text, "hue");
    EXPECT_EQ(shaders[1]->parameters[1].number(), 0.25);
    EXPECT_EQ(shaders[1]->parameters[2].name.text, "value");
    EXPECT_EQ(shaders[1]->parameters[2].number(), 0.5);
    // Completes the chain: the surface is shader 4, which takes its colour from 3, which may take
    // its map from 2.
    EXPECT_EQ(shaders[2]->parameter("diffuse").link(), 3);

    const scenetext::Node* surface = block.find_child(Kind::AssignShader);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->integer(), 4);
    EXPECT_EQ(block.find_child(Kind::Flags)->integer(), 4096);
  }
}

// Writing a material inline does not mark it as defined; only `define` does. The state lives in
// the material object, so both meshes that share it switch to a reference.
TEST(Material, DefinedOnceThenReferencedByName) {
  auto shared = std::make_shared<qel::Diffuse>("Shared");
  qel::TriangleObject first = triangle("First");
  qel::TriangleObject second = triangle("Second");
  first.set_material(shared);
  second.set_material(shared);
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) {
    scene.add(first);  // still inline
    // From here on, adding a mesh writes the material's name instead of its body.
    shared->define(scene);
    scene.add(first);
    scene.add(second);
  });
  EXPECT_TRUE(shared->is_defined());
  const auto materials = doc.find_all(Kind::Material);
  // One inline block from the first `add` and one definition; the two later adds contribute none.
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_FALSE(materials[0]->is_define);
  EXPECT_TRUE(materials[1]->is_define);
  EXPECT_EQ(materials[1]->name, "Shared");
  EXPECT_NE(materials[1]->find_child(Kind::AssignShader), nullptr);
  const auto uses = doc.find_all(Kind::UseMaterial);
  ASSERT_EQ(uses.size(), 2u);
  for (const scenetext::Node* use : uses) EXPECT_EQ(use->name, "Shared");
  // Looked up through the second mesh because "First" was added twice, and so its name alone would
  // not tell which object is meant.
  EXPECT_EQ(doc.get(Kind::Object, "Second").find_child(Kind::UseMaterial)->name, "Shared");
}

}  // namespace
