// Cameras and node transforms, read back from the scene file they were written to.

// Own header
#include "sceneexporter.h"

// Project
#include "host_transforms.h"
#include "lightexporter.h"
#include "plugin_fixture.h"

// Host SDK
#include <gencam.h>
#include <geom/matrix3.h>
#include <inode.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <functional>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;
using scenetext::Node;

using hosttest::Translation;

// Builds a small host scene, runs one export step on a bare SceneExporter and checks the scene
// file after parsing it again. A test creates its nodes and keys through hostrt, hands Write a
// lambda that calls ExportCameras or ExportTransformAnimation, and then inspects the returned
// document. The animation range, the scene time and the options influence what is written, so a
// test sets them before it calls Write.
class CameraExportTest : public PluginFixture {
 protected:
  void SetUp() override {
    PluginFixture::SetUp();
    options = MakeOptions();
    // Frames are 160 ticks apart, so the range 0 to 480 holds four frames, 0 to 3, with both ends
    // sampled. The key counts and timestamps expected below depend on this.
    hostrt::SetAnimationRange(0, 3 * 160);
  }

  // Runs write on an exporter whose wrapper writes into a scene file, and reads the file back.
  scenetext::Document Write(const std::function<void(SceneExporter&)>& write) {
    SceneExporter exporter(Core(), hostrt::SceneRoot(), options, {});
    // The counter gives each Write within a test a file of its own, so a second export cannot be
    // confused with the first.
    const std::string path = folder.file("scene" + std::to_string(++files) + ".nyv");
    // The wrapper gets a raw pointer to the sink, so the sink has to be created first and must
    // outlive it.
    exporter.sink = std::make_unique<qel::LightFileFactory>(path);
    exporter.wrapper = std::make_unique<qel::qelSceneapi_oo>(exporter.sink.get());
    write(exporter);
    // The exporter is still alive when the file is read, so both writers are ended by hand before
    // that: the wrapper first, because it points to the sink, then the sink.
    exporter.wrapper.reset();
    exporter.sink.reset();
    return ReadScene(path);
  }

  // Shared with every exporter that Write creates, so a flag changed between two calls takes
  // effect in the second one.
  std::shared_ptr<Qel::Options> options;
  int files = 0;
};

std::vector<std::int32_t> Timestamps(const Node& animation) {
  return animation.parameter("timestamps").array().integers;
}

TEST_F(CameraExportTest, AStaticCameraHasItsTransformAndNoAnimation) {
  INode* node = hostrt::CreateNode(L"Cam");
  hostrt::CameraKey key;
  key.fov = 1.5707964f;
  key.hither = 0.5f;
  hostrt::SetCameraObject(node, key, 1);
  hostrt::SetNodeTM(node, Translation(1.0f, 2.0f, 3.0f));
  const scenetext::Document scene = Write([](SceneExporter& e) { e.ExportCameras(e.root); });

  const Node& camera = scene.root.get(Kind::Camera, "Cam");
  // The host angle is in radians and the file's in degrees. The comparison is made in float
  // because 1.5707964f is only the nearest float to a right angle.
  EXPECT_FLOAT_EQ(static_cast<float>(camera.parameter("fov").number()), 90.0f);
  EXPECT_EQ(camera.parameter("direction").number_values(), (std::vector<double>{0, 0, -1}));
  EXPECT_EQ(camera.parameter("up").number_values(), (std::vector<double>{0, 1, 0}));
  // A near distance of 0.5 writes no clipping, even with manual clipping on.
  EXPECT_EQ(camera.find_parameter("clipping"), nullptr);
  EXPECT_EQ(camera.find(Kind::Animation), nullptr);
  const Node* transform = camera.find_child(Kind::Transform);
  ASSERT_NE(transform, nullptr);
  // Transforms are sixteen numbers, row after row, with the translation in the last row: indices
  // 12, 13 and 14 are x, y and z, so 13 holds the 2 of (1, 2, 3).
  EXPECT_EQ(transform->numbers[13].value, 2.0);
}

TEST_F(CameraExportTest, TheCameraStateIsTakenAtTheExportTime) {
  INode* node = hostrt::CreateNode(L"Cam");
  GenCamera* camera = hostrt::SetCameraObject(node);
  hostrt::CameraKey wide;
  wide.fov = 1.5707964f;
  hostrt::CameraKey narrow;
  narrow.fov = 0.7853982f;
  hostrt::AddCameraKey(camera, 0, wide);
  hostrt::AddCameraKey(camera, 3 * 160, narrow);
  // The export time is the second key's, so the narrow angle of 45 degrees is expected; reading
  // the state at time 0 would give 90.
  hostrt::SetSceneTime(3 * 160);
  const scenetext::Document scene = Write([](SceneExporter& e) { e.ExportCameras(e.root); });
  EXPECT_FLOAT_EQ(static_cast<float>(scene.root.get(Kind::Camera, "Cam").parameter("fov").number()), 45.0f);
}

TEST_F(CameraExportTest, OnlyAStaticCameraIsOrthogonalised) {
  // The y axis leans towards x: a sheared transform.
  const Matrix3 sheared(Point3(1.0f, 0.0f, 0.0f), Point3(0.5f, 1.0f, 0.0f), Point3(0.0f, 0.0f, 1.0f),
                        Point3(1.0f, 2.0f, 3.0f));
  INode* still = hostrt::CreateNode(L"Still");
  hostrt::SetCameraObject(still);
  hostrt::SetNodeTM(still, sheared);
  INode* moving = hostrt::CreateNode(L"Moving");
  hostrt::SetCameraObject(moving);
  hostrt::AddNodeTMKey(moving, 0, sheared);
  // The second key differs from the first so that the camera counts as moving and takes the
  // animated path.
  hostrt::AddNodeTMKey(moving, 3 * 160, Translation(0.0f, 0.0f, 0.0f));
  const scenetext::Document scene = Write([](SceneExporter& e) { e.ExportCameras(e.root); });

  const Node* transform = scene.root.get(Kind::Camera, "Still").find_child(Kind::Transform);
  ASSERT_NE(transform, nullptr);
  const auto& t = transform->numbers;
  // The dot product of the first two rows, which is 0 for perpendicular axes; the sheared matrix
  // as set on the node would give 0.5.
  EXPECT_NEAR(t[0].value * t[4].value + t[1].value * t[5].value + t[2].value * t[6].value, 0.0, 1e-6);
  EXPECT_EQ(t[12].value, 1.0);
  // The keys keep the world transform as it is.
  const std::vector<double> keys = scene.root.get(Kind::Camera, "Moving")
                                       .get(Kind::Animation, "3ds_animation")
                                       .parameter("matrices")
                                       .array()
                                       .flat_numbers();
  ASSERT_EQ(keys.size(), 64u);
  // Index 4 is the x of the first key's second row, the 0.5 of the leaning y axis. The 64 numbers
  // are four keys of sixteen.
  EXPECT_EQ(keys[4], 0.5);
}

TEST_F(CameraExportTest, ClippingNeedsManualClippingAndANearDistanceAboveOne) {
  struct Case {
    const char* label;
    int manualClip;
    float hither;
    bool written;
  };
  const Case cases[] = {
      {"manual, near 2", 1, 2.0f, true},
      {"manual, near 1", 1, 1.0f, false},
      {"automatic, near 2", 0, 2.0f, false},
  };
  for (const Case& c : cases) {
    // Every case names its camera Cam, so the previous case's node has to go before the next is
    // created.
    hostrt::ResetScene();
    hostrt::CameraKey key;
    key.hither = c.hither;
    key.yon = 500.0f;
    hostrt::SetCameraObject(hostrt::CreateNode(L"Cam"), key, c.manualClip);
    const scenetext::Document scene = Write([](SceneExporter& e) { e.ExportCameras(e.root); });
    const scenetext::Parameter* clipping = scene.root.get(Kind::Camera, "Cam").find_parameter("clipping");
    EXPECT_EQ(clipping != nullptr, c.written) << c.label;
    // EXPECT_EQ does not end the test, so the pointer is checked again before use; the expected
    // distances apply only to the case that should write them.
    if (clipping != nullptr && c.written) {
      EXPECT_EQ(clipping->number_values(), (std::vector<double>{2.0, 500.0})) << c.label;
    }
  }
}

TEST_F(CameraExportTest, AMovingCameraGetsAKeyPerFrameAndNoStaticTransform) {
  INode* node = hostrt::CreateNode(L"Cam");
  hostrt::SetCameraObject(node);
  hostrt::AddNodeTMKey(node, 0, Translation(0.0f, 0.0f, 0.0f));
  hostrt::AddNodeTMKey(node, 3 * 160, Translation(3.0f, 0.0f, 0.0f));
  const scenetext::Document scene = Write([](SceneExporter& e) { e.ExportCameras(e.root); });

  const Node& camera = scene.root.get(Kind::Camera, "Cam");
  EXPECT_EQ(camera.find_child(Kind::Transform), nullptr);
  const Node& animation = camera.get(Kind::Animation, "3ds_animation");
  EXPECT_EQ(Timestamps(animation), (std::vector<std::int32_t>{0, 33, 66, 99}));
  // Four frames of 33 ms make 0.132 s: the last key at 99 ms is followed by one more frame length.
  EXPECT_FLOAT_EQ(static_cast<float>(animation.parameter("duration").number()), 0.132f);
  // World transforms per frame: the x translation of the second key is 1.
  const std::vector<double> matrices = animation.parameter("matrices").array().flat_numbers();
  ASSERT_EQ(matrices.size(), 64u);
  EXPECT_EQ(matrices[16 + 12], 1.0);

  // With camera animations off the same camera is static.
  options->cameraAnimations = false;
  const scenetext::Document still = Write([](SceneExporter& e) { e.ExportCameras(e.root); });
  EXPECT_NE(still.root.get(Kind::Camera, "Cam").find_child(Kind::Transform), nullptr);
  EXPECT_EQ(still.root.get(Kind::Camera, "Cam").find(Kind::Animation), nullptr);
}

TEST_F(CameraExportTest, AnEnvironmentImageMakesAViewSet) {
  hostrt::SetCameraObject(hostrt::CreateNode(L"Cam"));
  // No point has been added to the scene bounds here, and the expected radius is 0.
  const scenetext::Document empty = Write([](SceneExporter& e) {
    e.lightExporter->environmentPath = "sky.hdr";
    e.ExportCameras(e.root);
  });
  const Node& shader = *empty.root.get(Kind::Camera, "Cam").find(Kind::Shader);
  EXPECT_EQ(shader.parameter("texture").text(), "sky.hdr");
  EXPECT_EQ(shader.parameter("radius").integer(), 0);

  const scenetext::Document bounded = Write([](SceneExporter& e) {
    e.lightExporter->environmentPath = "sky.hdr";
    e.sceneBounds += Point3(1.0f, 0.0f, 0.0f);
    // The two points differ only in y, by 5.5. Multiplying before truncating would give 22 instead
    // of 20.
    e.sceneBounds += Point3(1.0f, 5.5f, 0.0f);
    e.ExportCameras(e.root);
  });
  // The length 5.5 is truncated before it is multiplied: 5 * 4.
  EXPECT_EQ(bounded.root.get(Kind::Camera, "Cam").find(Kind::Shader)->parameter("radius").integer(), 20);
}

TEST_F(CameraExportTest, AMovingNodeGetsKeysRelativeToItsWrittenTransform) {
  INode* node = hostrt::CreateNode(L"Box001");
  hostrt::AddNodeTMKey(node, 0, Translation(0.0f, 0.0f, 0.0f));
  hostrt::AddNodeTMKey(node, 160, Translation(2.0f, 0.0f, 0.0f));
  // The node is exported at frame 1, where x is 2, so that becomes the written transform. Frame 0
  // is then 0 - 2 = -2 relative to it, and frame 1 is 0.
  hostrt::SetSceneTime(160);
  const scenetext::Document scene = Write([node](SceneExporter& e) { e.ExportTransformAnimation(node, true, true); });

  const Node* transform = scene.root.find_child(Kind::Transform);
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->numbers[12].value, 2.0);
  const Node& animation = scene.root.get(Kind::Animation, "Box0013ds_animation");
  // Frames 2 and 3 repeat frame 1 and get no key.
  EXPECT_EQ(Timestamps(animation), (std::vector<std::int32_t>{0, 33}));
  const std::vector<double> matrices = animation.parameter("matrices").array().flat_numbers();
  ASSERT_EQ(matrices.size(), 32u);
  EXPECT_EQ(matrices[12], -2.0);
  EXPECT_EQ(matrices[16 + 12], 0.0);
}

TEST_F(CameraExportTest, AFirstKeyCountsAsMotionOnlyBeyondTheTolerance) {
  // The export time lies before the range, so every key of the range carries the offset d.
  struct Case {
    const char* label;
    float offset;
    bool animated;
  };
  const Case cases[] = {
      {"2^-16 is beyond 1e-5", 1.0f / 65536.0f, true},
      {"2^-17 is within 1e-5", 1.0f / 131072.0f, false},
  };
  for (const Case& c : cases) {
    hostrt::ResetScene();
    // Set again after the reset, so that each case samples the same four frames.
    hostrt::SetAnimationRange(0, 3 * 160);
    INode* node = hostrt::CreateNode(L"Tiny");
    // Powers of two are exact in float, so no rounding blurs the limit: 2^-16 is about 1.53e-5 and
    // 2^-17 about 7.6e-6, on either side of 1e-5.
    hostrt::AddNodeTMKey(node, -160, Translation(c.offset, 0.0f, 0.0f));
    hostrt::AddNodeTMKey(node, 0, Translation(0.0f, 0.0f, 0.0f));
    hostrt::SetSceneTime(-160);
    const scenetext::Document scene = Write([node](SceneExporter& e) { e.ExportTransformAnimation(node, true, true); });
    const Node* animation = scene.find(Kind::Animation, "Tiny3ds_animation");
    ASSERT_EQ(animation != nullptr, c.animated) << c.label;
    if (animation != nullptr) {
      // The node rests at the origin for the whole range, so frames 1 to 3 repeat frame 0 and a
      // single key remains.
      EXPECT_EQ(Timestamps(*animation), std::vector<std::int32_t>{0}) << c.label;
      // Matrices are written with six digits.
      EXPECT_NEAR(animation->parameter("matrices").array().flat_numbers()[12], -c.offset, 1e-10);
    }
  }
}

TEST_F(CameraExportTest, LaterKeysCompareExactlyWithThePreviousFrame) {
  INode* node = hostrt::CreateNode(L"Creep");
  hostrt::AddNodeTMKey(node, 0, Translation(0.0f, 0.0f, 0.0f));
  // Far below the first key's tolerance, yet a change.
  hostrt::AddNodeTMKey(node, 160, Translation(1.0f / 1048576.0f, 0.0f, 0.0f));
  hostrt::SetSceneTime(0);
  const scenetext::Document scene = Write([node](SceneExporter& e) { e.ExportTransformAnimation(node, true, true); });
  // Frame 0 equals the written transform and still gets a key, because frame 1 differs from it;
  // frames 2 and 3 repeat frame 1.
  EXPECT_EQ(Timestamps(scene.get(Kind::Animation, "Creep3ds_animation")), (std::vector<std::int32_t>{0, 33}));
}

TEST_F(CameraExportTest, NodesWithoutMotionWriteOnlyTheirTransform) {
  INode* parent = hostrt::CreateNode(L"Parent");
  hostrt::AddNodeTMKey(parent, 0, Translation(0.0f, 0.0f, 0.0f));
  hostrt::AddNodeTMKey(parent, 3 * 160, Translation(0.0f, 6.0f, 0.0f));
  // Moves with its parent only: animated, but constant relative to it.
  INode* child = hostrt::CreateNode(L"Child", parent);
  hostrt::SetNodeTM(child, Translation(1.0f, 0.0f, 0.0f));
  INode* still = hostrt::CreateNode(L"Still");

  struct Case {
    const char* label;
    INode* node;
    bool exported;
  };
  const Case cases[] = {
      {"static node", still, true},
      {"moving with its parent", child, true},
      {"moving but nothing exported", parent, false},
  };
  for (const Case& c : cases) {
    const scenetext::Document scene =
        Write([&c](SceneExporter& e) { e.ExportTransformAnimation(c.node, true, c.exported); });
    // The transform is written in every case, also when the last argument is false; only the
    // animation is left out.
    EXPECT_EQ(scene.root.children_of(Kind::Transform).size(), 1u) << c.label;
    EXPECT_EQ(scene.find(Kind::Animation), nullptr) << c.label;
  }

  // The same switch off: no animation for a moving node either.
  options->transformAnimations = false;
  const scenetext::Document off = Write([parent](SceneExporter& e) { e.ExportTransformAnimation(parent, true, true); });
  EXPECT_EQ(off.find(Kind::Animation), nullptr);
}

}  // namespace
