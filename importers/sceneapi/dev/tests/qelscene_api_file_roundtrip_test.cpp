// A scene written by the text writer, read back by the independent scene-text reader: structure
// and values, in both array modes and with indentation on and off.
#include "qelscene_api_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenetext_reader.h"
#include "writer_output.h"

namespace {

using scenetext::Kind;

// Writes one scene with nested blocks, all three ways of passing an array, and a shader inside a
// shader. The fractions used are exact in binary, so the values read back can be compared with ==.
void write_scene(qelScene_api_file& w) {
  const std::vector<float> vertices = {0.5f, 0.25f, 1.25f, -8.125f, 0.5f, 0.25f};
  const std::vector<int> triangles = {0, 1, 1, 0, 1, 1, 0, 1, 1, 0};
  const qelColor red(1.0f, 0.0f, 0.0f);
  const int on = 1;
  const float roughness = 0.25f;

  w.version(9);
  w.print("start \"quoted\" 50%");
  w.begin_group("scene", true);
  w.begin_object("box \"one\"", true);
  w.parameter("visible", PT_BOOL, &on);
  qelMatrix place;
  place(3, 0) = 1.25;
  w.set_transform(place);
  w.begin_geometry("mesh");
  // Built from a pointer and a count, so the vector must stay alive and unchanged until the
  // parameter calls below are done.
  const ParameterArray vertex_array{vertices.data(), static_cast<std::uint32_t>(vertices.size())};
  const ParameterArray triangle_array{triangles.data(), static_cast<std::uint32_t>(triangles.size())};
  w.parameter("vertices", PT_FLOAT_ARRAY, &vertex_array);
  w.parameter("triangles", PT_INT_ARRAY, &triangle_array);
  w.begin_array("colours");
  for (int i = 0; i < 3; ++i) w.array_element(PT_COLOR, &red);
  w.end_array();
  w.end_geometry();
  w.begin_material("wood", true);
  w.begin_shader(nullptr, "qel_diffuse");
  // Fetched while the outer capture is current; once the nested begin_shader runs,
  // current_shader() returns another buffer.
  ShaderBuffer* surface = w.current_shader();
  w.parameter("roughness", PT_FLOAT, &roughness);
  w.push_shader();
  w.begin_shader(nullptr, "qel_bitmap");
  w.parameter("file", PT_STRING, "maps/wood.png");
  w.end_shader();
  // Taken after end_shader, so the text is complete, and before pop_shader, which makes the outer
  // buffer current again. The inline_parameter that follows then writes into the outer shader.
  ShaderBuffer* bitmap = w.current_shader();
  w.pop_shader();
  w.inline_parameter("diffuse", bitmap);
  w.end_shader();
  w.assign_shader(0, surface);
  w.end_material();
  w.end_object();
  // Comes after end_object because an open object makes begin_camera return false; the surrounding
  // group does not.
  w.begin_camera("cam");
  w.parameter("fov", PT_FLOAT, &roughness);
  w.end_camera();
  w.end_group();
  w.render();
}

TEST(WriterRoundTrip, ReaderSeesTheScene) {
  struct Mode {
    const char* name;
    bool binary_arrays;
    std::uint32_t options;
  };
  // The options must agree with the constructor flag, since set_options switches binary arrays as
  // well: 0x400002 contains the bit 0x2 that keeps them on, and 0 leaves them off.
  const Mode modes[] = {
      {"binary, no indentation", true, 0x400002},
      {"text arrays, indented", false, 0},
  };
  for (const Mode& mode : modes) {
    WriterOutput out(mode.binary_arrays);
    out->set_options(mode.options);
    write_scene(out.writer());
    std::string error;
    const auto document = scenetext::try_parse(out.all(), error);
    // Stops the test on a parse error, because the lines below dereference the document.
    ASSERT_TRUE(document.has_value()) << mode.name << ": " << error;

    EXPECT_EQ(document->find(Kind::Version)->integer(), 9) << mode.name;
    EXPECT_EQ(document->texts(Kind::Print), std::vector<std::string>{"start \"quoted\" 50%"}) << mode.name;
    // The object lies inside the group, so this lookup from the document searches nested nodes
    // too. The name also checks that quotes inside a text survive writing and reading.
    const scenetext::Node& box = document->get(Kind::Object, "box \"one\"");
    EXPECT_TRUE(box.parameter("visible").on()) << mode.name;
    EXPECT_EQ(box.parameter("visible").style, scenetext::Style::Plain) << mode.name;
    ASSERT_NE(box.find(Kind::SetTransform), nullptr) << mode.name;
    // Element (3, 0) in row order has index 3 * 4 + 0 = 12.
    EXPECT_EQ(box.find(Kind::SetTransform)->numbers.at(12).value, 1.25) << mode.name;

    const scenetext::Node* mesh = box.find(Kind::Geometry);
    ASSERT_NE(mesh, nullptr) << mode.name;
    EXPECT_EQ(mesh->type, "mesh");
    const scenetext::Array& vertices = mesh->parameter("vertices").array();
    EXPECT_EQ(vertices.binary, mode.binary_arrays) << mode.name;
    EXPECT_EQ(vertices.flat_numbers(), (std::vector<double>{0.5, 0.25, 1.25, -8.125, 0.5, 0.25})) << mode.name;
    EXPECT_EQ(mesh->parameter("triangles").array().flat_numbers(), (std::vector<double>{0, 1, 1, 0, 1, 1, 0, 1, 1, 0}))
        << mode.name;
    // Three colours of three components give nine numbers. The element-wise form has to be
    // recognised in both modes, whether the values arrive as text or as one block.
    const scenetext::Array& colours = mesh->parameter("colours").array();
    EXPECT_EQ(colours.form, scenetext::ArrayForm::ElementWise) << mode.name;
    EXPECT_EQ(colours.flat_numbers(), (std::vector<double>{1, 0, 0, 1, 0, 0, 1, 0, 0})) << mode.name;

    // The assignment was written inside the material, so this search also goes below the object's
    // direct children.
    const scenetext::Node* assignment = box.find(Kind::AssignShader);
    ASSERT_NE(assignment, nullptr) << mode.name;
    ASSERT_NE(assignment->shader, nullptr) << mode.name;
    const scenetext::Node& surface = *assignment->shader;
    EXPECT_EQ(surface.type, "qel_diffuse") << mode.name;
    EXPECT_EQ(surface.parameter("roughness").number(), 0.25) << mode.name;
    // Follows the inline parameter into the nested shader, which proves that the inner capture was
    // copied whole into the outer one.
    const scenetext::Node& bitmap = surface.parameter("diffuse").shader();
    EXPECT_EQ(bitmap.type, "qel_bitmap") << mode.name;
    EXPECT_EQ(bitmap.parameter("file").text(), "maps/wood.png") << mode.name;

    const scenetext::Node& camera = document->get(Kind::Camera, "cam");
    EXPECT_EQ(camera.parameter("fov").number(), 0.25) << mode.name;
    EXPECT_NE(document->find(Kind::Render), nullptr) << mode.name;
  }
}

}  // namespace
