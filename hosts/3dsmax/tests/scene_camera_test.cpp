// Cameras: keyed camera state with validity, the camera object's ids, and target cameras.

// Project
#include "scene_test_support.h"

// Host SDK
#include "gencam.h"
#include "inode.h"
#include "object.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>

namespace {

using scenetest::ExpectInterval;
using scenetest::ExpectRow;
using scenetest::Translation;

// Single precision to match the float fov values. Expectations derived from it, such as 3 * kPi /
// 8 for the midpoint of two keys, are compared with EXPECT_FLOAT_EQ, which allows for the rounding
// of the interpolation.
constexpr float kPi = 3.14159265f;

// The inherited SetUp and TearDown both reset the scene, so a camera or node pointer is good only
// inside the test that created it, and each test may reuse the name Camera001.
class SceneCameraTest : public scenetest::SceneTest {};

// Sets just these three fields; whatever else a CameraKey holds keeps its default.
hostrt::CameraKey Key(float fov, float hither, float yon) {
  hostrt::CameraKey key;
  key.fov = fov;
  key.hither = hither;
  key.yon = yon;
  return key;
}

TEST_F(SceneCameraTest, FreeCameraIsEvaluatedFromTheNode) {
  INode* node = hostrt::CreateNode(L"Camera001");
  // The trailing 1 turns manual clipping on and comes back below as state.manualClip.
  GenCamera* camera = hostrt::SetCameraObject(node, Key(kPi / 2, 0.5f, 800.0f), 1);

  Object* evaluated = node->EvalWorldState(0).obj;
  ASSERT_EQ(evaluated, camera);
  EXPECT_EQ(evaluated->SuperClassID(), static_cast<SClass_ID>(CAMERA_CLASS_ID));
  EXPECT_EQ(evaluated->ClassID(), Class_ID(SIMPLE_CAM_CLASS_ID, 0));
  EXPECT_EQ(camera->Type(), FREE_CAMERA);

  CameraState state;
  Interval valid = FOREVER;
  // The camera has no keys, so its state is constant: evaluating at 40 succeeds and leaves the
  // FOREVER passed in through valid as it was.
  EXPECT_EQ(static_cast<CameraObject*>(evaluated)->EvalCameraState(40, valid, &state), REF_SUCCEED);
  EXPECT_FLOAT_EQ(state.fov, kPi / 2);
  EXPECT_EQ(state.manualClip, 1);
  EXPECT_FLOAT_EQ(state.hither, 0.5f);
  EXPECT_FLOAT_EQ(state.yon, 800.0f);
  EXPECT_EQ(state.isOrtho, FALSE);
  EXPECT_EQ(valid, FOREVER);
  EXPECT_EQ(camera->ObjectValidity(40), FOREVER);
  // A null state pointer is answered with REF_FAIL, not an exception.
  EXPECT_EQ(camera->EvalCameraState(0, valid, nullptr), REF_FAIL);
}

TEST_F(SceneCameraTest, KeyedStateInterpolatesAndNarrowsTheValidity) {
  INode* node = hostrt::CreateNode(L"Camera001");
  GenCamera* camera = hostrt::SetCameraObject(node, Key(kPi / 2, 1.0f, 1000.0f));
  hostrt::AddCameraKey(camera, 0, Key(kPi / 2, 1.0f, 1000.0f));
  hostrt::AddCameraKey(camera, 100, Key(kPi / 4, 1.0f, 500.0f));

  CameraState state;
  // The interval is both input and output: the camera narrows what the caller passes in. Time 50
  // lies halfway between the keys at 0 and 100, so fov is (pi/2 + pi/4) / 2 = 3pi/8 and yon is
  // (1000 + 500) / 2 = 750. The state changes at every tick there, so 20..500 shrinks to the
  // single instant 50..50.
  Interval between(20, 500);
  camera->EvalCameraState(50, between, &state);
  EXPECT_FLOAT_EQ(state.fov, 3 * kPi / 8);
  EXPECT_FLOAT_EQ(state.yon, 750.0f);
  EXPECT_FLOAT_EQ(state.hither, 1.0f);
  ExpectInterval(between, 50, 50);
  ExpectInterval(camera->ObjectValidity(50), 50, 50);

  // Past the last key the state holds that key's values, so the validity is open-ended from 100
  // onwards.
  Interval after = FOREVER;
  camera->EvalCameraState(200, after, &state);
  EXPECT_FLOAT_EQ(state.fov, kPi / 4);
  ExpectInterval(after, 100, TIME_PosInfinity);

  Interval fovValid = FOREVER;
  // Before the first key its value holds as well, and the validity ends at that key's time, 0.
  EXPECT_FLOAT_EQ(camera->GetFOV(-10, fovValid), kPi / 2);
  ExpectInterval(fovValid, TIME_NegInfinity, 0);

  // The host's own setter keys a keyed value at the time.
  camera->SetFOV(100, kPi / 3);
  // GetFOV needs an interval to narrow, but only the value matters here: pi/3 has taken the place
  // of the pi/4 keyed at 100.
  Interval ignored = FOREVER;
  EXPECT_FLOAT_EQ(camera->GetFOV(100, ignored), kPi / 3);
}

TEST_F(SceneCameraTest, TargetCameraAimsAtItsTargetNode) {
  INode* cameraNode = hostrt::CreateTargetCamera(L"Camera001");
  INode* targetNode = hostrt::NodeTarget(cameraNode);
  ASSERT_NE(targetNode, nullptr);
  EXPECT_STREQ(targetNode->GetName(), L"Camera001.Target");
  EXPECT_EQ(targetNode->GetParentNode(), hostrt::SceneRoot());

  Object* target = targetNode->EvalWorldState(0).obj;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->ClassID(), Class_ID(0x1020, 0));
  EXPECT_EQ(target->SuperClassID(), static_cast<SClass_ID>(GEOMOBJECT_CLASS_ID));
  // The target has a geometry superclass, so the superclass alone does not tell it apart from real
  // geometry; it does report itself as not renderable.
  EXPECT_EQ(target->IsRenderable(), 0);

  Object* camera = cameraNode->EvalWorldState(0).obj;
  EXPECT_EQ(camera->ClassID(), Class_ID(LOOKAT_CAM_CLASS_ID, 0));
  EXPECT_EQ(static_cast<GenCamera*>(camera)->Type(), TARGETED_CAMERA);

  // The target sits 10 units along +Y from the camera at the same height. A camera looks down its
  // local negative Z, so its Z axis, row 2, must point away from the target: (0, -1, 0). Row 3 is
  // the position, which aiming leaves at (0, 0, 10).
  hostrt::SetNodeTM(cameraNode, Translation(0, 0, 10));
  hostrt::SetNodeTM(targetNode, Translation(0, 10, 10));
  const Matrix3 tm = cameraNode->GetNodeTM(0);
  ExpectRow(tm, 2, Point3(0.0f, -1.0f, 0.0f));
  ExpectRow(tm, 3, Point3(0.0f, 0.0f, 10.0f));
}

// A camera of someone else's making, which the scene does not own.
class StrayCamera : public GenCamera {
 public:
  // The overrides return fixed answers because the test passes only the object's address; they are
  // there so that the class can be instantiated.
  RefResult EvalCameraState(TimeValue, Interval&, CameraState*) override { return REF_FAIL; }
  int Type() override { return FREE_CAMERA; }
  void SetType(int) override {}
  void SetFOV(TimeValue, float) override {}
  float GetFOV(TimeValue, Interval&) override { return 0.0f; }
  void SetTDist(TimeValue, float) override {}
  float GetTDist(TimeValue, Interval&) override { return 0.0f; }
  int GetManualClip() override { return 0; }
  void SetManualClip(int) override {}
  float GetClipDist(TimeValue, int, Interval&) override { return 0.0f; }
  void SetClipDist(TimeValue, int, float) override {}
  BOOL IsOrtho() override { return FALSE; }
  void SetOrtho(BOOL) override {}
};

TEST_F(SceneCameraTest, KeysForACameraOutsideTheSceneAreRefused) {
  // A genuine GenCamera that was never put on a node, so the refusal has to come from the scene
  // not knowing the object, not from its type. Null gets the same exception.
  StrayCamera stray;
  EXPECT_THROW(hostrt::AddCameraKey(&stray, 0, hostrt::CameraKey()), std::invalid_argument);
  EXPECT_THROW(hostrt::AddCameraKey(nullptr, 0, hostrt::CameraKey()), std::invalid_argument);
}

}  // namespace
