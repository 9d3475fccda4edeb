/*
 * Runs the object-oriented wrapper qelSceneapi_oo over a recording interface and compares the
 * calls, type codes and values that arrive there. The sink gives the wrapper its interface and
 * logs begin_scene into the same list, so the order between sink and interface can be checked too.
 * Constructing a wrapper already logs calls, so tests that compare the whole log clear it first.
 * Further tests cover a wrapper with no interface, with no sink and with its default one, and the
 * version texts.
 */
#include "qelsceneapi_oo.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "call_log_api.h"
#include "lightfactory.h"
#include "lightnode.h"
#include "sceneapi_version.h"

namespace {

// A sink over a CallLogApi (or over nothing) that logs begin_scene among the calls.
class LogSink : public qel::LightFactory {
 public:
  explicit LogSink(CallLogApi* api) : api_(api) {}
  // Hands out the same object each time and keeps ownership with the test. The interface is a
  // plain member of the fixture, so the wrapper must not delete it.
  qelScene_api* create_api() override { return api_; }
  void begin_scene(qel::qelSceneapi_oo*) override {
    ++begin_scene_calls;
    if (api_ != nullptr) api_->calls.push_back("begin_scene");
  }
  void close() override {}
  int begin_scene_calls = 0;

 private:
  CallLogApi* api_;
};

// Gives each test its own log and a sink bound to it, so calls recorded by one test do not appear
// in another.
class Wrapper : public ::testing::Test {
 protected:
  CallLogApi api;
  LogSink sink{&api};
};

// The scene must be started on the sink before the banner and the version are written, and all of
// it happens in the constructor.
TEST_F(Wrapper, StartsTheSceneWithHeaderBannerAndVersionNine) {
  qel::qelSceneapi_oo scene(&sink);
  ASSERT_EQ(api.calls.size(), 3u);
  EXPECT_EQ(api.calls[0], "begin_scene");
  EXPECT_EQ(api.calls[1], "print " + sceneapi_banner());
  EXPECT_EQ(api.calls[2], "version 9");
  EXPECT_EQ(scene.api(), &api);
}

TEST(WrapperWithoutInterface, WritesNothingAndEveryOperationIsHarmless) {
  LogSink sink(nullptr);
  qel::qelSceneapi_oo scene(&sink);
  // With no interface the sink is not even told that a scene begins.
  EXPECT_EQ(sink.begin_scene_calls, 0);
  EXPECT_EQ(scene.api(), nullptr);
  // Nothing may reach a null interface.
  scene.begin_group("g");
  scene.set_parameter("p", 0.5f);
  scene.set_array("a", std::vector<int>{1, 2});
  scene.set_transform(qelMatrix(), true);
  scene.error("e");
  // The counters belong to the wrapper, so ids and shader numbers are still handed out when
  // nothing can be written.
  EXPECT_EQ(scene.new_id(), 1);
  EXPECT_EQ(scene.begin_shader("qel_diffuse"), 1u);

  qel::qelSceneapi_oo no_sink(nullptr);
  EXPECT_EQ(no_sink.api(), nullptr);
}

// Without a sink argument there is still an interface to call, one that answers false, so callers
// need no null check. Passing a null sink explicitly leaves the interface null instead.
TEST(WrapperDefault, DiscardsEverything) {
  qel::qelSceneapi_oo scene;
  ASSERT_NE(scene.api(), nullptr);
  EXPECT_FALSE(scene.api()->begin_group("g", true));
  scene.set_parameter("p", std::string("v"));
}

TEST_F(Wrapper, NumbersShadersAndIdsFromOneAndRestartsOnSetApi) {
  qel::qelSceneapi_oo scene(&sink);
  api.calls.clear();
  EXPECT_EQ(scene.begin_shader("qel_diffuse"), 1u);
  scene.end_shader();
  EXPECT_EQ(scene.begin_shader("qel_plastic_simple"), 2u);
  // Ids have a counter of their own: two shaders have been numbered by now and the first id is
  // still 1.
  EXPECT_EQ(scene.new_id(), 1);
  EXPECT_EQ(scene.new_id(), 2);
  EXPECT_EQ(api.calls, (std::vector<std::string>{"define_shader qel_diffuse 1", "end_shader",
                                                 "define_shader qel_plastic_simple 2", "id 1", "id 2"}));
  // Setting the interface restarts both counters, even when it is the same one as before.
  scene.set_api(&api);
  EXPECT_EQ(scene.begin_shader("x"), 1u);
  EXPECT_EQ(scene.new_id(), 1);
}

TEST_F(Wrapper, TypedParametersPassTheirCodesAndValues) {
  qel::qelSceneapi_oo scene(&sink);
  scene.set_parameter("s", std::string("perspective"));
  scene.set_parameter("c", qelColor(0.5f, 0.25f, 1.25f));
  scene.set_parameter("v", qelVector(1, -8.125, 0.5));
  scene.set_parameter("d", 0.5);
  scene.set_parameter("f", 0.25f);
  scene.set_parameter("i", -3);
  scene.set_parameter("t", true);
  scene.set_parameter("o", false);
  struct Expected {
    std::uint32_t type;
    std::vector<double> numbers;
  };
  // Type code and numbers for each call above, in order. The numbers are exactly representable as
  // float, so widening them to double allows an exact comparison. The text has no numbers and is
  // checked at the end.
  const Expected expected[] = {
      {10, {}}, {1, {0.5, 0.25, 1.25}}, {5, {1, -8.125, 0.5}}, {4, {0.5}}, {3, {0.25}}, {6, {-3}}, {7, {1}}, {7, {0}}};
  ASSERT_EQ(api.parameters.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(api.parameters[i].name);
    EXPECT_EQ(api.parameters[i].type, expected[i].type);
    EXPECT_EQ(api.parameters[i].numbers, expected[i].numbers);
  }
  EXPECT_EQ(api.parameters[0].text, "perspective");
}

// A string literal converts to bool by a built-in conversion, which overload resolution prefers
// over building a std::string. The throwing overload keeps such a call from being written as a
// switch.
TEST_F(Wrapper, CStringValueThrowsAndWritesNothing) {
  qel::qelSceneapi_oo scene(&sink);
  api.parameters.clear();
  try {
    scene.set_parameter("projection", "perspective");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "const char * are deprecated");
  }
  EXPECT_TRUE(api.parameters.empty());
}

TEST_F(Wrapper, ArraysPassARecordIntoTheCallersVector) {
  qel::qelSceneapi_oo scene(&sink);
  const std::vector<qelMatrix> matrices(2);
  const std::vector<int> ints{1, 2, 3};
  const std::vector<float> floats{0.5f};
  const std::vector<double> doubles{0.25, 0.5, 1.25, 2.5};
  const std::vector<float> seven(7, 1.0f);
  scene.set_array("m", matrices);
  scene.set_array("i", ints);
  scene.set_array("f", floats);
  scene.set_array("d", doubles);
  // Seven floats make two whole triples, and the seventh is left out of the count.
  scene.set_vec3_array("c", seven);
  scene.set_vec3_array("e", std::vector<float>());
  struct Expected {
    std::uint32_t type;
    std::uint32_t count;
  };
  // An array's code is its element's code plus 0x8000: the matrix code 9 gives 0x8009 and the
  // colour code 1 gives 0x8001.
  const Expected expected[] = {{0x8009, 2}, {0x8006, 3}, {0x8003, 1}, {0x8004, 4}, {0x8001, 2}, {0x8001, 0}};
  ASSERT_EQ(api.parameters.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(api.parameters[i].name);
    EXPECT_EQ(api.parameters[i].type, expected[i].type);
    EXPECT_EQ(api.parameters[i].array_count, expected[i].count);
  }
}

TEST_F(Wrapper, TransformReplaceChoosesAbsoluteOrRelative) {
  qel::qelSceneapi_oo scene(&sink);
  api.calls.clear();
  qelMatrix m;
  m.m[12] = 2.0;
  // Leaving out the second argument has to mean the same as false, a relative transform.
  scene.set_transform(m);
  scene.set_transform(m, false);
  scene.set_transform(m, true);
  scene.set_flags(0x8400);
  EXPECT_EQ(api.calls, (std::vector<std::string>{"transform 2.000000", "transform 2.000000", "set_transform 2.000000",
                                                 "flags 33792"}));
}

TEST_F(Wrapper, OneArgumentTransformGoesThroughTheVirtualTable) {
  // The override hides the base overloads of the same name, and the using declaration brings the
  // one-argument form back. The start value -1 tells a call that never arrived from one that
  // arrived with false.
  class Override : public qel::qelSceneapi_oo {
   public:
    using qel::qelSceneapi_oo::qelSceneapi_oo;
    using qel::qelSceneapi_oo::set_transform;
    void set_transform(const qelMatrix&, bool replace) override { seen = replace ? 1 : 0; }
    int seen = -1;
  };
  Override scene(&sink);
  scene.set_transform(qelMatrix());
  EXPECT_EQ(scene.seen, 0);
}

TEST_F(Wrapper, AddWritesTheNodeAndGroupsAreInline) {
  struct Node : qel::LightNode {
    // The progress call leaves a mark in the log, which shows that the node is written between the
    // two group calls.
    void write(qel::qelSceneapi_oo& scene) override { scene.progress("node", 0.5f); }
    void define(qel::qelSceneapi_oo&) override {}
    bool is_defined() const override { return false; }
  };
  qel::qelSceneapi_oo scene(&sink);
  api.calls.clear();
  Node node;
  scene.begin_group("object");
  scene.add(node);
  scene.end_group();
  scene.error("bad");
  EXPECT_EQ(api.calls,
            (std::vector<std::string>{"begin_group object inline", "progress node", "end_group", "error bad"}));
}

TEST(SceneapiVersion, NumbersStringsAndBanner) {
  EXPECT_EQ(sceneapi_version_string(), "11.2.0");
  EXPECT_EQ(sceneapi_version_string_full(), "11.2.0.53");
  const std::string banner = sceneapi_banner();
  const std::string prefix = "Orbenza SceneApi oo 11.2.0  (built ";
  ASSERT_EQ(banner.compare(0, prefix.size(), prefix), 0) << banner;
  EXPECT_EQ(banner.back(), ')');
  // The build time changes, so only its length is checked: 24 characters for the stamp and one for
  // the closing parenthesis.
  EXPECT_EQ(banner.size(), prefix.size() + 24 + 1) << "time stamp like Fri Feb 11 13:51:42 2022";
}

}  // namespace
