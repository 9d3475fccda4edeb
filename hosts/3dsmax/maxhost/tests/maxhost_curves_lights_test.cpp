// maxhost end to end for lights, splines and hair: scenes loaded from JSON, exported by the
// plug-in through its menu actions, the written files read back with the scene-text reader, and
// the host scene listed before and after to prove the hair's temporary shapes are gone again.
#include "livetest_support.h"
#include "program_run.h"
#include "scenetext_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using HostRun = qeltest::ProgramRun;

using scenetext::Kind;

const char* const kExample = QEL_EXAMPLE_SCENES "/moving_camera.json";

// A small moving hair node whose root and tip colours are equal, over three frames.
const char* const kMossScene = R"({"version": 1,
  "settings": {"range": {"start": 0, "end": 320}, "ticksPerFrame": 160},
  "nodes": [{"name": "Moss",
    "transform": {"keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 320, "position": [10, 0, 0]}]},
    "object": {"type": "mesh", "vertices": [[0, 0, 0], [2, 0, 0], [0, 2, 0]], "faces": [[0, 1, 2]]},
    "modifiers": [{"type": "Hair_and_Fur", "properties": {"HairRootThickness": 1, "HairTipThickness": 3,
      "MaterialRootColor": [100, 200, 50], "MaterialTipColor": [100, 200, 50], "HairSegments": 1, "HairLength": 6}}]}]})";

// Two renderable splines (open of two segments, closed of three) and one that does not render.
const char* const kWiresScene = R"({"version": 1, "nodes": [
  {"name": "Wires", "object": {"type": "shape", "renderable": true, "thickness": 0.25, "splines": [
    {"closed": false, "knots": [{"point": [0, 0, 0]}, {"point": [1, 0, 0]}, {"point": [2, 0, 0]}]},
    {"closed": true, "knots": [{"point": [0, 0, 1]}, {"point": [1, 0, 1]}, {"point": [0, 1, 1]}]}]}},
  {"name": "Guide", "object": {"type": "shape", "renderable": false, "splines": [
    {"closed": false, "knots": [{"point": [0, 0, 0]}, {"point": [0, 5, 0]}]}]}}]})";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The node listings ("nodes:" and the indented lines after it) of a run's output, in order.
std::vector<std::string> Listings(const std::string& out) {
  std::vector<std::string> listings;
  std::istringstream in(out);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "nodes:") {
      listings.emplace_back();
      inside = true;
    } else if (inside && line.rfind("  ", 0) == 0) {
      listings.back() += line + "\n";
    } else {
      inside = false;
    }
  }
  return listings;
}

// The scene text without its banner line, which names the build.
std::string WithoutBanner(const std::string& scene) {
  std::istringstream in(scene);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (!Contains(line, "(built ")) kept += line + "\n";
  }
  return kept;
}

std::vector<double> Numbers(const scenetext::Node& node, const char* parameter) {
  return node.parameter(parameter).array().flat_numbers();
}

// The curve geometry of the object of that name (a hair node's mesh object has the same name).
const scenetext::Node* CurveGeometry(const scenetext::Document& document, const std::string& name) {
  for (const scenetext::Node* object : document.find_all(Kind::Object)) {
    if (object->name != name) continue;
    const scenetext::Node* geometry = object->find_child(Kind::Geometry);
    if (geometry != nullptr && geometry->type == "qel_curves") return geometry;
  }
  return nullptr;
}

const scenetext::Node* CurveObject(const scenetext::Document& document, const std::string& name) {
  for (const scenetext::Node* object : document.find_all(Kind::Object)) {
    const scenetext::Node* geometry = object->find_child(Kind::Geometry);
    if (object->name == name && geometry != nullptr && geometry->type == "qel_curves") return object;
  }
  return nullptr;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " [" << i << "]";
}

class MaxhostCurvesLightsTest : public ::testing::Test {
 protected:
  MaxhostCurvesLightsTest() { livetest::write_file(config_ + "/.keep", ""); }

  // maxhost2023 with this test's configuration folder and the 2023 plug-in, then the arguments.
  HostRun Host(const std::vector<std::string>& arguments) { return Host(QEL_MAXHOST_2023, QEL_PLUGIN_2023, arguments); }

  HostRun Host(const std::string& host, const std::string& plugin, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"--config-dir", config_, "--plugin", plugin};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(host, all, dir_.path());
  }

  std::string Scene(const std::string& name, const std::string& text) {
    const std::string path = dir_.file(name);
    livetest::write_file(path, text);
    return path;
  }

  // Runs the arguments between two node listings; the scene afterwards holds exactly the nodes
  // it held before. Returns the run.
  HostRun HostKeepingTheNodes(const std::string& scene, const std::vector<std::string>& steps) {
    std::vector<std::string> arguments = {"--scene", scene, "--list-nodes"};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    arguments.push_back("--list-nodes");
    HostRun run = Host(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> listings = Listings(run.out);
    EXPECT_EQ(listings.size(), 2u) << run.out;
    if (listings.size() == 2) {
      EXPECT_EQ(listings[1], listings[0]) << run.out;
    }
    return run;
  }

  qeltest::ScratchFolder dir_;
  std::string config_ = dir_.make_dir("config");
};

TEST_F(MaxhostCurvesLightsTest, NodeListingShowsEveryNodeDepthFirstWithItsObjectClassAndModifiers) {
  const HostRun run = Host({"--scene", kExample, "--list-nodes"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> listings = Listings(run.out);
  ASSERT_EQ(listings.size(), 1u) << run.out;
  const std::string& listing = listings[0];
  // Depth first: the box below the table, before the camera; the root at the top.
  const std::vector<std::string> order = {
      "  \"Scene Root\": no object\n",
      "    \"Table\": \"Dummy\", super class 0x0050, class id (0x00876234, 0x00000000)\n",
      "      \"Box001\": \"Editable Mesh\", super class 0x0010",
      "    \"Camera001\":",
      "    \"Camera001.Target\":",
      "    \"Rug\": \"Editable Mesh\"",
      "    \"Path001\":",
      "    \"Lamp001\":",
      "    \"Omni001\":"};
  std::size_t at = 0;
  for (const std::string& part : order) {
    const std::size_t found = listing.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << listing;
    at = found + part.size();
  }
  EXPECT_TRUE(Contains(listing, "class id (0x00000009, 0x00000000), modifiers \"Hair_and_Fur\"\n")) << listing;
  EXPECT_TRUE(Contains(listing, "\"Path001\": super class 0x0040, class id (0x0000000A, 0x00000000)\n")) << listing;
  EXPECT_TRUE(Contains(listing, "\"Lamp001\": ") && Contains(listing, "super class 0x0030")) << listing;
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 9) << listing;
}

// Export: the hair becomes one curve object named after the node, each strand a curve whose
// radii run from the root to the tip thickness and whose colours run from the root to the tip
// colour; the material "curve" is a curve material when the colours differ, a diffuse one when
// they are equal. The shapes the hair script made are gone after the export.
TEST_F(MaxhostCurvesLightsTest, HairExportsAsCurvesAndLeavesTheSceneWithItsNodes) {
  struct Case {
    const char* name;
    std::string scene;
    const char* node;
    int strands;
    int points;  // per strand: 3 x segments + 1
    double startRadius, endRadius;
    std::vector<double> root, tip;  // colours 0 to 1
    bool curveMaterial;
  };
  const std::vector<Case> cases = {
      {"example, different colours",
       kExample,
       "Rug",
       3,
       7,
       2.0,
       0.5,
       {200 / 255.0, 150 / 255.0, 100 / 255.0},
       {250 / 255.0, 250 / 255.0, 250 / 255.0},
       true},
      {"equal colours",
       Scene("moss.json", kMossScene),
       "Moss",
       3,
       4,
       1.0,
       3.0,
       {100 / 255.0, 200 / 255.0, 50 / 255.0},
       {100 / 255.0, 200 / 255.0, 50 / 255.0},
       false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string file = dir_.file(std::string(row.node) + ".nyv");
    const HostRun run = HostKeepingTheNodes(row.scene, {"--save-as", file, "--action", "Export"});
    ASSERT_EQ(run.status, 0) << run.err;
    const scenetext::Document document = scenetext::parse(livetest::read_file(file));
    // The hair node's own mesh is exported too.
    ASSERT_NE(document.find(Kind::Object, row.node), nullptr);
    const scenetext::Node* curves = CurveGeometry(document, row.node);
    ASSERT_NE(curves, nullptr) << "no curve object " << row.node;
    EXPECT_EQ(Numbers(*curves, "nvertices"), std::vector<double>(static_cast<std::size_t>(row.strands), row.points));
    std::vector<double> radii;
    std::vector<double> colours;
    for (int s = 0; s < row.strands; ++s) {
      for (int i = 0; i < row.points; ++i) {
        const double u = static_cast<double>(i) / (row.points - 1);
        radii.push_back(row.startRadius + u * (row.endRadius - row.startRadius));
        for (std::size_t c = 0; c < 3; ++c) colours.push_back(row.root[c] + u * (row.tip[c] - row.root[c]));
      }
    }
    ExpectNear(Numbers(*curves, "pr"), radii, "radii");
    ExpectNear(Numbers(*curves, "pcol"), colours, "colours");
    EXPECT_EQ(curves->parameter("order").integer(), 4);

    // The node radius: 0.0001 x the diagonal of the shape's bounds (its knots and handles; the
    // strands' handles are symmetric about their knots, so the outer ones mirror the inner ones).
    const std::vector<double> p = Numbers(*curves, "p");
    double low[3] = {1e30, 1e30, 1e30};
    double high[3] = {-1e30, -1e30, -1e30};
    auto grow = [&](double x, double y, double z) {
      const double v[3] = {x, y, z};
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], v[c]);
        high[c] = std::max(high[c], v[c]);
      }
    };
    const std::size_t stride = 3 * static_cast<std::size_t>(row.points);
    ASSERT_EQ(p.size(), stride * static_cast<std::size_t>(row.strands));
    for (std::size_t s = 0; s < p.size(); s += stride) {
      for (std::size_t i = s; i < s + stride; i += 3) grow(p[i], p[i + 1], p[i + 2]);
      const std::size_t last = s + stride - 3;
      grow(2 * p[s] - p[s + 3], 2 * p[s + 1] - p[s + 4], 2 * p[s + 2] - p[s + 5]);
      grow(2 * p[last] - p[last - 3], 2 * p[last + 1] - p[last - 2], 2 * p[last + 2] - p[last - 1]);
    }
    const double diagonal =
        std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                  (high[2] - low[2]) * (high[2] - low[2]));
    EXPECT_NEAR(curves->parameter("radius").number(), 0.0001 * diagonal, 1e-6);

    const scenetext::Node* object = CurveObject(document, row.node);
    const scenetext::Node* material = object->find(Kind::Material, "curve");
    ASSERT_NE(material, nullptr);
    bool randomized = false;
    bool diffuse = false;
    for (const scenetext::Node* shader : material->find_all(Kind::Shader)) {
      if (shader->type == "qel_curve_randomize") {
        randomized = true;
        EXPECT_NEAR(shader->parameter("hue").number(), 0.01, 1e-7);
        EXPECT_NEAR(shader->parameter("value").number(), 0.5, 1e-7);
      }
      // The curve material's diffuse shader takes its colour from the randomizer (a link).
      const scenetext::Parameter* colour = shader->type == "qel_diffuse" ? shader->find_parameter("diffuse") : nullptr;
      if (colour != nullptr && std::holds_alternative<std::vector<scenetext::Number>>(colour->value)) {
        diffuse = true;
        ExpectNear(shader->parameter("diffuse").number_values(), row.root, "diffuse colour");
      }
    }
    EXPECT_EQ(randomized, row.curveMaterial);
    EXPECT_EQ(diffuse, !row.curveMaterial);
  }
}

TEST_F(MaxhostCurvesLightsTest, ExportAnimationWritesTheHairIntoEveryFrameAndLeavesTheSceneWithItsNodes) {
  const std::string base = dir_.file("moss.nyv");
  const HostRun run =
      HostKeepingTheNodes(Scene("moss.json", kMossScene), {"--save-as", base, "--action", "Export Animation"});
  ASSERT_EQ(run.status, 0) << run.err;
  // 0 to 320 ticks at 160 a frame: three frames; the node moves 5 units a frame, and its hair
  // with it (the hair is made again at each frame's time).
  EXPECT_FALSE(livetest::file_exists(dir_.file("moss0003.nyv")));
  for (int frame = 0; frame < 3; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "moss%04d.nyv", frame);
    SCOPED_TRACE(name);
    ASSERT_TRUE(livetest::file_exists(dir_.file(name)));
    const scenetext::Document document = scenetext::parse(livetest::read_file(dir_.file(name)));
    const scenetext::Node* curves = CurveGeometry(document, "Moss");
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(Numbers(*curves, "nvertices"), (std::vector<double>{4, 4, 4}));
    ExpectNear(Numbers(*curves, "pr"), {1, 5 / 3.0, 7 / 3.0, 3, 1, 5 / 3.0, 7 / 3.0, 3, 1, 5 / 3.0, 7 / 3.0, 3},
               "radii");
    const std::vector<double> p = Numbers(*curves, "p");
    ASSERT_FALSE(p.empty());
    EXPECT_NEAR(p[0], 5.0 * frame, 1e-5);
    EXPECT_NE(CurveObject(document, "Moss")->find(Kind::Material, "curve"), nullptr);
  }
}

// Photometric point light: "qel_point_light" with lumen on, the luminous output as power and a
// black-body colour; omni light: power from the intensity, lumen off, the colour over 255. Each
// material carries the node name and the light counter (the two lights are the first and the
// second light of the walk).
TEST_F(MaxhostCurvesLightsTest, ExampleLightsWriteTheirPointLightShaders) {
  const std::string file = dir_.file("lights.nyv");
  const HostRun run = Host({"--scene", kExample, "--save-as", file, "--action", "Export"});
  ASSERT_EQ(run.status, 0) << run.err;
  const scenetext::Document document = scenetext::parse(livetest::read_file(file));
  struct Case {
    const char* node;
    const char* material;
    bool lumen;
    std::int64_t power;
  };
  for (const Case& row : {Case{"Lamp001", "Lamp0010", true, 1700}, Case{"Omni001", "Omni0011", false, 2}}) {
    SCOPED_TRACE(row.node);
    const scenetext::Node* object = document.find(Kind::Object, row.node);
    ASSERT_NE(object, nullptr);
    const scenetext::Node* geometry = object->find_child(Kind::Geometry);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->type, "triangles");
    ExpectNear(Numbers(*geometry, "vertices"), {0, 0, 0, 0.001, 0.001, 0.001, 0.002, 0.002, 0.002}, "placeholder");
    const scenetext::Node* material = object->find(Kind::Material, row.material);
    ASSERT_NE(material, nullptr);
    const scenetext::Node* shader = material->find(Kind::Shader);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->type, "qel_point_light");
    EXPECT_EQ(shader->parameter("lumen").on(), row.lumen);
    EXPECT_EQ(shader->parameter("power").integer(), row.power);
  }
  const std::vector<double> omni =
      document.get(Kind::Material, "Omni0011").find(Kind::Shader)->parameter("color").number_values();
  ExpectNear(omni, {1.0, 240 / 255.0, 200 / 255.0}, "omni colour");
  // 3600 K is a warm white: red strongest, blue weakest, all within 0 to 1.
  const std::vector<double> lamp =
      document.get(Kind::Material, "Lamp0010").find(Kind::Shader)->parameter("color").number_values();
  ASSERT_EQ(lamp.size(), 3u);
  EXPECT_GT(lamp[0], lamp[1]);
  EXPECT_GT(lamp[1], lamp[2]);
  EXPECT_GT(lamp[2], 0.0);
  EXPECT_LE(lamp[0], 1.0);
}

// General curves are off by default; switched on through the settings dialog or the INI file,
// every spline of a renderable shape becomes one curve, with the shape's thickness as radius and
// the default grey; a shape that does not render is left out.
TEST_F(MaxhostCurvesLightsTest, GeneralCurvesSwitchedOnWriteOneCurvePerSpline) {
  struct Case {
    const char* name;
    std::string scene;
    std::string ini;  // the INI file's text, or empty
    std::vector<std::string> before;
    const char* node;
    std::vector<double> points;  // per spline
    double radius;
  };
  const std::vector<std::string> dialog = {"--dialog", "check:1028=on", "--dialog", "ok", "--action", "Settings"};
  // OK sets the multiplier from the track bar's untouched middle position 50.
  const float dialogMultiplier = 0.0998124033f * std::exp(0.0460705012f * 50.0f);
  const std::vector<Case> cases = {
      {"off by default", kExample, "", {}, "Path001", {}, 0},
      {"dialog", kExample, "", dialog, "Path001", {7}, 0.5 * dialogMultiplier},
      {"INI file", Scene("wires.json", kWiresScene), "[Curves]\r\nGeneralCurves=1\r\n", {}, "Wires", {7, 10}, 0.25},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string ini = config_ + "/orbenzaexport7.ini";
    std::remove(ini.c_str());
    if (!row.ini.empty()) livetest::write_file(ini, row.ini);
    const std::string file = dir_.file("curves.nyv");
    std::vector<std::string> arguments = {"--scene", row.scene};
    arguments.insert(arguments.end(), row.before.begin(), row.before.end());
    for (const char* argument : {"--save-as", file.c_str(), "--action", "Export"}) arguments.emplace_back(argument);
    const HostRun run = Host(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const scenetext::Document document = scenetext::parse(livetest::read_file(file));
    EXPECT_EQ(document.find(Kind::Object, "Guide"), nullptr);
    const scenetext::Node* curves = CurveGeometry(document, row.node);
    if (row.points.empty()) {
      EXPECT_EQ(curves, nullptr);
      continue;
    }
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(Numbers(*curves, "nvertices"), row.points);
    double total = 0;
    for (const double n : row.points) total += n;
    EXPECT_EQ(Numbers(*curves, "pr"), std::vector<double>(static_cast<std::size_t>(total), 1.0));
    EXPECT_NEAR(curves->parameter("radius").number(), row.radius, 1e-6);
    const scenetext::Node* diffuse = CurveObject(document, row.node)->find(Kind::Material, "curve");
    ASSERT_NE(diffuse, nullptr);
    ExpectNear(diffuse->find(Kind::Shader)->parameter("diffuse").number_values(), {0.8, 0.8, 0.8}, "grey");
  }
}

// With general curves switched on in the dialog, every host version writes the example scene,
// lights, hair and the spline included, to the same bytes apart from the banner.
TEST_F(MaxhostCurvesLightsTest, EveryVersionWritesTheExampleCurvesAndLightsToTheSameBytes) {
  struct Version {
    int year;
    const char* host;
    const char* plugin;
  };
  const std::vector<Version> versions = {{2020, QEL_MAXHOST_2020, QEL_PLUGIN_2020},
                                         {2021, QEL_MAXHOST_2021, QEL_PLUGIN_2021},
                                         {2022, QEL_MAXHOST_2022, QEL_PLUGIN_2022},
                                         {2023, QEL_MAXHOST_2023, QEL_PLUGIN_2023}};
  std::vector<std::string> outputs;
  for (const Version& version : versions) {
    const std::string file = dir_.file("all" + std::to_string(version.year) + ".nyv");
    const HostRun run = Host(version.host, version.plugin,
                             {"--scene", kExample, "--dialog", "check:1028=on", "--dialog", "ok", "--action",
                              "Settings", "--save-as", file, "--action", "Export"});
    ASSERT_EQ(run.status, 0) << version.year << ": " << run.err;
    outputs.push_back(livetest::read_file(file));
  }
  const scenetext::Document document = scenetext::parse(outputs[0]);
  EXPECT_NE(CurveGeometry(document, "Rug"), nullptr);
  EXPECT_NE(CurveGeometry(document, "Path001"), nullptr);
  EXPECT_NE(document.find(Kind::Material, "Lamp0010"), nullptr);
  EXPECT_NE(document.find(Kind::Material, "Omni0011"), nullptr);
  for (std::size_t i = 1; i < outputs.size(); ++i) {
    EXPECT_TRUE(WithoutBanner(outputs[i]) == WithoutBanner(outputs[0])) << versions[i].year;
  }
}

}  // namespace
