// Model files written here are loaded into the host scene and read back through the SDK's
// interfaces: meshes, materials and textures of an OBJ file, hierarchy, camera, light and
// animation of a Collada file, and files the importer refuses.
#include "maxsceneload/model_loader.h"

// Project
#include "scene_test_files.h"

// Host SDK and control API
#include "GetCOREInterface.h"
#include "MeshNormalSpec.h"
#include "gencam.h"
#include "genlight.h"
#include "hostrt/folders.h"
#include "hostrt/lights_control.h"
#include "hostrt/reset.h"
#include "hostrt/scene_control.h"
#include "inode.h"
#include "maxapi.h"
#include "mesh.h"
#include "object.h"
#include "plugapi.h"
#include "stdmat.h"
#include "triobj.h"
#include "units.h"

// Test fixtures
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes small model files into a scratch folder, loads them into the host scene and checks
// through the SDK what the loader built. The scene is shared by the whole process, so the fixture
// resets the host after each test. The expected positions follow from one rule: a file's (x, y, z)
// with Y up becomes the host's (x, -z, y). The last tests cover refused files, which must report
// an error that starts with their path, and the choice of the JSON reader by extension.
class ModelLoaderTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early. The scratch folder is a member and is
  // destroyed after this body, so the host lets go of the scene while the files still exist.
  ~ModelLoaderTest() override { hostrt::ResetHost(); }

  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the path is returned to a caller that loads it.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.file(name);
    std::ofstream(path) << text;
    return path;
  }

  qeltest::ScratchFolder dir_;
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Uses EXPECT because the fatal ASSERT macros only work in functions that return void. The
// reference points into the node's object, so it is of use only while the scene stays loaded.
Mesh& MeshOf(INode* node) {
  Object* object = node->EvalWorldState(0).obj;
  EXPECT_NE(object, nullptr);
  EXPECT_EQ(object->ClassID(), Class_ID(TRIOBJ_CLASS_ID, 0));
  return static_cast<TriObject*>(object)->GetMesh();
}

// Compares each coordinate on its own with an absolute tolerance, as the values have been through
// float matrix arithmetic.
void ExpectPoint(const Point3& actual, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(actual.x, x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, z, 1e-4f) << what;
}

// A quad and a triangle of one object in two materials; the default material that the importer
// adds stays unused. The quad's texture coordinates equal its OBJ x and y.
const char* const kTwoMaterialsObj = R"(mtllib two.mtl
o Panel
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 2 0 0
v 2 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vt 0.5 0.5
vn 0 0 1
usemtl Wood
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl Metal
f 2/5/1 5/5/1 6/5/1
)";

// Wood fills each value the test looks at, including four maps with paths relative to the model.
// Metal leaves out Ks and the maps, to show what the loader does without them.
const char* const kTwoMaterialsMtl = R"(newmtl Wood
Kd 0.5 0.25 0.125
Ks 0.25 0.25 0.25
Ns 32
map_Kd textures/wood.png
map_bump textures/wood_bump.png
map_d textures/wood_alpha.png
map_Ks textures/wood_spec.png
newmtl Metal
Kd 0.75 0.75 0.75
)";

TEST_F(ModelLoaderTest, ObjMeshesMaterialsAndTexturesComeInZUp) {
  // The material library must be there before the load, because the OBJ file names it in its
  // mtllib line.
  Write("two.mtl", kTwoMaterialsMtl);
  const std::string path = Write("two.obj", kTwoMaterialsObj);
  std::string error;
  ASSERT_TRUE(maxscene::LoadSceneOrModelFile(path, error)) << error;

  // The file's root holds nothing and gives no node.
  INode* root = hostrt::SceneRoot();
  ASSERT_EQ(root->NumberOfChildren(), 1);
  INode* panel = root->GetChildNode(0);
  EXPECT_STREQ(panel->GetName(), L"Panel");

  Mesh& mesh = MeshOf(panel);
  ASSERT_EQ(mesh.getNumFaces(), 3);
  // The quad is split into two triangles and the other face is one already, so the three faces
  // divide into two with id 0 (Wood) and one with id 1 (Metal).
  int perId[2] = {0, 0};
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    // Fatal, because the id is used as an index into perId on the next line.
    ASSERT_LT(mesh.faces[f].getMatID(), 2);
    ++perId[mesh.faces[f].getMatID()];
  }
  EXPECT_EQ(perId[0], 2);
  EXPECT_EQ(perId[1], 1);

  // OBJ is Y up: the file's y is the host's z.
  ASSERT_TRUE(mesh.mapSupport(1));
  EXPECT_FALSE(mesh.mapSupport(2));
  MeshMap& uvs = mesh.Map(1);
  MeshNormalSpec* normals = mesh.GetSpecifiedNormals();
  ASSERT_NE(normals, nullptr);
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    for (int c = 0; c < 3; ++c) {
      const Point3& p = mesh.verts[mesh.faces[f].v[c]];
      // The file's z is 0 at every vertex and becomes the host's -y, so the whole panel lies in
      // the plane y = 0.
      EXPECT_NEAR(p.y, 0.0f, 1e-6f);
      const Point3& uv = uvs.tv[uvs.tf[f].t[c]];
      if (mesh.faces[f].getMatID() == 0) {
        // The quad's corner (1, 1, 0) in the file arrives at (1, 0, 1), and its texture coordinate
        // (1, 1) must equal the host's x and z.
        ExpectPoint(uv, p.x, p.z, 0.0f, "uv of the quad");
      } else {
        // The triangle's three corners all use the fifth vt entry, 0.5 0.5.
        ExpectPoint(uv, 0.5f, 0.5f, 0.0f, "uv of the triangle");
      }
      const int index = normals->GetNormalIndex(f, c);
      // Fatal, since the index is used for the next lookup.
      ASSERT_GE(index, 0);
      EXPECT_TRUE(normals->GetNormalExplicit(index));
      // The file's normal (0, 0, 1) becomes (0, -1, 0) by the same axis change as the positions.
      // It must also be marked explicit, so that it is the file's normal and not one the host
      // computed.
      ExpectPoint(normals->GetNormal(f, c), 0.0f, -1.0f, 0.0f, "normal");
    }
  }

  Mtl* material = panel->GetMtl();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->ClassID(), Class_ID(0x200, 0));
  EXPECT_EQ(material->GetName(), MSTR(L"Panel materials"));
  // Both materials of the object end up under one parent material on the node. Their order has to
  // match the face ids counted above: 0 is Wood, 1 is Metal.
  ASSERT_EQ(material->NumSubMtls(), 2);
  Mtl* woodMtl = material->GetSubMtl(0);
  ASSERT_NE(woodMtl, nullptr);
  // The class is asserted before the cast, because static_cast checks nothing at run time.
  ASSERT_EQ(woodMtl->ClassID(), Class_ID(DMTL_CLASS_ID, 0));
  auto* wood = static_cast<StdMat2*>(woodMtl);
  EXPECT_EQ(wood->GetName(), MSTR(L"Wood"));
  EXPECT_EQ(wood->GetDiffuse(0), Color(0.5f, 0.25f, 0.125f));
  EXPECT_EQ(wood->GetSpecular(0), Color(0.25f, 0.25f, 0.25f));
  EXPECT_FLOAT_EQ(wood->GetShininess(0), 0.5f);  // exponent 32 = 2 ^ (10 * 0.5)
  EXPECT_FLOAT_EQ(wood->GetShinStr(0), 1.0f);
  const struct {
    int slot;
    const char* file;
  } maps[] = {{ID_DI, "textures/wood.png"},
              {ID_BU, "textures/wood_bump.png"},
              {ID_OP, "textures/wood_alpha.png"},
              {ID_SP, "textures/wood_spec.png"}};
  for (const auto& map : maps) {
    Texmap* texture = wood->GetSubTexmap(map.slot);
    ASSERT_NE(texture, nullptr) << map.file;
    EXPECT_TRUE(wood->MapEnabled(map.slot)) << map.file;
    ASSERT_EQ(texture->ClassID(), Class_ID(0x240, 0)) << map.file;
    // The relative path in the material library is resolved against the model's folder. The test
    // writes no image files, so the loader must set the name without needing the image to exist.
    EXPECT_EQ(std::wstring(static_cast<BitmapTex*>(texture)->GetMapName()), Wide(dir_.file(map.file)));
    EXPECT_EQ(texture->GetMapChannel(), 1) << map.file;
  }
  Mtl* metal = material->GetSubMtl(1);
  ASSERT_NE(metal, nullptr);
  EXPECT_EQ(metal->GetName(), MSTR(L"Metal"));
  EXPECT_EQ(metal->GetDiffuse(), Color(0.75f, 0.75f, 0.75f));
  // No specular colour in the file: no highlight.
  EXPECT_EQ(metal->GetSpecular() * metal->GetShinStr(), Color(0.0f, 0.0f, 0.0f));
}

// Texture paths written on Windows, found as the host finds them: the path as given, else the
// file name in the model's folder, else in the bitmap asset folders, else kept as given.
TEST_F(ModelLoaderTest, TexturePathsAreFoundAsGivenByNameBesideTheModelOrInTheBitmapFolders) {
  const std::string assets = dir_.make_dir("assets");
  const std::string absolute = Write("alpha.png", "");
  Write("drkwood2.jpg", "");
  std::ofstream(assets + "/wood.tga") << "";
  hostrt::SetAssetDirs(MaxSDK::AssetManagement::kBitmapAsset, {Wide(dir_.file("nowhere")), Wide(assets)});
  Write("paths.mtl",
        "newmtl Wood\nKd 1 1 1\nmap_Kd D:/projects/old/drkwood2.jpg\nmap_Ks C:\\maps\\wood.tga\n"
        "map_bump C:\\maps\\gone.bmp\nmap_d " +
            absolute + "\n");
  const std::string path = Write("paths.obj",
                                 "mtllib paths.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                 "usemtl Wood\nf 1/1 2/2 3/3\n");
  std::string error;
  std::vector<std::string> notes;
  ASSERT_TRUE(maxscene::LoadSceneOrModelFile(path, error, notes)) << error;
  INode* node = hostrt::SceneRoot()->GetChildNode(0);
  ASSERT_NE(node, nullptr);
  Mtl* wood = node->GetMtl();
  ASSERT_NE(wood, nullptr);
  const struct {
    int slot;
    std::string file;
  } maps[] = {{ID_DI, dir_.file("drkwood2.jpg")},
              {ID_SP, assets + "/wood.tga"},
              {ID_BU, "C:\\maps\\gone.bmp"},
              {ID_OP, absolute}};
  for (const auto& map : maps) {
    Texmap* texture = wood->GetSubTexmap(map.slot);
    ASSERT_NE(texture, nullptr) << map.file;
    EXPECT_EQ(std::wstring(static_cast<BitmapTex*>(texture)->GetMapName()), Wide(map.file));
  }
  // The one found nowhere is named to the user.
  ASSERT_EQ(notes.size(), 1u) << ::testing::PrintToString(notes);
  EXPECT_EQ(notes[0], path +
                          ": the bump texture \"C:\\maps\\gone.bmp\" of material \"Wood\" is missing; it is kept "
                          "as given");
}

// Y up. Parent moves from x 0 to x 10 over one second (a matrix animation); Child sits one unit
// above it with a triangle; the camera looks down its -Z from z 10; the point light's colour
// carries a strength of 2.
const std::string kHierarchyDae = std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_cameras>
    <camera id="cam" name="cam"><optics><technique_common><perspective>
      <xfov>60</xfov><aspect_ratio>1.5</aspect_ratio><znear>0.5</znear><zfar>500</zfar>
    </perspective></technique_common></optics></camera>
  </library_cameras>
  <library_lights>
    <light id="lamp" name="lamp"><technique_common><point><color>2 1 0.5</color></point></technique_common></light>
  </library_lights>
)") + kTriangleGeometryDae + R"(
  <library_animations>
    <animation id="move">
      <source id="move-in"><float_array id="move-in-a" count="2">0 1</float_array>
        <technique_common><accessor source="#move-in-a" count="2" stride="1">
          <param name="TIME" type="float"/></accessor></technique_common></source>
      <source id="move-out"><float_array id="move-out-a" count="32">1 0 0 0 0 1 0 2 0 0 1 3 0 0 0 1
        1 0 0 10 0 1 0 2 0 0 1 3 0 0 0 1</float_array>
        <technique_common><accessor source="#move-out-a" count="2" stride="16">
          <param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
      <source id="move-interp"><Name_array id="move-interp-a" count="2">LINEAR LINEAR</Name_array>
        <technique_common><accessor source="#move-interp-a" count="2" stride="1">
          <param name="INTERPOLATION" type="name"/></accessor></technique_common></source>
      <sampler id="move-s"><input semantic="INPUT" source="#move-in"/><input semantic="OUTPUT" source="#move-out"/>
        <input semantic="INTERPOLATION" source="#move-interp"/></sampler>
      <channel source="#move-s" target="Parent/transform"/>
    </animation>
  </library_animations>
  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="Parent" name="Parent" sid="Parent">
        <matrix sid="transform">1 0 0 0 0 1 0 2 0 0 1 3 0 0 0 1</matrix>
        <node id="Child" name="Child"><translate sid="t">0 1 0</translate><instance_geometry url="#tri"/></node>
      </node>
      <node id="Camera" name="Camera"><translate sid="t">0 0 10</translate><instance_camera url="#cam"/></node>
      <node id="Lamp" name="Lamp"><translate sid="t">0 5 0</translate><instance_light url="#lamp"/></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

TEST_F(ModelLoaderTest, ColladaHierarchyCameraLightAndAnimation) {
  const std::string path = Write("hierarchy.dae", kHierarchyDae);
  std::string error;
  ASSERT_TRUE(maxscene::LoadSceneOrModelFile(path, error)) << error;

  // One second of animation: the range ends at 4800 ticks, keys every 160.
  Interface* ip = GetCOREInterface();
  EXPECT_EQ(ip->GetAnimRange().Start(), 0);
  EXPECT_EQ(ip->GetAnimRange().End(), 4800);
  // 4800 ticks are one second, so 160 ticks a frame means 30 frames a second.
  EXPECT_EQ(GetTicksPerFrame(), 160);

  INode* root = hostrt::SceneRoot();
  ASSERT_EQ(root->NumberOfChildren(), 3);
  INode* parent = root->GetChildNode(0);
  EXPECT_STREQ(parent->GetName(), L"Parent");
  // The file's (x, y, z) is the host's (x, -z, y).
  ExpectPoint(parent->GetNodeTM(0).GetTrans(), 0.0f, -3.0f, 2.0f, "Parent at 0");
  // Halfway between the keys the linear animation gives x 5. The other two coordinates come from
  // the file's y 2 and z 3, which become z 2 and y -3.
  ExpectPoint(parent->GetNodeTM(2400).GetTrans(), 5.0f, -3.0f, 2.0f, "Parent at half a second");
  ExpectPoint(parent->GetNodeTM(4800).GetTrans(), 10.0f, -3.0f, 2.0f, "Parent at the end");
  // GetNodeTM narrows the interval it is given to the time over which the matrix holds. Starting
  // from FOREVER, it would stay FOREVER if the node had been loaded as static.
  Interval valid = FOREVER;
  parent->GetNodeTM(2400, &valid);
  EXPECT_FALSE(valid == FOREVER);

  ASSERT_EQ(parent->NumberOfChildren(), 1);
  INode* child = parent->GetChildNode(0);
  EXPECT_STREQ(child->GetName(), L"Child");
  // The child's offset of one unit up is added to the parent's height of 2, which gives z 3.
  ExpectPoint(child->GetNodeTM(0).GetTrans(), 0.0f, -3.0f, 3.0f, "Child in the world");
  ExpectPoint(child->GetNodeTM(4800).GetTrans(), 10.0f, -3.0f, 3.0f, "Child follows Parent");
  Mesh& mesh = MeshOf(child);
  ASSERT_EQ(mesh.getNumFaces(), 1);
  // Mesh vertices are in object space, so neither node's position shows up here: the file's (0, 1,
  // 0) is just turned to (0, 0, 1).
  ExpectPoint(mesh.verts[mesh.faces[0].v[2]], 0.0f, 0.0f, 1.0f, "the triangle's top corner");
  // The geometry names no material in the file, yet the node must still receive a standard one.
  ASSERT_NE(child->GetMtl(), nullptr);
  EXPECT_EQ(child->GetMtl()->ClassID(), Class_ID(DMTL_CLASS_ID, 0));

  INode* cameraNode = root->GetChildNode(1);
  EXPECT_STREQ(cameraNode->GetName(), L"Camera");
  Object* cameraObject = cameraNode->EvalWorldState(0).obj;
  ASSERT_NE(cameraObject, nullptr);
  ASSERT_EQ(cameraObject->SuperClassID(), CAMERA_CLASS_ID);
  auto* camera = static_cast<GenCamera*>(cameraObject);
  Interval any = FOREVER;
  // The file's horizontal field of view of 60 degrees is pi / 3, about 1.0471976, in radians.
  EXPECT_NEAR(camera->GetFOV(0, any), 1.0471976f, 1e-5f);
  // The host applies the two clip distances only while manual clipping is on.
  EXPECT_NE(camera->GetManualClip(), 0);
  EXPECT_FLOAT_EQ(camera->GetClipDist(0, CAM_HITHER_CLIP, any), 0.5f);
  EXPECT_FLOAT_EQ(camera->GetClipDist(0, CAM_YON_CLIP, any), 500.0f);
  // The host's camera looks down its -Z with +Y up: towards the origin, up along the host's z.
  const Matrix3 view = cameraNode->GetNodeTM(0);
  ExpectPoint(view.GetTrans(), 0.0f, -10.0f, 0.0f, "camera position");
  // Row 2 of the matrix is the camera's local z axis in world space, so its negative is the view
  // direction. From (0, -10, 0) the direction (0, 1, 0) points at the origin.
  ExpectPoint(-view.GetRow(2), 0.0f, 1.0f, 0.0f, "camera view direction");
  ExpectPoint(view.GetRow(1), 0.0f, 0.0f, 1.0f, "camera up");

  INode* lampNode = root->GetChildNode(2);
  EXPECT_STREQ(lampNode->GetName(), L"Lamp");
  Object* lampObject = lampNode->EvalWorldState(0).obj;
  ASSERT_NE(lampObject, nullptr);
  ASSERT_EQ(lampObject->SuperClassID(), LIGHT_CLASS_ID);
  auto* lamp = static_cast<GenLight*>(lampObject);
  EXPECT_EQ(lamp->Type(), OMNI_LIGHT);
  // The file's colour 2 1 0.5 is split into a strength and a colour: dividing by the largest
  // component, 2, leaves 1 0.5 0.25, which on a scale of 255 is 255, 127.5, 63.75.
  EXPECT_FLOAT_EQ(lamp->GetIntensity(0), 2.0f);
  ExpectPoint(lamp->GetRGBColor(0), 255.0f, 127.5f, 63.75f, "light colour");
  ExpectPoint(lampNode->GetNodeTM(0).GetTrans(), 0.0f, 0.0f, 5.0f, "light position");
}

// A spot, a directional and an ambient light, and a triangle (without geometry the importer
// would add a mesh of its own for the nodes).
const std::string kLightsDae = std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><up_axis>Y_UP</up_axis></asset>
  <library_lights>
    <light id="spot" name="Spot"><technique_common><spot><color>1 0.5 0.25</color>
      <falloff_angle>40</falloff_angle><falloff_exponent>0</falloff_exponent></spot></technique_common></light>
    <light id="sun" name="Sun"><technique_common><directional><color>3 3 1.5</color></directional></technique_common></light>
    <light id="sky" name="Sky"><technique_common><ambient><color>1 1 1</color></ambient></technique_common></light>
  </library_lights>
)") + kTriangleGeometryDae + R"(
  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="Box" name="Box"><instance_geometry url="#tri"/></node>
      <node id="Spot" name="Spot"><translate>0 5 0</translate><instance_light url="#spot"/></node>
      <node id="Sun" name="Sun"><instance_light url="#sun"/></node>
      <node id="Sky" name="Sky"><instance_light url="#sky"/></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

// Spot and directional lights become the host's free spot and free direct lights with their
// colour, multiplier and cone; a light the host has no standard light for leaves its node a dummy
// and is named.
TEST_F(ModelLoaderTest, SpotAndDirectionalLightsBecomeStandardLightsAndTheRestIsNamed) {
  const std::string path = Write("lights.dae", kLightsDae);
  std::string error;
  std::vector<std::string> notes;
  ASSERT_TRUE(maxscene::LoadSceneOrModelFile(path, error, notes)) << error;
  const struct {
    const wchar_t* node;
    Class_ID classId;
    int type;
    float intensity;
    float r, g, b;
  } lights[] = {{L"Spot", Class_ID(FSPOT_LIGHT_CLASS_ID, 0), FSPOT_LIGHT, 1.0f, 255.0f, 127.5f, 63.75f},
                {L"Sun", Class_ID(DIR_LIGHT_CLASS_ID, 0), DIR_LIGHT, 3.0f, 255.0f, 255.0f, 127.5f}};
  for (const auto& light : lights) {
    INode* node = hostrt::FindNode(light.node);
    ASSERT_NE(node, nullptr);
    auto* object = dynamic_cast<hostrt::StandardLight*>(node->EvalWorldState(0).obj);
    ASSERT_NE(object, nullptr) << Narrow(light.node);
    EXPECT_EQ(object->ClassID(), light.classId);
    EXPECT_EQ(object->Type(), light.type);
    EXPECT_FLOAT_EQ(object->GetIntensity(0), light.intensity);
    ExpectPoint(object->GetRGBColor(0), light.r, light.g, light.b, "light colour");
  }
  // The file's 40-degree cone is the hotspot; the importer widens the falloff after the file's
  // falloff exponent, within a half turn.
  auto* spot = dynamic_cast<hostrt::StandardLight*>(hostrt::FindNode(L"Spot")->EvalWorldState(0).obj);
  EXPECT_NEAR(spot->Hotspot(), 40.0f, 1e-3f);
  EXPECT_GT(spot->Falloff(), 40.0f);
  EXPECT_LE(spot->Falloff(), 180.0f);
  Object* sky = hostrt::FindNode(L"Sky")->EvalWorldState(0).obj;
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->ClassID(), Class_ID(DUMMY_CLASS_ID, 0));
  EXPECT_EQ(notes, std::vector<std::string>{path + ": node \"Sky\" was brought in without its ambient light"});
}

TEST_F(ModelLoaderTest, AFileTheImporterRefusesNamesItselfAndLeavesTheSceneAlone) {
  Write("two.mtl", kTwoMaterialsMtl);
  std::string error;
  // This first load puts Panel into the scene as a marker, which each refused load below must
  // leave in place.
  ASSERT_TRUE(maxscene::LoadModelFile(Write("two.obj", kTwoMaterialsObj), error)) << error;

  const struct {
    const char* name;
    const char* file;
    const char* text;
  } cases[] = {
      {"truncated Collada", "broken.dae", "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><library_geometries>"},
      {"no reader for the format", "notes.qqq", "nothing to see\n"},
      {"missing file", "absent.obj", nullptr},
  };
  for (const auto& test : cases) {
    // A null text means the file is never written, which makes the missing-file case.
    const std::string path = test.text != nullptr ? Write(test.file, test.text) : dir_.file(test.file);
    // Cleared so that the message of the case before cannot satisfy the checks of this one.
    error.clear();
    EXPECT_FALSE(maxscene::LoadSceneOrModelFile(path, error)) << test.name;
    // A search backwards from position 0 can match only at the start, so this tests that the
    // message begins with the path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << test.name << ": " << error;
    // The 2 is the length of the colon and space after the path; anything longer holds some
    // message text.
    EXPECT_GT(error.size(), path.size() + 2) << test.name << ": the importer's message is missing";
    EXPECT_NE(hostrt::FindNode(L"Panel"), nullptr) << test.name << ": the scene was touched";
  }
}

TEST_F(ModelLoaderTest, AnAnimationBeyondTheHostsTimeRangeIsRefusedNotSampled) {
  // A billion seconds: far more ticks than the host's 32-bit time holds.
  std::string text = kHierarchyDae;
  const std::string times = "count=\"2\">0 1</float_array>";
  // Only the key times change, so the rest of the file stays valid. If the text of the fixture is
  // edited and the pattern is no longer found, replace throws std::out_of_range. At 4800 ticks a
  // second the end would be 4800000000000, against a 32-bit maximum of 2147483647.
  text.replace(text.find(times), times.size(), "count=\"2\">0 1000000000</float_array>");
  const std::string path = Write("endless.dae", text);
  std::string error;
  EXPECT_FALSE(maxscene::LoadModelFile(path, error));
  EXPECT_EQ(error, path + ": the animation is longer than the host's time range");
  // The scene was empty before the load, so a single child here would mean that nodes were built
  // before the range was checked.
  EXPECT_EQ(hostrt::SceneRoot()->NumberOfChildren(), 0);
}

TEST_F(ModelLoaderTest, AJsonFileIsReadAsASceneFileWhateverTheCaseOfItsExtension) {
  const std::string path = Write("scene.JSON", R"({"version": 1, "nodes": [{"name": "FromJson"}]})");
  std::string error;
  ASSERT_TRUE(maxscene::LoadSceneOrModelFile(path, error)) << error;
  EXPECT_NE(hostrt::FindNode(L"FromJson"), nullptr);
}

#ifdef _WIN32
// The Windows build has no model importer: a model file is refused, naming the file and what the
// build reads, and the scene stays as it was.
TEST_F(ModelLoaderTest, ABuildWithoutTheImporterRefusesModelFilesAndSaysWhatItReads) {
  Write("two.mtl", kTwoMaterialsMtl);
  const std::string path = Write("two.obj", kTwoMaterialsObj);
  std::string error;
  EXPECT_FALSE(maxscene::LoadSceneOrModelFile(path, error));
  EXPECT_EQ(error,
            path + ": model files are not read by this build of the host program; it reads JSON scene files (.json)");
  EXPECT_EQ(hostrt::SceneRoot()->NumberOfChildren(), 0);
}
#endif

}  // namespace
