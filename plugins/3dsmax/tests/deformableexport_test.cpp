// The vertex-animated mesh export: samples per frame and slot, skipped steps, cancel, the update road.

// Own header
#include "deformableexport.h"

// Project
#include "deformabletriangleanimation.h"
#include "plugin_fixture.h"
#include "qelt_reader.h"
#include "registry_seed.h"
#include "sceneexporter.h"
#include "test_geometry.h"
#include "triangleobject.h"

// Host SDK
#include <inode.h>
#include <maxapi.h>
#include <triobj.h>

// Host control (scenes built in code)
#include <hostrt/geometry_objects.h>
#include <hostrt/materials_objects.h>
#include <hostrt/progress.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using hostrt::MeshDescription;

// Two triangles per slot, slot s lifted by z; ids 0 .. slots-1.
MeshDescription Slots(int slots, float z) {
  MeshDescription d;
  for (int s = 0; s < slots; ++s) {
    // Face indices count from the start of the whole mesh, so each slot adds the vertices already
    // there: slot 1 starts at 4, slot 2 at 8. Slots share no vertices.
    const int base = static_cast<int>(d.vertices.size());
    // Slot s lies at height z + s, so Slots(2, 0.5f) puts its quads at 0.5 and 1.5.
    d.vertices.insert(d.vertices.end(), {Point3(0.0f, 0.0f, z + s), Point3(1.0f, 0.0f, z + s),
                                         Point3(1.0f, 1.0f, z + s), Point3(0.0f, 1.0f, z + s)});
    d.faces.push_back({{base, base + 1, base + 2}, 1, MtlID(s)});
    d.faces.push_back({{base, base + 2, base + 3}, 1, MtlID(s)});
  }
  return d;
}

// Steps the host's progress bar at every conversion, so a cancel requested after N updates
// arrives between time steps of the export.
class ProgressingMesh : public GeomObject {
 public:
  // Takes over the wrapped object, to which the class id and conversions are forwarded.
  ProgressingMesh(std::unique_ptr<Object> inner) : inner_(std::move(inner)) {}
  Class_ID ClassID() override { return inner_->ClassID(); }
  int IsDeformable() override { return 1; }
  int CanConvertToType(Class_ID obtype) override { return inner_->CanConvertToType(obtype); }
  // The progress step comes before the conversion, so a cancel can already be pending while this
  // time step is being sampled.
  Object* ConvertToType(TimeValue t, Class_ID obtype) override {
    GetCOREInterface()->ProgressUpdate(0, false, nullptr);
    return inner_->ConvertToType(t, obtype);
  }
  // Does nothing, because the object belongs to the unique_ptr that holds it; deleting it here as
  // well would free it twice.
  void DeleteThis() override {}

 private:
  std::unique_ptr<Object> inner_;
};

class DeformableExportTest : public PluginFixture {
 protected:
  // The program file and the folders are made before the registry text names them. The subfolder
  // for this host is not created here, so a test can tell from its absence that an export wrote no
  // files.
  void SetUp() override {
    PluginFixture::SetUp();
    options = MakeOptions();
    resources = folder.make_dir("resources");
    folder.make_dir("resources/Animations");
    // An installed renderer: its program file and resource folder must exist.
    const std::string program = folder.file("orbenza");
    WriteFile(program, "");
    // The machine's installation; none of the current user's.
    registry = std::make_unique<qeltest::RegistrySeed>(folder.path());
    registry->write(qeltest::RegistryHive::machine,
                    "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarsel\\Orbenza 11]\n"
                    "\"ResourceFolder\"=" +
                        RegistryText(resources) + "\n\"BinFolder\"=" + RegistryText(folder.path()) +
                        "\n\"BinName\"=" + RegistryText(program) + "\n");
    // Four steps of 160 ticks with both ends included give five frames, the count the tests below
    // build on.
    hostrt::SetAnimationRange(0, 4 * 160);
  }
  void TearDown() override {
    // Run after every test, so an export that fails to release a temporary object fails the test
    // that caused it.
    EXPECT_EQ(hostrt::LiveTemporaryCount(), 0);
    PluginFixture::TearDown();
  }

  INode* Add(std::unique_ptr<Object> object) {
    INode* node = hostrt::CreateNode(L"Wave");
    hostrt::SetNodeObject(node, std::move(object));
    return node;
  }

  // The scene exporter is made only for its animation range; the deformable exporter does the
  // work. The result has one entry for each slot written. The cast gives null for a node of any
  // other class.
  std::vector<std::shared_ptr<qel::DeformableTriangleAnimation>> Export(INode* node) {
    SceneExporter exporter(Core(), hostrt::SceneRoot(), options, {});
    DeformableExporter deformable(node, exporter.range, Core(), options);
    std::vector<std::shared_ptr<qel::DeformableTriangleAnimation>> result;
    for (const auto& n : deformable.Export()) {
      result.push_back(std::dynamic_pointer_cast<qel::DeformableTriangleAnimation>(n));
    }
    return result;
  }

  std::shared_ptr<Qel::Options> options;
  std::string resources;
  std::unique_ptr<qeltest::RegistrySeed> registry;
};

TEST_F(DeformableExportTest, EqualTopologyGivesOneFilePerSlotInSlotOrder) {
  std::vector<hostrt::DeformableKey> keys;
  // One key on each frame, at ticks 0, 160 and so on to 640. The quads rise by 0.5 a frame while
  // faces and ids stay the same, so the topology is equal throughout.
  for (int f = 0; f <= 4; ++f) keys.push_back({f * 160, Slots(3, 0.5f * f)});
  INode* node = Add(hostrt::MakeDeformableMesh(keys));
  auto* multi = hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(
      L"Multi", std::vector<Mtl*>{hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Red")),
                                  hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Green")),
                                  hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Blue"))}));
  hostrt::SetNodeMaterial(node, multi);
  const auto nodes = Export(node);
  ASSERT_EQ(nodes.size(), 3u);
  const char* materials[] = {"Red", "Green", "Blue"};
  for (std::size_t s = 0; s < 3; ++s) {
    EXPECT_EQ(nodes[s]->name(), "Wave");
    EXPECT_EQ(nodes[s]->frame_count(), 5u);
    EXPECT_TRUE(nodes[s]->mesh_file_written()) << s;
    EXPECT_EQ(nodes[s]->material()->name(), materials[s]);
    const std::string path = nodes[s]->mesh_file_path();
    EXPECT_NE(path.find(PlatformPath("/Animations/3ds max/")), std::string::npos) << path;
    const qelt::File file = qelt::read(ReadFile(path));
    ASSERT_EQ(file.frames.size(), 5u);
    EXPECT_EQ(file.frames[0].index, 0);
    // Two frames of 33 ms each, given in seconds.
    EXPECT_FLOAT_EQ(file.frames[2].time, 0.066f);
    // Each file holds its own slot alone: four vertices in each of five frames, not the twelve of
    // the whole mesh.
    EXPECT_EQ(file.vertex_count(), 5u * 4u);
  }
}

TEST_F(DeformableExportTest, ChangingTopologyWritesFrameByFrame) {
  INode* node = Add(hostrt::MakeDeformableMesh({{0, Slots(1, 0.0f)}, {320, Slots(1, 0.0f)}}));
  MeshDescription bigger = Slots(1, 0.0f);
  // The vertices stay the same; one more face is enough to make the topologies differ.
  bigger.faces.push_back({{0, 1, 3}, 1, 0});
  hostrt::SetNodeObject(node, hostrt::MakeDeformableMesh({{0, Slots(1, 0.0f)}, {320, bigger}}));
  const auto nodes = Export(node);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_FALSE(nodes[0]->same_topology());
  EXPECT_FALSE(nodes[0]->mesh_file_written());
  // The frames are all sampled although no mesh file is written; they go into the scene as
  // separate objects instead.
  EXPECT_EQ(nodes[0]->frame_count(), 5u);

  // Through the exporter into a scene: 33 ms per frame and a duration of 5 x 0.033 s.
  SceneExporter exporter(Core(), hostrt::SceneRoot(), options, {});
  const std::string path = folder.file("frames.nyv");
  exporter.sink = std::make_unique<qel::LightFileFactory>(path);
  // The wrapper gets a plain pointer to the sink, so the sink is made first and released last, and
  // both are gone before the scene is read.
  exporter.wrapper = std::make_unique<qel::qelSceneapi_oo>(exporter.sink.get());
  EXPECT_TRUE(exporter.ExportDeformable(node));
  exporter.wrapper.reset();
  exporter.sink.reset();
  const scenetext::Document scene = ReadScene(path);
  const scenetext::Node* animation = scene.find(scenetext::Kind::Animation);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->type, "deformable");
  EXPECT_FLOAT_EQ(static_cast<float>(animation->parameter("duration").number()), 0.165f);
  // The last frame starts at 4 * 33 = 132 ms, yet the duration is 165 ms, because it counts five
  // frames and not the four gaps between them.
  EXPECT_EQ(animation->parameter("timestamps").array().values, (std::vector<double>{0, 33, 66, 99, 132}));
  std::vector<std::string> names;
  for (const scenetext::Node* object : scene.find_all(scenetext::Kind::Object)) names.push_back(object->name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"qel_deform_0", "qel_deform_1", "qel_deform_2", "qel_deform_3", "qel_deform_4"}));
}

TEST_F(DeformableExportTest, ASkippedFirstStepShiftsTheFrameIndices) {
  // The mesh at tick 0 is empty, so that step gives no sample and four of the five remain. They
  // keep their place in the animation: the first stored frame has index 1 and time 0.033, not 0.
  INode* node = Add(hostrt::MakeDeformableMesh({{0, MeshDescription()}, {160, Slots(1, 0.0f)}}));
  const auto nodes = Export(node);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0]->frame_count(), 4u);
  const qelt::File file = qelt::read(ReadFile(nodes[0]->mesh_file_path()));
  ASSERT_EQ(file.frames.size(), 4u);
  EXPECT_EQ(file.frames[0].index, 1);
  EXPECT_FLOAT_EQ(file.frames[0].time, 0.033f);
}

TEST_F(DeformableExportTest, ASlotMissingInAFrameEndsTheLaterSlots) {
  // Frames 2 and 3 use one material only, so they have one slot: slot 1 misses them.
  MeshDescription oneMaterial = Slots(2, 0.0f);
  // Both quads now have id 1. One id in use means one slot, so all four faces land in slot 0.
  for (auto& face : oneMaterial.faces) face.matId = 1;
  auto* multi = hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(
      L"M", std::vector<Mtl*>{hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"A")),
                              hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"B"))}));
  INode* node = Add(hostrt::MakeDeformableMesh(
      {{0, Slots(2, 0.0f)}, {160, Slots(2, 0.5f)}, {320, oneMaterial}, {480, oneMaterial}, {640, Slots(2, 1.0f)}}));
  hostrt::SetNodeMaterial(node, multi);
  const auto nodes = Export(node);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->frame_count(), 5u);
  EXPECT_EQ(nodes[1]->frame_count(), 3u);  // frames 0, 1 and 4
  // Slot 0 keeps the material of the first frame, although its faces carry id 1 in frames 2 and 3.
  EXPECT_EQ(nodes[0]->material()->name(), "A");
  EXPECT_EQ(nodes[1]->material()->name(), "B");
}

TEST_F(DeformableExportTest, ANodeWithoutMaterialTakesItsEmptyMaterial) {
  INode* node = Add(hostrt::MakeDeformableMesh({{0, Slots(1, 0.0f)}, {160, Slots(1, 1.0f)}}));
  // Without a material on the node, a name is made up from the node's own, so the slot still has a
  // material to refer to.
  const auto nodes = Export(node);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0]->material()->name(), "Wave - EmptyMaterial#0 : 0:0:0");
}

TEST_F(DeformableExportTest, CancelStillWritesTheFramesSampledSoFar) {
  std::vector<hostrt::DeformableKey> keys;
  for (int f = 0; f <= 4; ++f) keys.push_back({f * 160, Slots(1, 0.25f * f)});
  INode* node = Add(std::make_unique<ProgressingMesh>(hostrt::MakeDeformableMesh(keys)));
  // The progress bar must be running before the cancel is requested, and it is ended once the
  // export has returned.
  Core()->ProgressStart(L"test", true, nullptr, nullptr);
  hostrt::RequestCancelAfter(2);
  const auto nodes = Export(node);
  Core()->ProgressEnd();
  ASSERT_EQ(nodes.size(), 1u);
  // Every conversion steps the bar once, so the cancel after two updates leaves frames 0 and 1.
  // They are kept and written instead of being thrown away.
  EXPECT_EQ(nodes[0]->frame_count(), 2u);
  EXPECT_TRUE(nodes[0]->mesh_file_written());
}

TEST_F(DeformableExportTest, UpdateRoadSkipsUnchangedNodesWithoutFiles) {
  INode* node = Add(hostrt::MakeDeformableMesh({{0, Slots(1, 0.0f)}, {160, Slots(1, 1.0f)}}));
  SceneExporter exporter(Core(), hostrt::SceneRoot(), options, {});
  // The set of changed nodes is empty, so in an update this node counts as unchanged. The skip
  // must come before any folder is created.
  exporter.update = true;
  EXPECT_FALSE(exporter.ExportDeformable(node));
  EXPECT_FALSE(std::filesystem::exists(resources + "/Animations/3ds max"));
}

TEST_F(DeformableExportTest, ConversionsToOtherObjectsAreSkippedAndReleased) {
  int released = 0;
  INode* node = Add(std::make_unique<ConvertsToOther>(released));
  EXPECT_TRUE(Export(node).empty());
  EXPECT_EQ(released, 5);  // one per time step
}

// The first vertex lies at the origin. The node's shift of 10 in x must not show, while the object
// offset of 2 in z must: z is 2 in frame 0, and 1 + 2 = 3 in frame 2, where the mesh itself has
// risen by 1.
TEST_F(DeformableExportTest, FramesAreGivenInPivotSpace) {
  INode* node = Add(hostrt::MakeDeformableMesh({{0, Slots(1, 0.0f)}, {320, Slots(1, 1.0f)}}));
  Matrix3 nodeTm;
  nodeTm.SetTrans(Point3(10.0f, 0.0f, 0.0f));
  hostrt::SetNodeTM(node, nodeTm);
  Matrix3 offset;
  offset.SetTrans(Point3(0.0f, 0.0f, 2.0f));
  hostrt::SetObjectOffset(node, offset);
  const auto nodes = Export(node);
  ASSERT_EQ(nodes.size(), 1u);
  const qelt::File file = qelt::read(ReadFile(nodes[0]->mesh_file_path()));
  ASSERT_EQ(file.frames.size(), 5u);
  // The first vertex of frames 0 and 2: the object offset stays, the node's own transform does not.
  const std::vector<float>& positions = file.positions;
  // Positions are three floats a vertex, so the first vertex of frame 2 needs 3 * (first_vertex +
  // 1) of them. The check is fatal because the lines below index the array.
  ASSERT_GE(positions.size(), 3u * (file.frames[2].first_vertex + 1));
  EXPECT_EQ(positions[0], 0.0f);
  EXPECT_EQ(positions[2], 2.0f);
  EXPECT_EQ(positions[3 * file.frames[2].first_vertex + 2], 3.0f);
}

TEST_F(DeformableExportTest, BonesOffSkipsEveryStep) {
  options->bones = false;
  INode* node = Add(hostrt::MakeBoneObject(Slots(1, 0.0f)));
  EXPECT_TRUE(Export(node).empty());
  // The same node exports once the option is back on, which shows that the empty result came from
  // the switch and not from the bone object.
  options->bones = true;
  EXPECT_EQ(Export(node).size(), 1u);
}

}  // namespace
