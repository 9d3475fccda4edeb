// Light nodes into the scene: photometric point, web and area lights, omni lights, sky lights.

// Project
#include "lightexporter.h"
#include "lightcolor.h"
#include "pathseparator.h"
#include "plugin_fixture.h"
#include "scene_capture.h"
#include "sceneexporter.h"

// Host control (scenes built in code)
#include <hostrt/folders.h>
#include <hostrt/lights_control.h>
#include <hostrt/materials_objects.h>
#include <hostrt/scene_control.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

// A 1 by 1 RGB image.
const std::string kTinyPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
    "\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

// Fixture for whole-light exports. SetUp builds one exporter on shared options, the Add helpers
// put lights on host nodes, and Export sends the nodes through that exporter into one capture and
// reads the written scene back as a document to query. The exporter carries state from light to
// light: a counter that ends up in the material names, and environmentPath for sky images. Tests
// that loop over separate cases therefore build their own LightExporter and SceneCapture for each
// case.
class LightExporterTest : public PluginFixture {
 protected:
  void SetUp() override {
    PluginFixture::SetUp();
    // The exporter works on this same options object, so a test can still flip a switch such as
    // photometricLights after SetUp and before Export.
    options = MakeOptions();
    exporter = std::make_unique<LightExporter>(options, Core());
  }

  // The light's ownership moves to the host node. A test that wants to look at the light after
  // this call has to keep a raw pointer from before the move.
  INode* AddLight(const std::wstring& name, std::unique_ptr<Object> light) {
    INode* node = hostrt::CreateNode(name);
    hostrt::SetNodeObject(node, std::move(light));
    return node;
  }
  INode* AddPhotometric(const std::wstring& name, int type, float flux = 1500.0f) {
    auto light = hostrt::MakePhotometricLight(type);
    light->SetFlux(flux);
    return AddLight(name, std::move(light));
  }
  // A web light whose web file is file, rotated by (rx, ry, rz).
  INode* AddWebLight(const std::wstring& name, const std::wstring& file, float rx, float ry, float rz) {
    auto light = hostrt::MakePhotometricLight(LightscapeLight::TARGET_POINT_TYPE);
    light->SetDistribution(LightscapeLight::WEB_DIST);
    light->SetWebFile(file);
    light->SetWebRotation(rx, ry, rz);
    light->SetFlux(1234.9f);
    return AddLight(name, std::move(light));
  }
  // The image is really written to disk, because a bitmap whose file does not exist leaves
  // environmentPath unchanged. The extra sub that is no map block is added ahead of the bitmap
  // block, so the exporter also has to get past it to find the image.
  INode* AddSky(const std::wstring& name, const std::string& image) {
    const std::string path = folder.file(image);
    WriteFile(path, kTinyPng);
    auto sky = hostrt::MakeSkyLight();
    sky->AddOtherSub();
    sky->AddMapBlock(hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(path))));
    return AddLight(name, std::move(sky));
  }

  // Lights are exported in the order given, at time 0, and that order decides the number in each
  // material name. A second call continues with the same exporter and capture, so the counter and
  // environmentPath carry over.
  scenetext::Document Export(const std::vector<INode*>& nodes) {
    for (INode* node : nodes) {
      exporter->ExportLight(node, capture.oo(), 0);
    }
    return capture.Read();
  }

  std::shared_ptr<Qel::Options> options;
  std::unique_ptr<LightExporter> exporter;
  SceneCapture capture;
};

TEST_F(LightExporterTest, FindAssetFileLooksInTheFoldersInOrder) {
  const std::string first = folder.make_dir("first");
  const std::string second = folder.make_dir("second");
  WriteFile(second + "/lamp.ies", "IESNA");
  WriteFile(folder.file("here.ies"), "IESNA");
  const auto kind = MaxSDK::AssetManagement::kPhotometricAsset;
  // The second folder already ends in a slash and must be joined without another one; the first
  // has none, which the last check of this test relies on.
  hostrt::SetAssetDirs(kind, {Wide(first), Wide(second) + L"/"});

  // A full path to an existing file comes back unchanged, although its folder is not one of the
  // asset folders.
  EXPECT_EQ(std::wstring(FindAssetFile(Core(), kind, MSTR(Wide(folder.file("here.ies")).c_str())).data()),
            Wide(folder.file("here.ies")));
  // Only the second folder holds lamp.ies at this point, so the search has to go on after missing
  // it in the first.
  EXPECT_EQ(std::wstring(FindAssetFile(Core(), kind, MSTR(L"lamp.ies")).data()), Wide(second) + L"/lamp.ies");
  // A name found nowhere gives a null string, not the bare name, so callers can tell a miss from a
  // hit.
  EXPECT_TRUE(FindAssetFile(Core(), kind, MSTR(L"other.ies")).isNull());

  // A folder without the separator gets one before the name.
  WriteFile(first + "/only.ies", "IESNA");
  EXPECT_EQ(std::wstring(FindAssetFile(Core(), kind, MSTR(L"only.ies")).data()),
            Wide(first) + kPathSeparator + L"only.ies");
}

TEST_F(LightExporterTest, WebLightWithFoundIesFileWritesTheIesShaderAndItsRotation) {
  const std::string webs = folder.make_dir("webs");
  // The upper-case extension is part of the test: the check for an IES name must not depend on
  // case.
  WriteFile(webs + "/lamp.IES", "IESNA");
  hostrt::SetAssetDirs(MaxSDK::AssetManagement::kPhotometricAsset, {Wide(webs)});
  INode* node = AddWebLight(L"Lamp", L"lamp.IES", 15.0f, 30.0f, 45.0f);
  const scenetext::Document doc = Export({node});

  const scenetext::Node& object = doc.get(Kind::Object, "Lamp");
  const scenetext::Node* transform = object.find_child(Kind::Transform);
  ASSERT_NE(transform, nullptr);
  qelMatrix expected;
  // The light was rotated by (15, 30, 45). The x angle is written with 90 degrees added, 15 + 90 =
  // 105, while y and z pass through unchanged.
  expected.rotate_degrees(105.0, 30.0, 45.0);
  ASSERT_EQ(transform->numbers.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(transform->numbers[static_cast<std::size_t>(i)].value, expected.m[i], 1e-6) << i;
  }
  // The matrix stands before the geometry.
  EXPECT_LT(transform->line, object.find_child(Kind::Geometry)->line);
  // Material names are the node name followed by the exporter's light counter, which is 0 for the
  // first light.
  const scenetext::Node* shader = doc.get(Kind::Material, "Lamp0").find(Kind::Shader);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->type, "qel_ies_light");
  // The file is the shader's one parameter: an IES light carries no colour or power of its own
  // here, unlike the point light it falls back to.
  ASSERT_EQ(shader->parameters.size(), 1u);
  EXPECT_EQ(shader->parameter("file").text(), webs + static_cast<char>(kPathSeparator) + "lamp.IES");
}

TEST_F(LightExporterTest, WebLightsWithoutUsableIesFileArePointLights) {
  const std::string webs = folder.make_dir("webs");
  WriteFile(webs + "/lamp.txt", "text");
  hostrt::SetAssetDirs(MaxSDK::AssetManagement::kPhotometricAsset, {Wide(webs)});
  struct Case {
    const char* name;
    const wchar_t* file;
  };
  // The first file exists but its name is not an IES name; the second has a proper name but no
  // file. Either one is enough to fall back to a point light.
  const Case cases[] = {{"not an ies name", L"lamp.txt"}, {"ies file found nowhere", L"missing.ies"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the node name Lamp and expect Lamp0, so each needs a new exporter with its
    // counter at 0 and an empty scene.
    SceneCapture scene;
    LightExporter fresh(options, Core());
    fresh.ExportLight(AddWebLight(L"Lamp", c.file, 15.0f, 0.0f, 0.0f), scene.oo(), 0);
    const scenetext::Document doc = scene.Read();
    const scenetext::Node& object = doc.get(Kind::Object, "Lamp");
    // The light was given an x rotation of 15 degrees, yet no matrix is written: the rotation
    // matters only for the IES shader.
    EXPECT_EQ(object.find_child(Kind::Transform), nullptr);
    const scenetext::Node* shader = doc.get(Kind::Material, "Lamp0").find(Kind::Shader);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->type, "qel_point_light");
    EXPECT_TRUE(shader->parameter("lumen").on());
    // 1234.9 lumen are truncated, not rounded.
    EXPECT_EQ(shader->parameter("power").integer(), 1234);
    // No temperature was set on this light; 0.7493 is the red reference value for 6500 K, the
    // temperature the host light starts with.
    EXPECT_NEAR(shader->parameter("color").number(0), 0.7493, 1e-4);
  }
}

TEST_F(LightExporterTest, PointLightWritesPlaceholderGeometryAndBlackBodyColour) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::POINT_TYPE);
  light->SetFlux(800.0f);
  light->SetKelvin(2700.0f);
  const scenetext::Document doc = Export({AddLight(L"Bulb", std::move(light))});
  const scenetext::Node* geometry = doc.get(Kind::Object, "Bulb").find_child(Kind::Geometry);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->type, "triangles");
  const std::vector<double> vertices = geometry->parameter("vertices").array().flat_numbers();
  // Three vertices with three coordinates each. Index 4 below is the y of the second vertex and
  // index 8 the z of the third, so the triangle is tiny but its corners differ. The size is
  // asserted first because the checks index into the list.
  ASSERT_EQ(vertices.size(), 9u);
  EXPECT_EQ(vertices[0], 0.0);
  EXPECT_FLOAT_EQ(static_cast<float>(vertices[4]), 0.001f);
  EXPECT_FLOAT_EQ(static_cast<float>(vertices[8]), 0.002f);
  EXPECT_EQ(geometry->parameter("triangles").array().flat_numbers(), (std::vector<double>{0, 1, 2}));
  const scenetext::Node* shader = doc.get(Kind::Material, "Bulb0").find(Kind::Shader);
  EXPECT_EQ(shader->parameter("power").integer(), 800);
  // Green and blue of the 2700 K reference colour; they differ clearly from the 6500 K values, so
  // a temperature that was not read would show.
  EXPECT_NEAR(shader->parameter("color").number(1), 0.6666, 1e-4);
  EXPECT_NEAR(shader->parameter("color").number(2), 0.3419, 1e-4);
}

TEST_F(LightExporterTest, PhotometricLightsOffWriteNothingButCountTheLight) {
  options->photometricLights = false;
  INode* first = AddPhotometric(L"Lamp", LightscapeLight::POINT_TYPE);
  INode* second = AddPhotometric(L"Other", LightscapeLight::POINT_TYPE);
  auto omni = hostrt::MakeStandardLight(OMNI_LIGHT);
  // The omni light reuses the name Lamp, so looking for that name cannot show whether the first
  // photometric light was written. The object count of 1 below does.
  INode* third = AddLight(L"Lamp", std::move(omni));
  const scenetext::Document doc = Export({first, second, third});
  EXPECT_EQ(doc.find(Kind::Object, "Other"), nullptr);
  // Only the omni light is written, with the counter at 2.
  EXPECT_EQ(doc.find_all(Kind::Object).size(), 1u);
  // The two skipped lights took the numbers 0 and 1. The counter has to move on for them as well,
  // or the names of later materials would depend on the switch.
  EXPECT_NE(doc.find(Kind::Material, "Lamp2"), nullptr);
}

// A photometric light that would also pass as a sky or omni light, and notes whether it was asked.
class AmbiguousPhotometricLight : public LightscapeLight {
 public:
  explicit AmbiguousPhotometricLight(int type) : type_(type) {}
  // Answers yes for every class, so an exporter that asked would go on to treat this light as a
  // sky or omni light. The count shows whether the question was put at all.
  int CanConvertToType(Class_ID) override {
    ++conversionQuestions;
    return 1;
  }
  int Type() override { return type_; }
  Point3 GetRGBColor(TimeValue, Interval&) override { return Point3(255.0f, 255.0f, 255.0f); }
  float GetIntensity(TimeValue, Interval&) override { return 5.0f; }
  DistTypes GetDistribution() const override { return ISOTROPIC_DIST; }
  IntensityType GetIntensityType() override { return LUMENS; }
  float GetKelvin(TimeValue, Interval&) override { return 6500.0f; }
  float GetRadius(TimeValue, Interval&) const override { return 1.0f; }
  int GetShape(Point3*, int) const override { return 0; }
  float GetResultingFlux(TimeValue, Interval&) const override { return 100.0f; }
  float GetResultingIntensity(TimeValue, Interval&) const override { return 8.0f; }
  float GetFlux(TimeValue, Interval&) const override { return 100.0f; }

  int conversionQuestions = 0;

 private:
  int type_;
};

TEST_F(LightExporterTest, PhotometricLightsNeverPassAsSkyOrOmniLights) {
  struct Case {
    const char* name;
    bool photometricLights;
    int type;
  };
  // Type 0 is what an omni light answers.
  const Case cases[] = {{"switch off", false, LightscapeLight::POINT_TYPE}, {"kind without export", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options->photometricLights = c.photometricLights;
    // Sky lights are switched on so that the sky path is open; with it closed, the empty
    // environmentPath below would prove nothing.
    options->skyLights = true;
    auto owned = std::make_unique<AmbiguousPhotometricLight>(c.type);
    // Taken before the move into the node, which then owns the light and keeps it alive for the
    // count check below.
    AmbiguousPhotometricLight* light = owned.get();
    INode* node = AddLight(L"Lamp", std::move(owned));
    SceneCapture scene;
    LightExporter fresh(options, Core());
    fresh.ExportLight(node, scene.oo(), 0);
    EXPECT_TRUE(scene.Read().find_all(Kind::Object).empty());
    // Zero questions means the exporter recognises a photometric light first and stops there, even
    // when the light is then not exported. Trying the conversions first would let this light
    // through as another kind.
    EXPECT_EQ(light->conversionQuestions, 0);
    EXPECT_TRUE(fresh.environmentPath.empty());
  }
}

// Values beyond the int range saturate and a NaN gives 0 rather than an undefined conversion.
TEST_F(LightExporterTest, PowerOutsideTheIntRangeSaturates) {
  struct Case {
    const char* name;
    float lumen;
    std::int64_t power;
  };
  // 3.0e9 lies above 2147483647 and -3.0e9 below -2147483648, so each ends at the nearer limit.
  // Converting such floats, or a NaN, straight to int is undefined in C++, so the range has to be
  // checked before the cast.
  const Case cases[] = {{"above", 3.0e9f, 2147483647},
                        {"below", -3.0e9f, -2147483648LL},
                        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneCapture scene;
    LightExporter fresh(options, Core());
    fresh.ExportLight(AddPhotometric(L"Bulb", LightscapeLight::POINT_TYPE, c.lumen), scene.oo(), 0);
    const scenetext::Document doc = scene.Read();
    EXPECT_EQ(doc.get(Kind::Material, "Bulb0").find(Kind::Shader)->parameter("power").integer(), c.power);
  }
}

TEST_F(LightExporterTest, PhotometricKindsWithoutExportWriteNothing) {
  const int types[] = {LightscapeLight::TARGET_LINEAR_TYPE, LightscapeLight::LINEAR_TYPE, LightscapeLight::DISC_TYPE,
                       LightscapeLight::TARGET_SPHERE_TYPE, LightscapeLight::TARGET_CYLINDER_TYPE};
  std::vector<INode*> nodes;
  for (int type : types) {
    nodes.push_back(AddPhotometric(L"Odd", type));
  }
  const scenetext::Document doc = Export(nodes);
  EXPECT_TRUE(doc.find_all(Kind::Object).empty());
  // These kinds are skipped silently. That differs from a shape light with an unsupported number
  // of points, which leaves an error in the scene.
  EXPECT_TRUE(doc.texts(Kind::Error).empty());
}

TEST_F(LightExporterTest, AreaSphereAndCylinderLightsBecomeMeshes) {
  auto area = hostrt::MakePhotometricLight(LightscapeLight::TARGET_AREA_TYPE);
  area->SetShapePoints({Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f)});
  auto sphere = hostrt::MakePhotometricLight(LightscapeLight::SPHERE_TYPE);
  sphere->SetRadius(1.0f);
  auto tube = hostrt::MakePhotometricLight(LightscapeLight::CYLINDER_TYPE);
  std::vector<Point3> rings;
  // Two rings of four points: 0 to 3 at z = 0 and 4 to 7 at z = 1, with x running from 0 to 3 in
  // each. The points of a ring lie on one line, which does not matter here because only the number
  // of indices is checked.
  for (int i = 0; i < 8; ++i) {
    rings.push_back(Point3(static_cast<float>(i % 4), 0.0f, i < 4 ? 0.0f : 1.0f));
  }
  tube->SetShapePoints(rings);
  const scenetext::Document doc = Export(
      {AddLight(L"Area", std::move(area)), AddLight(L"Ball", std::move(sphere)), AddLight(L"Tube", std::move(tube))});
  // The counter runs across all kinds of light, so the area light is number 0, the sphere 1 and
  // the tube 2.
  EXPECT_EQ(doc.get(Kind::Material, "Area0").find(Kind::Shader)->type, "qel_mesh_light");
  EXPECT_EQ(doc.get(Kind::Material, "Ball1").find(Kind::Shader)->type, "qel_mesh_light");
  // Eight points give 12 triangles, and 12 * 3 = 36 indices.
  EXPECT_EQ(doc.get(Kind::Object, "Tube").find(Kind::Geometry)->parameter("triangles").array().flat_numbers().size(),
            36u);
}

TEST_F(LightExporterTest, OmniLightWritesItsColourAndTruncatedPower) {
  auto omni = hostrt::MakeStandardLight(OMNI_LIGHT);
  omni->SetColor(Point3(255.0f, 0.0f, 0.0f));
  // Export reads the light at time 0, where the intensity is 2.7 and truncates to 2. The key at
  // 4800 would give 8, so reading at a wrong time shows.
  omni->AddIntensityKey(0, 2.7f);
  omni->AddIntensityKey(4800, 8.0f);
  const scenetext::Document doc = Export({AddLight(L"Omni", std::move(omni))});
  const scenetext::Node& object = doc.get(Kind::Object, "Omni");
  EXPECT_EQ(object.find_child(Kind::Transform), nullptr);
  const scenetext::Node* shader = doc.get(Kind::Material, "Omni0").find(Kind::Shader);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->type, "qel_point_light");
  // An omni light's power is its plain intensity, not a flux, so the lumen flag is off where
  // photometric point lights have it on.
  EXPECT_FALSE(shader->parameter("lumen").on());
  EXPECT_EQ(shader->parameter("power").integer(), 2);
  // Host colours run from 0 to 255 and are written from 0 to 1, so (255, 0, 0) becomes (1, 0, 0).
  EXPECT_EQ(shader->parameter("color").number_values(), (std::vector<double>{1, 0, 0}));
}

TEST_F(LightExporterTest, OmniBelowOneIsPowerZero) {
  auto omni = hostrt::MakeStandardLight(OMNI_LIGHT);
  omni->SetIntensity(0.5f);
  const scenetext::Document doc = Export({AddLight(L"Dim", std::move(omni))});
  // Truncation turns 0.5 into 0, but the light is still written with its material instead of being
  // dropped.
  EXPECT_EQ(doc.get(Kind::Material, "Dim0").find(Kind::Shader)->parameter("power").integer(), 0);
}

TEST_F(LightExporterTest, SpotAndDirectionalLightsWriteNothing) {
  std::vector<INode*> nodes;
  for (int type : {TSPOT_LIGHT, DIR_LIGHT, FSPOT_LIGHT, TDIR_LIGHT}) {
    nodes.push_back(AddLight(L"Spot", hostrt::MakeStandardLight(type)));
  }
  const scenetext::Document doc = Export(nodes);
  EXPECT_TRUE(doc.find_all(Kind::Object).empty());
}

TEST_F(LightExporterTest, SkyLightKeepsTheImagePathAndWritesNothing) {
  INode* first = AddSky(L"Sky", "first.png");
  INode* second = AddSky(L"Sky2", "second.png");
  // Both sky lights have a usable image, and the later one replaces the path of the earlier: one
  // environment path is kept for the whole export.
  const scenetext::Document doc = Export({first, second});
  EXPECT_TRUE(doc.find_all(Kind::Object).empty());
  // The path the host resolved, with the platform's separators.
  EXPECT_EQ(exporter->environmentPath, PlatformPath(folder.file("second.png")));
  // A path outside ASCII names the image file.
  Export({AddSky(L"Sky3", "Himmel \xC3\xBC\xC4\xAF.png")});
  // The name holds characters of two UTF-8 bytes each. It passes through the host as a wide string
  // and must come back as the same UTF-8 bytes, or the path would no longer name the file.
  EXPECT_EQ(exporter->environmentPath, PlatformPath(folder.file("Himmel \xC3\xBC\xC4\xAF.png")));
}

TEST_F(LightExporterTest, WithinOneSkyLightTheLastBitmapBlockWins) {
  const std::string first = folder.file("first.png");
  const std::string second = folder.file("second.png");
  // Both files exist, so the first one loses because of its position and not because its image is
  // missing.
  WriteFile(first, kTinyPng);
  WriteFile(second, kTinyPng);
  auto sky = hostrt::MakeSkyLight();
  sky->AddMapBlock(hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(first))));
  sky->AddMapBlock(hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(second))));
  // Neither a procedural map nor an empty block nor a sub that is no block replaces the path.
  sky->AddMapBlock(
      hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(L"Checker", Color(0.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f))));
  sky->AddMapBlock(nullptr);
  sky->AddOtherSub();
  Export({AddLight(L"Sky", std::move(sky))});
  EXPECT_EQ(exporter->environmentPath, PlatformPath(second));
}

TEST_F(LightExporterTest, SkyLightsOffLeaveThePathEmpty) {
  options->skyLights = false;
  const scenetext::Document doc = Export({AddSky(L"Sky", "first.png")});
  // The image exists and would have been taken, so the empty path comes from the switch alone.
  EXPECT_TRUE(doc.find_all(Kind::Object).empty());
  EXPECT_TRUE(exporter->environmentPath.empty());
}

TEST_F(LightExporterTest, SkyLightWithoutBitmapLeavesThePath) {
  auto sky = hostrt::MakeSkyLight();
  sky->AddMapBlock(nullptr);
  // This file is never written, so the block holds a bitmap without an image behind it.
  sky->AddMapBlock(hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(folder.file("gone.png")))));
  // A preset value tells a path that was left alone from one that was cleared; starting from an
  // empty path, both would look the same.
  exporter->environmentPath = "before";
  Export({AddLight(L"Sky", std::move(sky))});
  EXPECT_EQ(exporter->environmentPath, "before");
}

// These tests go through SceneExporter, which decides whether a light is exported at all before
// any light is written.
class SceneExporterLightTest : public PluginFixture {};

TEST_F(SceneExporterLightTest, UnchangedLightIsSkippedInAnUpdate) {
  INode* node = hostrt::CreateNode(L"Omni");
  hostrt::SetNodeObject(node, hostrt::MakeStandardLight(OMNI_LIGHT));
  // The node set passed in is empty, so this light is not in it.
  SceneExporter exporter(Core(), hostrt::SceneRoot(), MakeOptions(), std::set<INode*>());
  SceneCapture capture;
  // ExportLight is called directly, without a full export run, so the wrapper it writes through
  // has to be set by hand first.
  exporter.wrapper = capture.TakeWrapper();
  exporter.update = true;
  EXPECT_FALSE(exporter.ExportLight(node));
  // The same node succeeds once update is off, so the false above comes from the update mode and
  // not from the kind of light.
  exporter.update = false;
  EXPECT_TRUE(exporter.ExportLight(node));
}

}  // namespace
