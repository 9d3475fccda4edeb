// The loader builds the host scene from a file, read back through the SDK's interfaces; a refused
// file leaves the scene as it was.
#include "maxsceneload/scene_loader.h"

// Host SDK and control API
#include "GetCOREInterface.h"
#include "ILayer.h"
#include "ILayerManager.h"
#include "hostrt/reset.h"
#include "hostrt/scene_control.h"
#include "imtl.h"
#include "inode.h"
#include "maxapi.h"
#include "object.h"
#include "units.h"

// Test fixtures
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Gives each test a scratch folder for scene files and a clean host afterwards. The host scene is
// global, reached through GetCOREInterface, so whatever one test loads would otherwise still be
// there for the next.
class SceneLoaderTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early. Members are destroyed after this body, so
  // the host is reset while the scratch folder still exists.
  ~SceneLoaderTest() override { hostrt::ResetHost(); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.file(name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path) << text;
    return path;
  }

  qeltest::ScratchFolder dir_;
};

INode* Child(INode* node, int index) { return node->GetChildNode(index); }

// Copying into a wstring makes EXPECT_EQ compare the text; two raw character pointers would be
// compared by address.
std::wstring Name(INode* node) { return node->GetName(); }

TEST_F(SceneLoaderTest, BuildsTheExampleSceneWithHierarchyLayersKeysAndCamera) {
  std::string error;
  ASSERT_TRUE(maxscene::LoadSceneFile(QEL_EXAMPLE_SCENES "/moving_camera.json", error)) << error;
  Interface* ip = GetCOREInterface();
  EXPECT_EQ(ip->GetTime(), 0);
  EXPECT_EQ(ip->GetAnimRange().Start(), 0);
  EXPECT_EQ(ip->GetAnimRange().End(), 1600);
  EXPECT_EQ(GetTicksPerFrame(), 160);
  // Both variables start with values other than the expected 4 and 1, so a call that left them
  // untouched would fail.
  int type = -1;
  float scale = 0.0f;
  GetSystemUnitInfo(&type, &scale);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(scale, 1.0f);

  INode* root = ip->GetRootNode();
  // Table, Camera001, its target, Rug (hair), Path001 (spline), Lamp001 and Omni001.
  ASSERT_EQ(root->NumberOfChildren(), 7);
  INode* table = Child(root, 0);
  EXPECT_EQ(Name(table), L"Table");
  // The host packs a colour with red in the lowest byte, so the file's order of 87, 225, 198
  // becomes 0xC6E157.
  EXPECT_EQ(table->GetWireColor(), 87u | (225u << 8) | (198u << 16));
  ASSERT_EQ(table->NumberOfChildren(), 1);
  INode* box = Child(table, 0);
  EXPECT_EQ(Name(box), L"Box001");
  EXPECT_EQ(box->GetParentNode(), table);

  // The box moves from (0, 0, 10) to (40, 0, 10): halfway at tick 800, and never for all time.
  Interval valid = FOREVER;
  // GetNodeTM narrows the interval it is given, so it must start as FOREVER. The keys at ticks 0
  // and 1600 put x at 40 * 800 / 1600 = 20.
  const Matrix3 middle = box->GetNodeTM(800, &valid);
  EXPECT_FLOAT_EQ(middle.GetTrans().x, 20.0f);
  EXPECT_FLOAT_EQ(middle.GetTrans().z, 10.0f);
  EXPECT_FALSE(valid == FOREVER);
  Interval still = FOREVER;
  // The table has no animation, so the interval must come back unnarrowed; this is the counterpart
  // to the box above.
  table->GetNodeTM(800, &still);
  EXPECT_TRUE(still == FOREVER);

  const ObjectState boxState = box->EvalWorldState(0);
  ASSERT_NE(boxState.obj, nullptr);
  EXPECT_EQ(boxState.obj->SuperClassID(), static_cast<SClass_ID>(GEOMOBJECT_CLASS_ID));

  INode* camera = Child(root, 1);
  EXPECT_EQ(Name(camera), L"Camera001");
  const ObjectState cameraState = camera->EvalWorldState(0);
  ASSERT_NE(cameraState.obj, nullptr);
  // This must stay an ASSERT: the static_cast to CameraObject below has no run-time check and is
  // only valid for an object of this superclass.
  ASSERT_EQ(cameraState.obj->SuperClassID(), static_cast<SClass_ID>(CAMERA_CLASS_ID));
  CameraState state;
  Interval cameraValid = FOREVER;
  static_cast<CameraObject*>(cameraState.obj)->EvalCameraState(0, cameraValid, &state);
  // The field of view is in radians: 0.785398 is a quarter of pi, or 45 degrees.
  EXPECT_FLOAT_EQ(state.fov, 0.785398f);
  EXPECT_EQ(state.manualClip, 1);
  EXPECT_FLOAT_EQ(state.hither, 2.5f);
  EXPECT_FLOAT_EQ(state.yon, 500.0f);
  // The link made from the target's name must lead to the very node built from the file, so the
  // pointers are compared.
  EXPECT_EQ(hostrt::NodeTarget(camera), Child(root, 2));
  EXPECT_FLOAT_EQ(camera->GetNodeTM(1600).GetTrans().x, 50.0f);

  // GetLayerManager is declared on Interface13, not on the base Interface, hence the cast.
  ILayerManager* layers = static_cast<Interface13*>(ip)->GetLayerManager();
  ASSERT_EQ(layers->GetLayerCount(), 4);
  EXPECT_EQ(std::wstring(layers->GetLayer(1)->GetName().data()), L"Props");
  EXPECT_EQ(std::wstring(hostrt::NodeLayer(box)->GetName().data()), L"Props");
  EXPECT_EQ(std::wstring(hostrt::NodeLayer(camera)->GetName().data()), L"Cameras");

  // The hair node carries its modifier; the spline, the photometric and the omni light follow.
  INode* rug = Child(root, 3);
  EXPECT_EQ(Name(rug), L"Rug");
  ASSERT_EQ(hostrt::NodeModifierCount(rug), 1);
  EXPECT_EQ(hostrt::NodeModifier(rug, 0)->ClassName(), L"Hair_and_Fur");
  const struct {
    int index;
    const wchar_t* name;
    SClass_ID superClass;
  } kinds[] = {{4, L"Path001", SHAPE_CLASS_ID}, {5, L"Lamp001", LIGHT_CLASS_ID}, {6, L"Omni001", LIGHT_CLASS_ID}};
  for (const auto& kind : kinds) {
    INode* node = Child(root, kind.index);
    EXPECT_EQ(Name(node), kind.name);
    ASSERT_NE(node->EvalWorldState(0).obj, nullptr);
    EXPECT_EQ(node->EvalWorldState(0).obj->SuperClassID(), kind.superClass);
  }
  EXPECT_EQ(std::wstring(hostrt::NodeLayer(Child(root, 5))->GetName().data()), L"Lights");
}

// Loads a good scene first, so that there is something to lose, then checks after each refusal
// that its seven root nodes are still in place.
TEST_F(SceneLoaderTest, RefusedFilesLeaveTheSceneAsItWas) {
  std::string error;
  ASSERT_TRUE(maxscene::LoadSceneFile(QEL_EXAMPLE_SCENES "/moving_camera.json", error)) << error;
  struct Case {
    const char* name;
    std::string text;
    // What follows the path in the error, beginning with the colon.
    std::string message;
  };
  // The first row is refused by the schema and so carries a JSON pointer; the other two pass it
  // and fail in the builder, which names the node instead. In the builder row node a is valid and
  // comes before the bad b, so a half-built scene would show. HairCount 0 is just below its lowest
  // value, 1.
  const std::vector<Case> cases = {
      {"schema", R"({"version": 1, "nodes": [{"name": "a", "hidden": 1}]})",
       ": /nodes/0/hidden: expected true or false, found 1"},
      {"builder", R"({"version": 1, "nodes": [{"name": "a"}, {"name": "b", "modifiers": [{"type": "Bend"}]}]})",
       ": node \"b\": modifier \"Bend\": the runtime knows only the modifier Hair_and_Fur"},
      {"hair property",
       R"({"version": 1, "nodes": [{"name": "h", "object": {"type": "mesh"}, "modifiers": [{"type": "Hair_and_Fur", "properties": {"HairCount": 0}}]}]})",
       ": node \"h\": modifier \"Hair_and_Fur\": property \"HairCount\": expected a whole number from 1 to 100000"},
  };
  for (const Case& row : cases) {
    const std::string path = Write(std::string(row.name) + ".json", row.text);
    EXPECT_FALSE(maxscene::LoadSceneFile(path, error)) << row.name;
    EXPECT_EQ(error, path + row.message) << row.name;
    // The root is fetched again after each load, so the check does not lean on a pointer from
    // before it.
    INode* root = GetCOREInterface()->GetRootNode();
    ASSERT_EQ(root->NumberOfChildren(), 7) << row.name;
    EXPECT_EQ(Name(Child(root, 0)), L"Table") << row.name;
  }
}

TEST_F(SceneLoaderTest, BuildsHairModifiersAndKeyedObjectOffsets) {
  const std::string path = Write("hair.json", R"({"version": 1, "nodes": [
    {"name": "Furry", "hidden": true, "objectOffset": {"keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 160, "position": [0, 0, 4]}]},
     "object": {"type": "convertible", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]]},
     "modifiers": [{"type": "Hair_and_Fur", "properties": {"HairRootThickness": 2, "MaterialTipColor": [250, 250, 250]}}]}]})");
  std::string error;
  ASSERT_TRUE(maxscene::LoadSceneFile(path, error)) << error;
  INode* furry = hostrt::FindNode(L"Furry");
  ASSERT_NE(furry, nullptr);
  EXPECT_NE(furry->IsNodeHidden(TRUE), 0);
  // The node has no transform of its own, so the result is the object offset alone: halfway
  // between the keys at 0 and 160, z is 4 * 80 / 160 = 2.
  EXPECT_FLOAT_EQ(furry->GetObjTMAfterWSM(80).GetTrans().z, 2.0f);
  ASSERT_EQ(hostrt::NodeModifierCount(furry), 1);
  EXPECT_EQ(hostrt::NodeModifier(furry, 0)->ClassName(), L"Hair_and_Fur");
}

// Loads three files in a row without a reset between them, and looks nodes up anew after each load
// instead of keeping pointers across it.
TEST_F(SceneLoaderTest, BuildsLightsMaterialsShapesAndDeformables) {
  std::string error;
  ASSERT_TRUE(maxscene::LoadSceneFile(QEL_SCENE_CORPUS "/lights_and_sky.json", error)) << error;
  for (const wchar_t* name : {L"Lamp", L"Panel", L"Ball", L"Omni001", L"Sky"}) {
    INode* node = hostrt::FindNode(name);
    ASSERT_NE(node, nullptr) << name;
    ASSERT_NE(node->EvalWorldState(0).obj, nullptr) << name;
    EXPECT_EQ(node->EvalWorldState(0).obj->SuperClassID(), static_cast<SClass_ID>(LIGHT_CLASS_ID)) << name;
  }

  ASSERT_TRUE(maxscene::LoadSceneFile(QEL_SCENE_CORPUS "/materials.json", error)) << error;
  INode* plane = hostrt::FindNode(L"Plane");
  ASSERT_NE(plane, nullptr);
  ASSERT_NE(plane->GetMtl(), nullptr);
  EXPECT_EQ(std::wstring(plane->GetMtl()->GetName().data()), L"Both");
  EXPECT_EQ(plane->GetMtl()->NumSubMtls(), 3);
  // An empty slot is null but still counts towards the three, so the sub-materials after it keep
  // their indices.
  EXPECT_EQ(plane->GetMtl()->GetSubMtl(1), nullptr);

  ASSERT_TRUE(maxscene::LoadSceneFile(QEL_SCENE_CORPUS "/shapes_hair_deform.json", error)) << error;
  INode* path = hostrt::FindNode(L"Path");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->EvalWorldState(0).obj->SuperClassID(), static_cast<SClass_ID>(SHAPE_CLASS_ID));
  INode* wobble = hostrt::FindNode(L"Wobble");
  ASSERT_NE(wobble, nullptr);
  Object* deforming = wobble->EvalWorldState(0).obj;
  ASSERT_NE(deforming, nullptr);
  EXPECT_NE(deforming->IsDeformable(), 0);
  // An object whose vertices change over time must not claim to be valid forever, or a caller
  // could keep the shape from tick 0 for every later time.
  EXPECT_FALSE(deforming->ObjectValidity(0) == FOREVER);
}

}  // namespace

// Needs no fixture, as the conversion does not touch the scene. The input has UTF-8 sequences of
// one, two, three and four bytes; C3 A9, for instance, decodes to U+00E9. The closing z shows that
// decoding resumes at the right byte after the longest one.
TEST(WideTextTest, CharactersOutsideTheBmpKeepTheirCodePoint) {
  // One code point on UTF-32 wchar_t, a surrogate pair on UTF-16 wchar_t: the literal says which.
  EXPECT_EQ(maxscene::WideText("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80z"), L"a\u00e9\u65e5\U0001F600z");
}
