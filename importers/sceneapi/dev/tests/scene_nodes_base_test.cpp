// The import module and the keyed transform animation, checked on the calls they make.
#include <memory>

#include <gtest/gtest.h>

#include "call_log_api.h"
#include "defaultrtmodule.h"
#include "fbxanimation.h"
#include "passthroughfactory.h"
#include "qelsceneapi_oo.h"

namespace {

// Fixture that joins a call log, a pass-through factory and the scene front end. The three members
// must keep this order: sink takes the address of api and scene takes the address of sink, and
// members are built top down and destroyed in reverse.
class NodeWrite : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this only drops what building sink and scene
  // may have logged. After it, front() and the fixed indices in the tests refer to the test's own
  // writes.
  void SetUp() override {
    api.calls.clear();
    api.parameters.clear();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& p : api.parameters) out.push_back(p.name);
    return out;
  }
  CallLogApi api;
  qel::PassThroughFactory sink{&api};
  qel::qelSceneapi_oo scene{&sink};
};

TEST_F(NodeWrite, FreshModuleWritesElevenOptionsInOrder) {
  qel::DefaultRTModule module;
  scene.add(module);
  EXPECT_EQ(api.calls.front(), "begin_load qelrtopt.so");
  EXPECT_EQ(api.calls.back(), "end_load");
  EXPECT_EQ(names(), (std::vector<std::string>{"import_mode", "import_merge_groups", "import_merge_objects",
                                               "import_up_vector", "meter_scale", "import_keep_original",
                                               "import_center_geometry", "import_snap_to_ground",
                                               "import_adjust_camera", "import_adjust_environment", "ext"}));
  const std::vector<std::pair<std::uint32_t, double>> expected = {{7, 1}, {7, 1}, {7, 1}, {6, 0}, {3, 1}, {7, 0},
                                                                  {7, 1}, {7, 0}, {7, 1}, {7, 1}, {7, 1}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(api.parameters[i].name);
    EXPECT_EQ(api.parameters[i].type, expected[i].first);
    EXPECT_EQ(api.parameters[i].numbers.at(0), expected[i].second);
  }
  EXPECT_FALSE(module.is_defined());
  module.define(scene);
  EXPECT_FALSE(module.is_defined());
}

TEST_F(NodeWrite, ModuleCameraNameAndTypedSetters) {
  qel::DefaultRTModule module;
  module.set_import_use_camera("Camera001");
  module.set_meter_scale(39.37008f);
  module.set_import_up_vector(2);
  scene.add(module);
  const auto n = names();
  // Eleven options plus the camera name. It goes in just before ext, so indices 0 to 9 are the
  // same as for a fresh module. The assertion also guards the indexing below.
  ASSERT_EQ(n.size(), 12u);
  EXPECT_EQ(n[10], "import_use_camera");
  EXPECT_EQ(api.parameters[10].text, "Camera001");
  EXPECT_EQ(n[11], "ext");
  EXPECT_EQ(api.parameters[4].type, 3u);
  // The setter takes a float, so the expected value is the float widened to double; the plain
  // double 39.37008 would differ in its last digits.
  EXPECT_EQ(api.parameters[4].numbers[0], double(39.37008f));
  EXPECT_EQ(api.parameters[3].type, 6u);
  EXPECT_EQ(api.parameters[3].numbers[0], 2);
}

TEST_F(NodeWrite, FreshAnimationWritesEmptyKeyArrays) {
  qel::FBXAnimation animation("Box001 3ds_animation", 0.0f, 1.25f, true);
  scene.add(animation);
  EXPECT_EQ(api.calls.front(), "begin_animation fbx_animation_2 Box001 3ds_animation");
  EXPECT_EQ(api.calls.back(), "end_animation");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"start_time", "duration", "timestamps", "matrices", "interpolate", "folder"}));
  EXPECT_EQ(api.parameters[1].numbers[0], 1.25);
  EXPECT_EQ(api.parameters[2].type, 0x8006u);
  EXPECT_EQ(api.parameters[2].array_count, 0u);
  EXPECT_EQ(api.parameters[3].type, 0x8009u);
  EXPECT_EQ(api.parameters[4].numbers[0], 1);
  EXPECT_EQ(api.parameters[5].text, "");
}

TEST_F(NodeWrite, UnequalKeyListsReportAnErrorAndStillWriteTheBlock) {
  qel::FBXAnimation animation("a", 0.0f, 1.0f, false);
  animation.add_key(0, qelMatrix());
  animation.add_key(33, qelMatrix());
  animation.add_timestamp(66);
  animation.set_legacy_type(true);
  animation.set_folder("anim");
  scene.add(animation);
  const std::vector<std::string> expected = {"begin_animation fbx_animation a",
                                             "parameter start_time 3",
                                             "parameter duration 3",
                                             "error Number of timestamps(3) does not match number of matrices(2)",
                                             "parameter timestamps 32774",
                                             "parameter matrices 32777",
                                             "parameter interpolate 7",
                                             "parameter folder 10",
                                             "end_animation"};
  EXPECT_EQ(api.calls, expected);
  EXPECT_EQ(api.parameters[2].array_count, 3u);
  EXPECT_EQ(api.parameters[3].array_count, 2u);
  EXPECT_EQ(api.parameters[5].text, "anim");
  // Writing twice writes the same block twice.
  const auto first = api.calls;
  api.calls.clear();
  scene.add(animation);
  EXPECT_EQ(api.calls, first);
}

}  // namespace
