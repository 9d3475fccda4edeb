// Cameras and view sets: what they write into the scene, by the reader and by the calls.
#include "lightcamera.h"

#include "fbxanimation.h"
#include "lightviewset.h"
#include "node_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

// Checks what cameras and view sets write, from two sides. Some tests parse the finished scene
// text and compare names, values and offsets, which shows the order of the parts; others record
// the calls on the interface, which also shows parameter types and what comes last in a block. In
// both, a node is set up first and then added to a scene, since adding it is what writes it.
// Tables of cases cover the choices between exclusive parts, such as field of view or window, and
// child or fixed transform.
std::vector<std::string> parameter_names(const scenetext::Node& node) {
  std::vector<std::string> names;
  for (const auto& p : node.parameters) names.push_back(p.name.text);
  return names;
}

TEST(LightCamera, DefaultsWriteTheFullBlockInOrder) {
  qel::LightCamera camera("Camera001");
  // No setter is called, so every value below is a default of the camera.
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(camera); });

  const scenetext::Node& block = doc.get(Kind::Camera, "Camera001");
  EXPECT_EQ(parameter_names(block), (std::vector<std::string>{"projection", "fov", "position", "direction", "up"}));
  EXPECT_EQ(block.parameter("projection").text(), "perspective");
  EXPECT_EQ(block.parameter("fov").number(), 60);
  EXPECT_EQ(block.parameter("position").number_values(), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(block.parameter("direction").number_values(), (std::vector<double>{0, 0, -1}));
  EXPECT_EQ(block.parameter("up").number_values(), (std::vector<double>{0, 1, 0}));

  // The environment stands between the field of view and the position.
  const scenetext::Node* map = block.find_child(Kind::AssignShader);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->keyword, "reflection map");
  EXPECT_LT(block.parameter("fov").offset, map->offset);
  EXPECT_LT(map->offset, block.parameter("position").offset);
  ASSERT_NE(map->shader, nullptr);
  EXPECT_EQ(map->shader->type, "qel_envmap");
  EXPECT_EQ(parameter_names(*map->shader), (std::vector<std::string>{"texture", "format", "radius"}));
  EXPECT_EQ(map->shader->parameter("texture").text(), "startup.hdr");
  EXPECT_EQ(map->shader->parameter("format").number(), 3);
  EXPECT_EQ(map->shader->parameter("radius").number(), 25);

  // Without a call to set_transform no transform is written, not even an identity one, and a plain
  // camera has no flags.
  EXPECT_EQ(block.find_child(Kind::Transform), nullptr);
  EXPECT_EQ(block.find_child(Kind::Flags), nullptr);
}

TEST(LightCamera, ClippingOnlyWhenBothPositiveAndFarBeyondNear) {
  struct Case {
    const char* name;
    float near_distance, far_distance;
    bool written;
  };
  // Both distances must be positive and far must be greater than near, so 5 and 5 is refused.
  // Every ordered comparison with NaN is false, so the condition has to ask for what is usable;
  // one that asked for what is bad would let NaN through.
  const Case cases[] = {
      {"usable", 0.5f, 1000.0f, true},         {"near zero", 0.0f, 100.0f, false},
      {"far below near", 10.0f, 5.0f, false},  {"equal", 5.0f, 5.0f, false},
      {"initial", -1.0f, -1.0f, false},        {"near NaN", std::nanf(""), 5.0f, false},
      {"far NaN", 1.0f, std::nanf(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nodetest::RecordedScene recorded;
    qel::LightCamera camera("cam");
    camera.set_clipping(c.near_distance, c.far_distance);
    recorded.scene.add(camera);
    const qeltest::RecordedCall* clipping = recorded.api.find_parameter("clipping");
    EXPECT_EQ(clipping != nullptr, c.written);
    // The check above doesn't stop the test, so a missing parameter must not be read here.
    if (clipping != nullptr && c.written) {
      EXPECT_EQ(clipping->type, 14u);
      EXPECT_EQ(clipping->values, (std::vector<double>{c.near_distance, c.far_distance}));
      // After "up", before the end of the block.
      EXPECT_EQ(recorded.api.parameter_names().back(), "clipping");
    }
  }
}

TEST(LightCamera, ProjectionSelectsFieldOfViewOrWindow) {
  struct Case {
    const char* name;
    void (*setup)(qel::LightCamera&);
    std::vector<std::string> lines;
  };
  // The later choice wins: fov4 drops the default fov, and a set_fov after it brings fov back. The
  // orthographic camera ignores its fov of 45 and writes a window of zeros, as none was set. The
  // fractions are exact in binary, so the text shows them without rounding digits.
  const Case cases[] = {
      {"orthographic writes the window and no fov",
       [](qel::LightCamera& c) {
         c.set_fov(45.0f);
         c.set_projection(1);
       },
       {"parameter projection 10 orthographic", "parameter window 15 0 0 0 0"}},
      {"fov4 replaces fov",
       [](qel::LightCamera& c) { c.set_fov4(0.5f, 0.25f, 1.25f, -8.125f); },
       {"parameter projection 10 perspective", "parameter fov4 15 0.5 0.25 1.25 -8.125"}},
      {"set_fov after fov4 selects fov again",
       [](qel::LightCamera& c) {
         c.set_fov4(1, 2, 3, 4);
         c.set_fov(0.5f);
       },
       {"parameter projection 10 perspective", "parameter fov 3 0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nodetest::RecordedScene recorded;
    qel::LightCamera camera("cam");
    c.setup(camera);
    recorded.scene.add(camera);
    const auto parameters = recorded.api.lines("parameter");
    // The range below takes two elements, so fewer would run past the end.
    ASSERT_GE(parameters.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(parameters.begin(), parameters.begin() + 2), c.lines);
  }
}

TEST(LightCamera, LookAtOnlyWhenSetBetweenDirectionAndUp) {
  nodetest::RecordedScene recorded;
  qel::LightCamera camera("cam");
  camera.set_position(0.5f, 0.25f, 1.25f);
  camera.set_look_at(1.0f, 2.0f, -8.125f);
  recorded.scene.add(camera);
  const auto names = recorded.api.parameter_names();
  // Counted from the end, where "up" is last because no clipping was set.
  EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
            (std::vector<std::string>{"position", "direction", "look_at", "up"}));
  EXPECT_EQ(recorded.api.find_parameter("look_at")->values, (std::vector<double>{1, 2, -8.125}));
  EXPECT_EQ(recorded.api.find_parameter("position")->values, (std::vector<double>{0.5, 0.25, 1.25}));
}

TEST(LightCamera, ChildrenReplaceTheFixedTransform) {
  qelMatrix moved;
  // Row 3, column 0 is element 3 * 4 + 0 = 12 of the recorded values.
  moved(3, 0) = 1.25;
  // Its name differs from "first", so the recorded line tells which of two children was kept.
  const auto animation = [] { return std::make_shared<qel::FBXAnimation>("cam 3ds_animation", 0.0f, 1.0f, true); };
  {
    SCOPED_TRACE("transform only");
    nodetest::RecordedScene recorded;
    qel::LightCamera camera("cam");
    camera.set_transform(moved);
    EXPECT_TRUE(camera.has_transform());
    recorded.scene.add(camera);
    const auto transforms = recorded.api.lines("transform");
    ASSERT_EQ(transforms.size(), 1u);
    // The last call closes the camera, so the one before it is the last thing written inside the
    // block.
    EXPECT_EQ(recorded.api.calls[recorded.api.calls.size() - 2].op, "transform");
    EXPECT_EQ(recorded.api.calls[recorded.api.calls.size() - 2].values[12], 1.25);
  }
  {
    SCOPED_TRACE("set_child twice keeps the second child, inside the block, and no transform");
    nodetest::RecordedScene recorded;
    qel::LightCamera camera("cam");
    camera.set_transform(moved);
    camera.set_child(std::make_shared<qel::FBXAnimation>("first", 0.0f, 1.0f, true));
    camera.set_child(animation());
    recorded.scene.add(camera);
    EXPECT_TRUE(recorded.api.lines("transform").empty());
    EXPECT_EQ(recorded.api.lines("begin_animation"),
              (std::vector<std::string>{"begin_animation fbx_animation_2 cam 3ds_animation"}));
    EXPECT_EQ(recorded.api.calls.back().op, "end_camera");
    // The animation ends right before the camera does, so it lies inside the block and nothing
    // follows it.
    EXPECT_EQ(recorded.api.calls[recorded.api.calls.size() - 2].op, "end_animation");
  }
  {
    SCOPED_TRACE("a null child leaves none, so the transform is written");
    nodetest::RecordedScene recorded;
    qel::LightCamera camera("cam");
    camera.set_transform(moved);
    // A child is added first, so that the null has something to remove; the transform set earlier
    // was kept and is used again.
    camera.add_child(animation());
    camera.set_child(nullptr);
    recorded.scene.add(camera);
    EXPECT_EQ(recorded.api.lines("transform").size(), 1u);
    EXPECT_TRUE(recorded.api.lines("begin_animation").empty());
  }
}

TEST(LightViewset, FlagsBeforeReflectionMapAndEnvironmentOfItsImage) {
  qel::LightViewset viewset("View", "C:/maps/sky.hdr", 40);
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(viewset); });

  const scenetext::Node& block = doc.get(Kind::Camera, "View");
  const scenetext::Node* flags = block.find_child(Kind::Flags);
  const scenetext::Node* map = block.find_child(Kind::AssignShader);
  ASSERT_NE(flags, nullptr);
  ASSERT_NE(map, nullptr);
  // The view set writes flags, which the plain camera leaves out.
  EXPECT_EQ(flags->integer(), 16);
  EXPECT_LT(block.parameter("fov").offset, flags->offset);
  EXPECT_LT(flags->offset, map->offset);

  const scenetext::Node& environment = *map->shader;
  EXPECT_EQ(environment.type, "qel_envmap");
  EXPECT_EQ(parameter_names(environment), (std::vector<std::string>{"texture", "ground_size", "direct_visibility",
                                                                    "faded_color", "background_mode", "radius"}));
  EXPECT_EQ(environment.parameter("texture").text(), "C:/maps/sky.hdr");
  EXPECT_EQ(environment.parameter("ground_size").number(), 50);
  EXPECT_TRUE(environment.parameter("direct_visibility").on());
  EXPECT_EQ(environment.parameter("faded_color").numbers().size(), 3u);
  // Compares the written text, because 0.1 has no exact binary value and a number check could hide
  // extra digits.
  EXPECT_EQ(environment.parameter("faded_color").numbers()[0].text, "0.1");
  EXPECT_EQ(environment.parameter("background_mode").integer(), 1);
  // An integer here, where the plain camera writes a float radius.
  EXPECT_EQ(environment.parameter("radius").integer(), 40);
}

TEST(LightViewset, RadiusTypesDifferFromThePlainCamera) {
  nodetest::RecordedScene recorded;
  qel::LightViewset viewset("View", "sky.hdr", 40);
  qel::LightCamera camera("cam");
  recorded.scene.add(viewset);
  recorded.scene.add(camera);
  const auto radii = recorded.api.lines("parameter");
  std::vector<std::string> radius_lines;
  for (const auto& line : radii) {
    // Matches at position 0 alone, and the space after the name keeps out longer names that begin
    // with radius.
    if (line.rfind("parameter radius ", 0) == 0) radius_lines.push_back(line);
  }
  // The lines stand in the order in which the nodes were added: the view set's integer, type 6,
  // then the camera's float, type 3.
  EXPECT_EQ(radius_lines, (std::vector<std::string>{"parameter radius 6 40", "parameter radius 3 25"}));
}

TEST(LightCamera, WrapperWithoutInterfaceWritesNothing) {
  // The wrapper has no interface behind it, so adding a node must do nothing. The environment then
  // comes back as null, and the node doesn't count as defined, since nothing was written.
  qel::qelSceneapi_oo scene(nullptr);
  qel::LightViewset viewset("View", "sky.hdr", 40);
  scene.add(viewset);
  EXPECT_EQ(viewset.write_environment(scene), nullptr);
  EXPECT_FALSE(viewset.is_defined());
}

}  // namespace
