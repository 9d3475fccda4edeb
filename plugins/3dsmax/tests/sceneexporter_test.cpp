// The scene exporter's roads and walks, on scenes built in code and read back from the files it
// writes.

// Own header
#include "sceneexporter.h"

// Project
#include "callback.h"
#include "host_transforms.h"
#include "livetest_support.h"
#include "plugin_fixture.h"
#include "registry_seed.h"
#include "scene_capture.h"

// Host SDK
#include <GetCOREInterface.h>
#include <genlight.h>
#include <geom/matrix3.h>
#include <inode.h>
#include <object.h>
#include <plugapi.h>
#include <units.h>

// Host control (scenes built in code)
#include <hostrt/geometry_objects.h>
#include <hostrt/lights_control.h>
#include <hostrt/progress.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

using scenetext::Kind;
using scenetext::Node;

using hosttest::Translation;

// The line end of the render script and of the library's log: CR LF on Windows, as a text-mode
// stream writes it there.
#ifdef _WIN32
const std::string kScriptLineEnd = "\r\n";
#else
const std::string kScriptLineEnd = "\n";
#endif
const std::string kLogLineEnd = kScriptLineEnd;

// A node with a target object: geometry that converts nothing but still has its transform written.
INode* MakeNode(const std::wstring& name, INode* parent = nullptr) {
  INode* node = hostrt::CreateNode(name, parent);
  hostrt::SetTargetObject(node);
  return node;
}

// Names of the groups directly in a block, in order.
std::vector<std::string> GroupNames(const Node& block) {
  std::vector<std::string> names;
  for (const Node* group : block.children_of(Kind::Group)) names.push_back(group->name);
  return names;
}

// Returns every flags statement directly in the block, so comparing with a list of one also proves
// that it was written just once.
std::vector<std::int64_t> Flags(const Node& block) {
  std::vector<std::int64_t> flags;
  for (const Node* statement : block.children_of(Kind::Flags)) flags.push_back(statement->integer());
  return flags;
}

// The reference points into the document, so the document has to outlive it. A missing group
// throws and fails the test at once.
const Node& ObjectGroup(const scenetext::Document& scene) {
  const Node* group = scene.root.find_child(Kind::Group, "object");
  if (group == nullptr) throw scenetext::LookupError("no group \"object\" at the top level");
  return *group;
}

// Kinds of the direct children of a block, leaving out comments, print and version lines.
std::vector<Kind> ChildKinds(const Node& block) {
  std::vector<Kind> kinds;
  for (const Node& child : block.children) {
    if (child.kind != Kind::Comment && child.kind != Kind::Print && child.kind != Kind::Version) {
      kinds.push_back(child.kind);
    }
  }
  return kinds;
}

// A parameter as "name=value": switches as on/off, numbers by value.
std::string Setting(const scenetext::Parameter& parameter) {
  std::string value;
  if (const auto* state = std::get_if<scenetext::Switch>(&parameter.value)) {
    value = state->on ? "on" : "off";
  } else {
    // The %g format drops trailing zeros, so a value of 100.0 compares as "100" in the expected
    // lists.
    char number[32];
    std::snprintf(number, sizeof number, "%g", parameter.number());
    value = number;
  }
  return parameter.name.text + "=" + value;
}

// A triangle mesh of one square.
hostrt::MeshDescription Square() {
  hostrt::MeshDescription d;
  d.vertices = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)};
  d.faces = {{{0, 1, 2}, 1, 0}, {{0, 2, 3}, 1, 0}};
  return d;
}

// Geometry that records the times at which the export converts it, with the validity and
// deformability given. It converts to nothing, so neither road writes anything, and the times tell
// the roads apart: the mesh road converts once at the export time, the vertex-animation road at
// every frame of the range.
class RecordingGeometry : public GeomObject {
 public:
  // The vector is held by reference, so it must outlive every conversion the export makes.
  RecordingGeometry(Class_ID id, int deformable, Interval validity, std::vector<TimeValue>& conversions)
      : id_(id), deformable_(deformable), validity_(validity), conversions_(conversions) {}
  // The id is chosen by the test so that the same class can also pose as a target object, which
  // the export must not convert at all.
  Class_ID ClassID() override { return id_; }
  int IsDeformable() override { return deformable_; }
  Interval ObjectValidity(TimeValue) override { return validity_; }
  // Accepts every type, so the object itself never turns the exporter away before ConvertToType
  // has recorded the time.
  int CanConvertToType(Class_ID) override { return 1; }
  Object* ConvertToType(TimeValue t, Class_ID) override {
    conversions_.push_back(t);
    return nullptr;
  }
  // Left empty because the object is handed to the host in a unique_ptr; deleting it here as well
  // would free it twice.
  void DeleteThis() override {}

 private:
  Class_ID id_;
  int deformable_;
  Interval validity_;
  std::vector<TimeValue>& conversions_;
};

// Geometry whose conversion fails with an error, as a host object may.
class FailingGeometry : public GeomObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x2468, 0x1357); }
  int CanConvertToType(Class_ID) override { return 1; }
  Object* ConvertToType(TimeValue, Class_ID) override { throw std::runtime_error("the conversion failed"); }
  void DeleteThis() override {}
};

class SceneExporterTest : public PluginFixture {
 protected:
  // The exporter gets the shared settings record and not a copy, so switches it changes are
  // visible in options afterwards. The set of changed nodes matters for an update alone, so most
  // tests leave it empty.
  std::unique_ptr<SceneExporter> MakeExporter(std::set<INode*> changed = {}) {
    return std::make_unique<SceneExporter>(Core(), hostrt::SceneRoot(), options, std::move(changed));
  }

  // Runs one export to path under the host's progress bar, as the action does.
  void ExportUnderProgress(const std::string& path, bool animation) {
    Core()->ProgressStart(_M("Export NYV File."), true, ExportProgressFn, nullptr);
    // The second argument marks an update and the last one selects the frame road; a plain file
    // export sets neither.
    MakeExporter()->Export(path, false, true, animation);
    Core()->ProgressEnd();
  }

  // One "Export" to path, read back.
  scenetext::Document ExportFile(const std::string& path) {
    ExportUnderProgress(path, false);
    return ReadScene(path);
  }

  // The base fixture must run first, because MakeOptions reads the INI file from the folder it
  // sets. Tests that later call PluginFixture::SetUp by its full name bypass this override, so
  // they keep the same options record.
  void SetUp() override {
    PluginFixture::SetUp();
    options = MakeOptions();
  }

  std::shared_ptr<Qel::Options> options;
};

TEST_F(SceneExporterTest, ARootWithoutChildrenIsOneStepOfAHundredPercent) {
  hostrt::SetSceneUnits(UNITS_CENTIMETERS, 1.0f);
  const scenetext::Document scene = ExportFile(folder.file("empty.nyv"));
  const Node& object = ObjectGroup(scene);
  EXPECT_TRUE(GroupNames(object).empty());
  EXPECT_EQ(Flags(object), std::vector<std::int64_t>{0});
  EXPECT_EQ(hosttest::ProgressPercents(), std::vector<int>{100});

  // The render settings come first, with the values of a file export; snap to ground and the
  // camera name keep the module's own (no camera name is written).
  EXPECT_EQ(ChildKinds(scene.root), (std::vector<Kind>{Kind::Load, Kind::Group}));
  const Node& load = scene.root.get(Kind::Load, "qelrtopt.so");
  std::vector<std::string> settings;
  for (const scenetext::Parameter& parameter : load.parameters) settings.push_back(Setting(parameter));
  EXPECT_EQ(settings, (std::vector<std::string>{"import_mode=on", "import_merge_groups=off", "import_merge_objects=on",
                                                "import_up_vector=2", "meter_scale=100", "import_keep_original=on",
                                                "import_center_geometry=off", "import_snap_to_ground=off",
                                                "import_adjust_camera=on", "import_adjust_environment=on", "ext=off"}));
  EXPECT_EQ(load.parameter("import_up_vector").integer(), 2);
}

TEST_F(SceneExporterTest, ProgressCountsInSinglePrecisionAndNamesTheNode) {
  // These 99 nodes and the root make 100 steps, so step n should show n percent and any rounding
  // loss becomes visible.
  for (int i = 1; i < 100; ++i) MakeNode(L"N" + std::to_wstring(i));
  ExportFile(folder.file("hundred.nyv"));
  const std::vector<int> percents = hosttest::ProgressPercents();
  ASSERT_EQ(percents.size(), 100u);
  // 29 / 100 * 100 is 29 in single precision (28 in double), 53 / 100 * 100 truncates to 52.
  EXPECT_EQ(percents[28], 29);
  EXPECT_EQ(percents[52], 52);
  // In double precision 57 / 100 * 100 falls just below 57 and would truncate to 56, so this value
  // also pins the single-precision arithmetic.
  EXPECT_EQ(percents[56], 57);
  EXPECT_EQ(percents[99], 100);
  std::vector<std::wstring> steps;
  for (const hostrt::ProgressEvent& event : hostrt::ProgressEvents()) {
    if (event.kind != hostrt::ProgressEvent::Update) continue;
    EXPECT_FALSE(event.showPercent);
    steps.push_back(event.stepName);
  }
  EXPECT_EQ(steps[0], L"Scene Root");
  EXPECT_EQ(steps[1], L"N1");
  EXPECT_EQ(steps[99], L"N99");
}

TEST_F(SceneExporterTest, ANodesObjectFollowsItsChildrenAndTheCamerasFollowTheWalk) {
  INode* parent = hostrt::CreateNode(L"Parent");
  hostrt::SetNodeObject(parent, hostrt::MakeEditableMesh(Square()));
  INode* child = hostrt::CreateNode(L"Child", parent);
  hostrt::SetNodeObject(child, hostrt::MakeEditableMesh(Square()));
  hostrt::SetCameraObject(hostrt::CreateNode(L"Cam"));
  const scenetext::Document scene = ExportFile(folder.file("order.nyv"));

  const Node& object = ObjectGroup(scene);
  // The camera block comes after the groups of all nodes and outside the camera node's own group,
  // which keeps its place in the walk.
  EXPECT_EQ(ChildKinds(object), (std::vector<Kind>{Kind::Flags, Kind::Group, Kind::Group, Kind::Camera}));
  EXPECT_EQ(GroupNames(object), (std::vector<std::string>{"Parent", "Cam"}));
  const Node& parentGroup = *object.find_child(Kind::Group, "Parent");
  // The child's group is written before the parent's own object, and the parent's transform closes
  // the group.
  EXPECT_EQ(ChildKinds(parentGroup), (std::vector<Kind>{Kind::Group, Kind::Object, Kind::Transform}));
  EXPECT_NE(parentGroup.find_child(Kind::Object, "Parent"), nullptr);
  EXPECT_NE(parentGroup.find_child(Kind::Group, "Child")->find_child(Kind::Object, "Child"), nullptr);

  // Without the cameras switch no camera block is written; the camera node keeps its group.
  options->cameras = false;
  const scenetext::Document noCameras = ExportFile(folder.file("nocameras.nyv"));
  EXPECT_EQ(ObjectGroup(noCameras).find_child(Kind::Camera), nullptr);
  EXPECT_NE(ObjectGroup(noCameras).find_child(Kind::Group, "Cam"), nullptr);
}

TEST_F(SceneExporterTest, TheVertexAnimationRoadNeedsAllFourConditions) {
  hostrt::SetAnimationRange(160, 800);
  hostrt::SetSceneTime(480);
  const std::vector<TimeValue> mesh = {480};
  const std::vector<TimeValue> frames = {160, 320, 480, 640, 800};
  const Class_ID geometry(0x10, 0);
  struct Case {
    const char* label;
    Class_ID id;
    int deformable;
    Interval validity;
    bool deformableSwitch;
    bool animation;
    std::vector<TimeValue> hierarchy;  // conversions by ExportNode
    std::vector<TimeValue> layers;     // conversions by ExportLayerNode
  };
  const Case cases[] = {
      {"valid at the range start only", geometry, 1, Interval(160, 160), true, false, frames, frames},
      {"valid from after the range start", geometry, 1, Interval(320, 800), true, false, frames, frames},
      {"valid over exactly the range", geometry, 1, Interval(160, 800), true, false, mesh, mesh},
      {"valid for ever", geometry, 1, FOREVER, true, false, mesh, mesh},
      {"not deformable", geometry, 0, Interval(160, 160), true, false, mesh, mesh},
      {"deformable switch off", geometry, 1, Interval(160, 160), false, false, mesh, mesh},
      {"frame road", geometry, 1, Interval(480, 480), true, true, mesh, frames},
      {"target object", Class_ID(TARGET_CLASS_ID, 0), 1, Interval(160, 160), true, false, {}, {}},
  };
  for (const Case& c : cases) {
    for (const bool layerWalk : {false, true}) {
      hostrt::ResetScene();
      hostrt::SetAnimationRange(160, 800);
      hostrt::SetSceneTime(480);
      std::vector<TimeValue> conversions;
      INode* node = hostrt::CreateNode(L"Wave");
      hostrt::SetNodeObject(node, std::make_unique<RecordingGeometry>(c.id, c.deformable, c.validity, conversions));
      options->deformable = c.deformableSwitch;
      SceneCapture capture;
      std::unique_ptr<SceneExporter> exporter = MakeExporter();
      exporter->wrapper = capture.TakeWrapper();
      exporter->animation = c.animation;
      const bool exported = layerWalk ? exporter->ExportLayerNode(node) : exporter->ExportNode(node, false);
      EXPECT_FALSE(exported) << c.label;
      EXPECT_EQ(conversions, layerWalk ? c.layers : c.hierarchy)
          << c.label << (layerWalk ? " (layer walk)" : " (hierarchy walk)");
    }
  }
}

TEST_F(SceneExporterTest, MeterScaleFollowsTheUnits) {
  hostrt::SetSceneUnits(UNITS_MILES, 1.0f);
  const scenetext::Document scene = ExportFile(folder.file("miles.nyv"));
  EXPECT_NEAR(scene.root.get(Kind::Load, "qelrtopt.so").parameter("meter_scale").number(), 0.000621371, 1e-9);
}

TEST_F(SceneExporterTest, TheHierarchyWalkNestsChildrenAndKeepsHiddenNodesTransforms) {
  INode* hidden = MakeNode(L"Hidden");
  hostrt::SetNodeHidden(hidden, true);
  hostrt::SetNodeTM(hidden, Translation(1.0f, 2.0f, 3.0f));
  MakeNode(L"Child", hidden);
  MakeNode(L"Second");
  const scenetext::Document scene = ExportFile(folder.file("tree.nyv"));

  const Node& object = ObjectGroup(scene);
  EXPECT_EQ(GroupNames(object), (std::vector<std::string>{"Hidden", "Second"}));
  const Node& hiddenGroup = *object.find_child(Kind::Group, "Hidden");
  EXPECT_EQ(GroupNames(hiddenGroup), std::vector<std::string>{"Child"});
  // The child's own transform lies in its group; the hidden node's after it.
  const std::vector<const Node*> transforms = hiddenGroup.children_of(Kind::Transform);
  // Exactly one transform lies directly in this group, the hidden node's own, which shows that
  // hiding a node drops neither its group nor its place in the tree.
  ASSERT_EQ(transforms.size(), 1u);
  EXPECT_EQ(transforms[0]->numbers[12].value, 1.0);
  EXPECT_EQ(transforms[0]->numbers[14].value, 3.0);
  // The root, Hidden, Child and Second are four steps of 25 percent each, so a hidden node is
  // counted as well.
  EXPECT_EQ(hosttest::ProgressPercents(), (std::vector<int>{25, 50, 75, 100}));
}

TEST_F(SceneExporterTest, TheLayerWalkIsFlatWithFlagsPerGroup) {
  options->layers = true;
  INode* parent = MakeNode(L"Parent");
  INode* child = MakeNode(L"Child", parent);
  INode* hidden = MakeNode(L"Hidden");
  hostrt::SetNodeHidden(hidden, true);
  ILayer* props = hostrt::CreateLayer(L"Props");
  hostrt::MoveNodeToLayer(child, props);
  const scenetext::Document scene = ExportFile(folder.file("layers.nyv"));

  const Node& object = ObjectGroup(scene);
  EXPECT_EQ(Flags(object), std::vector<std::int64_t>{1});
  EXPECT_EQ(GroupNames(object), (std::vector<std::string>{"0", "Props"}));
  const Node& zero = *object.find_child(Kind::Group, "0");
  EXPECT_EQ(Flags(zero), std::vector<std::int64_t>{1});
  EXPECT_EQ(GroupNames(zero), (std::vector<std::string>{"Parent", "Hidden"}));
  EXPECT_EQ(object.find_child(Kind::Group, "Props")->children_of(Kind::Group).size(), 1u);
  for (const Node* group : zero.children_of(Kind::Group)) {
    EXPECT_EQ(Flags(*group), std::vector<std::int64_t>{1}) << group->name;
    // Nodes stand alone: no group inside, and a hidden node writes not even its transform.
    EXPECT_TRUE(group->children_of(Kind::Group).empty()) << group->name;
    EXPECT_EQ(group->children_of(Kind::Transform).size(), group->name == "Hidden" ? 0u : 1u) << group->name;
  }
}

TEST_F(SceneExporterTest, ScenesOfTheLiveRoadsCarryTheirFlagsAndAdjustments) {
  struct Case {
    const char* label;
    bool layers;
    std::uint32_t flags;
    std::uint32_t written;
  };
  const Case cases[] = {
      {"render", false, 0x8400, 0x8400},
      {"update", false, 0x8000, 0x8000},
      {"render by layers", true, 0x8400, 0x8401},
      {"update by layers", true, 0x8000, 0x8001},
  };
  for (const Case& c : cases) {
    options->layers = c.layers;
    std::unique_ptr<SceneExporter> exporter = MakeExporter();
    const std::string path = folder.file(std::string(c.label) + ".nyv");
    exporter->sink = std::make_unique<qel::LightFileFactory>(path);
    exporter->wrapper = std::make_unique<qel::qelSceneapi_oo>(exporter->sink.get());
    exporter->ExportScene(false, true, c.flags);
    exporter->wrapper.reset();
    exporter->sink.reset();
    const scenetext::Document scene = ReadScene(path);
    EXPECT_EQ(Flags(ObjectGroup(scene)), std::vector<std::int64_t>{c.written}) << c.label;
    EXPECT_FALSE(scene.root.get(Kind::Load, "qelrtopt.so").parameter("import_adjust_camera").on()) << c.label;
  }
}

TEST_F(SceneExporterTest, CancelStopsTheHierarchyWalkButNotTheLayerWalk) {
  for (int i = 0; i < 4; ++i) MakeNode(L"Node" + std::to_wstring(i));

  // The root is the first step and Node0 the second, so the cancel arrives before Node1 is
  // reached. The file is still closed properly and can be parsed.
  hostrt::RequestCancelAfter(2);
  const scenetext::Document tree = ExportFile(folder.file("tree.nyv"));
  // The root and the first child were visited; no further child is.
  EXPECT_EQ(GroupNames(ObjectGroup(tree)), std::vector<std::string>{"Node0"});

  // Starts over with a fresh host but keeps the options record, in which the next lines switch to
  // the layer walk.
  PluginFixture::SetUp();
  for (int i = 0; i < 4; ++i) MakeNode(L"Node" + std::to_wstring(i));
  options->layers = true;
  hostrt::RequestCancelAfter(1);
  const scenetext::Document layers = ExportFile(folder.file("layers.nyv"));
  // All four nodes are written although the cancel was requested after the first step.
  EXPECT_EQ(GroupNames(*ObjectGroup(layers).find_child(Kind::Group, "0")).size(), 4u);
}

TEST_F(SceneExporterTest, TheFrameRoadWritesOneFilePerFrameAndTheScript) {
  hostrt::SetAnimationRange(0, 100);
  hostrt::SetSceneTicksPerFrame(10);
  MakeNode(L"Box");
  const std::string base = folder.file("shot");
  MakeExporter()->Export(base + ".nyv", false, true, true);

  EXPECT_TRUE(FileExists(base + ".py"));
  EXPECT_FALSE(FileExists(base + ".nyv"));
  EXPECT_FALSE(FileExists(base + "0011.nyv"));
  for (int frame = 0; frame <= 10; ++frame) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", frame);
    const scenetext::Document scene = ReadScene(base + number + ".nyv");
    const Node& load = scene.root.get(Kind::Load, "qelrtopt.so");
    EXPECT_EQ(load.parameter("import_adjust_camera").on(), frame == 0) << frame;
    EXPECT_EQ(load.parameter("import_adjust_environment").on(), frame == 0) << frame;
    EXPECT_EQ(Flags(ObjectGroup(scene)), std::vector<std::int64_t>{0}) << frame;
  }
  EXPECT_NE(ReadFile(base + ".py").find("    end = 10" + kScriptLineEnd), std::string::npos);
  // The switches stay off in the shared record, and the host stays at the last frame.
  EXPECT_FALSE(options->transformAnimations);
  EXPECT_FALSE(options->cameraAnimations);
  EXPECT_EQ(Core()->GetTime(), 100);
}

TEST_F(SceneExporterTest, EachFrameIsExportedAtItsTimeWithAFreshLightExporter) {
  hostrt::SetAnimationRange(0, 2 * 160);
  INode* omni = hostrt::CreateNode(L"Omni");
  hostrt::SetNodeObject(omni, hostrt::MakeStandardLight(OMNI_LIGHT));
  for (int frame = 0; frame <= 2; ++frame) {
    hostrt::AddNodeTMKey(omni, frame * 160, Translation(static_cast<float>(frame), 0.0f, 0.0f));
  }
  const std::string base = folder.file("lit");
  ExportUnderProgress(base + ".nyv", true);

  for (int frame = 0; frame <= 2; ++frame) {
    const scenetext::Document scene = ReadScene(base + "000" + std::to_string(frame) + ".nyv");
    // The light counter starts again in every frame file.
    EXPECT_NE(scene.find(Kind::Material, "Omni0"), nullptr) << frame;
    const Node& group = *ObjectGroup(scene).find_child(Kind::Group, "Omni");
    // Transform animation is off on this road: a static transform at the frame's time, no keys.
    ASSERT_EQ(group.children_of(Kind::Transform).size(), 1u) << frame;
    EXPECT_EQ(group.children_of(Kind::Transform)[0]->numbers[12].value, frame) << frame;
    EXPECT_EQ(scene.find(Kind::Animation), nullptr) << frame;
  }
  // Each frame is a third of the bar, which ends at 100.
  EXPECT_EQ(hosttest::ProgressPercents(), (std::vector<int>{16, 33, 50, 66, 83, 100}));
}

TEST_F(SceneExporterTest, CancelStopsTheFrameRoadBeforeTheNextFrame) {
  hostrt::SetAnimationRange(0, 3 * 160);
  MakeNode(L"Box");
  // The two steps of the first frame are shown, then the user cancels.
  hostrt::RequestCancelAfter(2);
  const std::string base = folder.file("cut");
  ExportUnderProgress(base + ".nyv", true);
  EXPECT_TRUE(FileExists(base + ".py"));
  EXPECT_TRUE(FileExists(base + "0000.nyv"));
  EXPECT_FALSE(FileExists(base + "0001.nyv"));
  EXPECT_EQ(GroupNames(ObjectGroup(ReadScene(base + "0000.nyv"))), std::vector<std::string>{"Box"});
  EXPECT_EQ(Core()->GetTime(), 0);
  // The script names the one frame written.
  EXPECT_NE(ReadFile(base + ".py").find(kScriptLineEnd + "    end = 0" + kScriptLineEnd), std::string::npos);
}

TEST_F(SceneExporterTest, AShortAnimationNameIsTheWholeBase) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::u8path(folder.path()));
  hostrt::SetAnimationRange(0, 0);
  MakeExporter()->Export("ab", false, true, true);
  const bool written = FileExists(folder.file("ab0000.nyv")) && FileExists(folder.file("ab.py"));
  std::filesystem::current_path(previous);
  EXPECT_TRUE(written);
}

TEST_F(SceneExporterTest, FileSinkFailuresReachTheUserAndEndTheActionCleanly) {
  WriteFile(folder.file("plain"), "x");
  struct Case {
    const char* label;
    std::string path;
    bool animation;
    std::wstring text;
    bool held = false;  // the file is there, held by a handle that shares nothing
  };
  // The C runtime's words: Windows has no "Not a directory", nor a device that is always full; a
  // file that another handle holds cannot be replaced at the close there instead.
#ifdef _WIN32
  const std::string notADirectory = "No such file or directory";
#else
  const std::string notADirectory = "Not a directory";
#endif
  const Case cases[] = {
      {"folder is a file", folder.file("plain") + "/scene.nyv", false,
       Wide("could not open file: \"" + folder.file("plain") + "/scene.nyv\": " + notADirectory)},
      {"frames below a file: the script cannot be written", folder.file("plain") + "/take.nyv", true,
       Wide("could not write the render script: \"" + folder.file("plain") + "/take.py\": " + notADirectory)},
#ifdef _WIN32
      {"a file held without sharing", folder.file("held.nyv"), false,
       Wide("could not close file: \"" + folder.file("held.nyv") +
            "\": the file could not be replaced (system error 5)"),
       true},
#else
      {"full device", "/dev/full", false, L"could not close file: \"/dev/full\": No space left on device"},
#endif
  };
  for (const Case& c : cases) {
    PluginFixture::SetUp();
    hostrt::SetAnimationRange(0, 320);
    MakeNode(L"Box");
#ifdef _WIN32
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.held) {
      WriteFile(c.path, "earlier");
      holder =
          CreateFileW(Wide(c.path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE) << c.label;
    }
#endif
    EXPECT_FALSE(MakeExporter()->Export(c.path, false, true, c.animation)) << c.label;
#ifdef _WIN32
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
    if (c.held) {
      EXPECT_EQ(ReadFile(c.path), "earlier") << c.label;
    }
#endif
    const std::vector<hosttest::ShownBox> boxes = hosttest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.label;
    EXPECT_EQ(boxes[0].text, c.text) << c.label;
    EXPECT_EQ(boxes[0].caption, L"Error") << c.label;
    EXPECT_EQ(boxes[0].style, 0x10u) << c.label;
    EXPECT_EQ(boxes[0].owner, Core()->GetMAXHWnd()) << c.label;
  }
  EXPECT_EQ(ReadFile(folder.file("plain")), "x");
}

TEST_F(SceneExporterTest, AnErrorWhileTheSceneIsWrittenKeepsTheEarlierFile) {
  const std::string path = folder.file("scene.nyv");
  WriteFile(path, "earlier");
  hostrt::SetNodeObject(hostrt::CreateNode(L"Broken"), std::make_unique<FailingGeometry>());
  EXPECT_FALSE(MakeExporter()->Export(path, false, true, false));
  const std::vector<hosttest::ShownBox> boxes = hosttest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"the conversion failed");
  EXPECT_EQ(ReadFile(path), "earlier");
  EXPECT_FALSE(FileExists(path + ".tmp"));
}

TEST_F(SceneExporterTest, AFailedConversionIsLoggedWithItsNodeOnTheFileAndTheLiveRoad) {
  // A renderer that the live road reaches; its resource folder holds the library's log.
  qeltest::ScratchFolder dir;
  const livetest::RegisteredRenderer renderer(dir, QEL_LIVELINK_LIBRARY);
  ASSERT_TRUE(renderer.running());
  const std::string& resources = renderer.resources();

  struct Case {
    const char* label;
    bool toFile;
    std::wstring box;
  };
  const Case cases[] = {
      {"file", true, L"the conversion failed"},
      {"live", false, L"Could not connect to a existing Orbenza instance or launch a new."},
  };
  for (const Case& c : cases) {
    PluginFixture::SetUp();
    hostrt::SetNodeObject(hostrt::CreateNode(L"Broken"), std::make_unique<FailingGeometry>());
    EXPECT_FALSE(MakeExporter()->Export(c.toFile ? folder.file("scene.nyv") : "", false, c.toFile, false)) << c.label;
    const std::vector<hosttest::ShownBox> boxes = hosttest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.label;
    EXPECT_EQ(boxes[0].text, c.box) << c.label;
  }
  const std::string log = ReadFile(resources + "/sceneapi.log");
  const std::string node = "ERROR:  the conversion of node \"Broken\" failed: the conversion failed" + kLogLineEnd;
  const std::size_t first = log.find(node);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(node, first + 1), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR:  the scene could not be sent to the renderer: the conversion failed" + kLogLineEnd),
            std::string::npos)
      << log;
}

// A "Render" cut short by a cancel leaves the renderer with part of the scene: no instance holds
// the whole scene afterwards, so the next "Update" is sent whole.
TEST_F(SceneExporterTest, ACancelledRenderLeavesNoInstanceHoldingTheWholeScene) {
  qeltest::ScratchFolder dir;
  const livetest::RegisteredRenderer renderer(dir, QEL_LIVELINK_LIBRARY);
  ASSERT_TRUE(renderer.running());
  for (int i = 0; i < 4; ++i) MakeNode(L"Node" + std::to_wstring(i));

  // Each "Render" under the host's progress bar, as the action runs it.
  std::unique_ptr<SceneExporter> exporter = MakeExporter();
  const auto render = [&] {
    Core()->ProgressStart(_M("Export NYV File."), true, ExportProgressFn, nullptr);
    const bool whole = exporter->Export("", false, false, false);
    Core()->ProgressEnd();
    return whole;
  };
  ASSERT_TRUE(render());
  EXPECT_EQ(exporter->fullSceneInstance, static_cast<std::int64_t>(renderer.pid()));

  hostrt::RequestCancelAfter(2);
  EXPECT_FALSE(render());
  EXPECT_EQ(exporter->fullSceneInstance, 0);
  EXPECT_TRUE(hosttest::MessageBoxes().empty());
}

TEST_F(SceneExporterTest, TheLiveRoadWithoutARendererEndsInTheMessageBox) {
  qeltest::RegistrySeed registry(folder.path());
  registry.write(qeltest::RegistryHive::user, "Windows Registry Editor Version 5.00\r\n");
  registry.write(qeltest::RegistryHive::machine, "Windows Registry Editor Version 5.00\r\n");
  for (const bool update : {false, true}) {
    PluginFixture::SetUp();
    INode* box = MakeNode(L"Box");
    INode* other = MakeNode(L"Other");
    std::unique_ptr<SceneExporter> exporter = MakeExporter({box});
    EXPECT_FALSE(exporter->Export("", update, false, false));
    EXPECT_EQ(exporter->wrapper, nullptr);
    EXPECT_EQ(exporter->sink, nullptr);
    const std::vector<hosttest::ShownBox> boxes = hosttest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Could not connect to a existing Orbenza instance or launch a new.");
    EXPECT_EQ(boxes[0].caption, L"Error");
    EXPECT_EQ(boxes[0].style, 0x10u);
    // Only an update limits the conversions to the changed nodes.
    EXPECT_TRUE(exporter->IsChanged(box));
    EXPECT_EQ(exporter->IsChanged(other), !update);
  }
}

}  // namespace
