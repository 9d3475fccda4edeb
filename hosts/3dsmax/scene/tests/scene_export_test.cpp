// Scene and model files written here, loaded by maxhost2023 and exported with the plug-in's
// "Export"; the scene file is read back with the scene-text reader: where nodes land in the
// renderer's world, what the lights and textures of a model file become, and what the host
// prints and refuses.
#include "jpeg_fixture.h"
#include "program_run.h"
#include "scene_test_files.h"
#include "scenetext_reader.h"

// Test fixtures
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Matrix4 = std::array<double, 16>;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Matrix4 Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Row vectors, as the scene text writes its matrices: a point goes through a then b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 product{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 4; ++k) product[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    }
  }
  return product;
}

// The block's own transform statement, identity without one.
Matrix4 LocalTransform(const scenetext::Node& block) {
  const scenetext::Node* transform = block.find_child(scenetext::Kind::Transform);
  Matrix4 local = Identity();
  if (transform == nullptr) return local;
  EXPECT_EQ(transform->numbers.size(), 16u) << transform->describe();
  for (std::size_t i = 0; i < 16 && i < transform->numbers.size(); ++i) local[i] = transform->numbers[i].value;
  return local;
}

// The world transform of the group at the end of `path` (group names below "object"), as the
// renderer composes the transforms of the groups around it.
std::optional<Matrix4> WorldOf(const scenetext::Document& document, const std::vector<std::string>& path) {
  const scenetext::Node* group = document.find(scenetext::Kind::Group, "object");
  if (group == nullptr) return std::nullopt;
  Matrix4 world = Identity();
  for (const std::string& name : path) {
    group = group->find_child(scenetext::Kind::Group, name);
    if (group == nullptr) return std::nullopt;
    world = Multiply(LocalTransform(*group), world);
  }
  return world;
}

void ExpectTranslation(const std::optional<Matrix4>& world, double x, double y, double z, const std::string& what) {
  ASSERT_TRUE(world.has_value()) << what << " was not exported";
  EXPECT_NEAR((*world)[12], x, 1e-4) << what;
  EXPECT_NEAR((*world)[13], y, 1e-4) << what;
  EXPECT_NEAR((*world)[14], z, 1e-4) << what;
}

// A triangle on node Box at (1, 0, 0) under node Parent at (10, 0, 0), which holds no geometry.
const std::string kParentAndChildDae = std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
)") + kTriangleGeometryDae + R"(
  <library_visual_scenes>
    <visual_scene id="Scene" name="Scene">
      <node id="Parent" name="Parent"><translate>10 0 0</translate>
        <node id="Box" name="Box"><translate>1 0 0</translate><instance_geometry url="#tri"/></node>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#Scene"/></scene>
</COLLADA>
)";

// The same as a scene file; `parentObject` is the Parent node's "object" member, if any.
std::string ParentAndChildJson(const std::string& parentObject) {
  return R"({"version": 1, "nodes": [{"name": "Parent", "transform": {"position": [10, 0, 0]},)" + parentObject +
         R"( "children": [{"name": "Box", "transform": {"position": [1, 0, 0]},
           "object": {"type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]]}}]}]})";
}

// A chain of `levels` nodes, each one unit along x from its parent, the last holding a triangle.
std::string ChainDae(int levels) {
  std::string nodes;
  for (int i = 1; i < levels; ++i)
    nodes += "<node id=\"n" + std::to_string(i) + "\" name=\"n" + std::to_string(i) + "\"><translate>1 0 0</translate>";
  nodes += "<node id=\"leaf\" name=\"leaf\"><translate>1 0 0</translate><instance_geometry url=\"#tri\"/></node>";
  for (int i = 1; i < levels; ++i) nodes += "</node>";
  std::string text = kParentAndChildDae;
  const std::size_t from = text.find("<node id=\"Parent\"");
  const std::size_t to = text.find("</visual_scene>");
  return text.replace(from, to - from, nodes);
}

class SceneExportTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Loads the file into maxhost2023, lists its nodes and exports it; the run.
  qeltest::ProgramRun Export(const std::string& scene) {
    return qeltest::RunProgram(QEL_MAXHOST_2023,
                               {"--plugin", QEL_PLUGIN_2023, "--config-dir", config_, "--scene", scene, "--list-nodes",
                                "--save-as", output_, "--action", "Export"},
                               dir_.path());
  }

  std::optional<scenetext::Document> Exported() {
    std::string error;
    std::optional<scenetext::Document> document = scenetext::try_parse(ReadFile(output_), error);
    EXPECT_TRUE(document.has_value()) << output_ << ": " << error;
    return document;
  }

  qeltest::ScratchFolder dir_;
  std::string config_ = dir_.make_dir("config");
  std::string output_ = dir_.file("scene.nyv");
};

TEST_F(SceneExportTest, AChildLandsWhereItsParentWithoutGeometryPutsIt) {
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"scene file", "parent.json", ParentAndChildJson("")},
      {"model file", "parent.dae", kParentAndChildDae},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qeltest::ProgramRun run = Export(Write(c.file, c.text));
    ASSERT_EQ(run.status, 0) << run.err;
    // The parent holds the host's dummy helper, as the host's importers give it.
    EXPECT_TRUE(Contains(run.out, "\"Parent\": \"Dummy\", super class 0x0050, class id (0x00876234, 0x00000000)"))
        << run.out;
    const std::optional<scenetext::Document> document = Exported();
    ASSERT_TRUE(document.has_value());
    ExpectTranslation(WorldOf(*document, {"Parent"}), 10, 0, 0, "Parent");
    ExpectTranslation(WorldOf(*document, {"Parent", "Box"}), 11, 0, 0, "Box");
    // The dummy writes its transform and no geometry.
    const scenetext::Node* parent = document->find(scenetext::Kind::Group, "Parent");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->find_child(scenetext::Kind::Object), nullptr);
  }
}

TEST_F(SceneExportTest, ASceneFileNodeSaidToHoldNoObjectHoldsNone) {
  const qeltest::ProgramRun run = Export(Write("none.json", ParentAndChildJson(R"( "object": null,)")));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "\"Parent\": no object")) << run.out;
  const std::optional<scenetext::Document> document = Exported();
  ASSERT_TRUE(document.has_value());
  // Without an object the host's exporter writes no transform for the node.
  ExpectTranslation(WorldOf(*document, {"Parent", "Box"}), 1, 0, 0, "Box");
}

// A model's node tree is walked without recursion up to the host's stated depth; a deeper one is
// refused with the file and its depth, and nothing is exported.
TEST_F(SceneExportTest, DeepModelTreesExportUpToTheStatedDepthAndAreRefusedBeyondIt) {
  const qeltest::ProgramRun deepest = Export(Write("deepest.dae", ChainDae(4096)));
  ASSERT_EQ(deepest.status, 0) << deepest.err;
  // Deeper than the scene-text reader nests: the text is checked on its lines. Every level is a
  // group with its transform, the dummies' as well as the leaf's.
  std::istringstream text(ReadFile(output_));
  int groups = 0;
  int transforms = 0;
  for (std::string line; std::getline(text, line);) {
    groups += line.rfind("group \"", 0) == 0 ? 1 : 0;
    transforms += line == "transform 1 0 0 0 0 1 0 0 0 0 1 0 1 0 0 1" ? 1 : 0;
  }
  EXPECT_EQ(groups, 1 + 4096);
  EXPECT_EQ(transforms, 4096);
  EXPECT_TRUE(Contains(ReadFile(output_), "group \"leaf\" {\nobject \"leaf\" {"));

  std::remove(output_.c_str());
  const std::string deeper = Write("deeper.dae", ChainDae(5000));
  const qeltest::ProgramRun refused = Export(deeper);
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Contains(refused.err, deeper + ": the node tree is 5000 levels deep; the host takes at most 4096"))
      << refused.err;
  EXPECT_FALSE(std::ifstream(output_).good());
}

// The lights of a model file become the host's standard lights, which the plug-in converts after
// their classes: the omni a point light, the free spot and free direct nothing but their
// transforms. The ambient light that the host has no light for is named.
TEST_F(SceneExportTest, ModelLightsBecomeTheHostsStandardLightsAndWhatIsLeftOutIsNamed) {
  const std::string model = std::string(QEL_ASSIMP_MODELS) + "/Collada/lights.dae";
  const qeltest::ProgramRun run = Export(model);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"\"Lamp\": \"Omnilight\", super class 0x0030, class id (0x00001011, 0x00000000)",
                           "\"Sun\": \"Directionallight\", super class 0x0030, class id (0x00001013, 0x00000000)",
                           "\"Spot\": \"Freespot\", super class 0x0030, class id (0x00001014, 0x00000000)",
                           "\"Hemi\": \"Dummy\", super class 0x0050"}) {
    EXPECT_TRUE(Contains(run.out, line)) << line << "\n" << run.out;
  }
  EXPECT_TRUE(Contains(run.out, model + ": node \"Hemi\" was brought in without its ambient light\n")) << run.out;
  const std::optional<scenetext::Document> document = Exported();
  ASSERT_TRUE(document.has_value());
  const scenetext::Node* lamp = document->find(scenetext::Kind::Group, "Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_NE(lamp->find_child(scenetext::Kind::Object, "Lamp"), nullptr);
  for (const char* name : {"Sun", "Spot"}) {
    const scenetext::Node* group = document->find(scenetext::Kind::Group, name);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_EQ(group->find_child(scenetext::Kind::Object), nullptr) << name;
  }
}

// A model's JPEG texture, its path written on Windows, is found beside the model and reaches the
// scene with its path; one found nowhere is named when the model is loaded.
TEST_F(SceneExportTest, AJpegTextureWithAWindowsPathReachesTheSceneWithItsFile) {
  ASSERT_TRUE(hosttest::WriteGreyJpeg(dir_.file("drkwood2.jpg"), 4, 4, 128));
  Write("wood.mtl", "newmtl Wood\nKd 1 1 1\nmap_Kd D:/projects/old/drkwood2.jpg\nmap_bump C:\\maps\\gone.bmp\n");
  const std::string model = Write("wood.obj",
                                  "mtllib wood.mtl\no Panel\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                                  "vt 0 1\nusemtl Wood\nf 1/1 2/2 3/3\n");
  const qeltest::ProgramRun run = Export(model);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, model + ": the bump texture \"C:\\maps\\gone.bmp\" of material \"Wood\" is missing"))
      << run.out;
  const std::optional<scenetext::Document> document = Exported();
  ASSERT_TRUE(document.has_value());
  std::vector<std::string> textures;
  for (const scenetext::Node* shader : document->find_all(scenetext::Kind::Shader)) {
    if (const scenetext::Parameter* texture = shader->find_parameter("texture")) textures.push_back(texture->text());
  }
  EXPECT_EQ(textures, std::vector<std::string>{dir_.file("drkwood2.jpg")});
}

}  // namespace
