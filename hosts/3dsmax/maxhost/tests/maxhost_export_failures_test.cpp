// The file roads through maxhost when the scene, the disk or the user make them hard: ranges at the
// end of the tick range, scenes too wide for a view set's radius, the progress bar, a render
// script that cannot be written, saves that fail, and script errors inside the host.
#include "json_string.h"
#include "livetest_support.h"
#include "program_run.h"
#include "scenetext_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using maxhosttest::JsonString;
using qeltest::ShellQuote;
using scenetext::Kind;

const char* const kExample = QEL_EXAMPLE_SCENES "/moving_camera.json";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The render script's line end: the one a text-mode stream gives on the platform.
#ifdef _WIN32
const std::string kLineEnd = "\r\n";
#else
const std::string kLineEnd = "\n";
#endif

// The C runtime's words for a folder opened as a file: Windows has no "Is a directory".
#ifdef _WIN32
const char* const kFolderAsFile = "Permission denied";
#else
const char* const kFolderAsFile = "Is a directory";
#endif

class ExportFailuresTest : public ::testing::Test {
 protected:
  ExportFailuresTest() {
    // A renderer installation, so that the log has a folder; no renderer is started.
    livetest::Installation installation;
    installation.bin_name = livetest::standin_program();
    installation.bin_folder = livetest::folder_of(QEL_LIVELINK_LIBRARY);
    installation.resource_folder = resources_;
    registry_.write({installation});
  }

  // maxhost 2023 with the 2023 plug-in, the test's configuration folder and the arguments; the
  // prefix goes before the command in the shell (variables, ulimit).
  qeltest::ProgramRun Host(const std::vector<std::string>& arguments, const std::string& prefix = std::string()) {
    std::vector<std::string> all = {"--config-dir", config_, "--plugin", QEL_PLUGIN_2023};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(QEL_MAXHOST_2023, all, dir_.path(), prefix);
  }

  std::string Scene(const std::string& name, const std::string& json) {
    const std::string path = dir_.file(name);
    livetest::write_file(path, json);
    return path;
  }

  // The names in the test's folder that start with the prefix, sorted.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  qeltest::ScratchFolder dir_;
  std::string config_ = dir_.make_dir("config");
  std::string resources_ = dir_.make_dir("resources");
  livetest::TestRegistry registry_{dir_};
};

// The percentages of the progress lines, in order.
std::vector<int> ProgressPercents(const std::string& out) {
  std::vector<int> percents;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t bar = line.find("] ");
    if (line.compare(0, 10, "progress [") != 0 || bar == std::string::npos) continue;
    percents.push_back(std::stoi(line.substr(bar + 2)));
  }
  return percents;
}

// A scene whose range ends at the last tick the host has: five frames of 10 ticks, a box keyed to
// move across them and a moving camera.
const char* const kLastTicks = R"({
  "version": 1,
  "settings": { "time": 2147483600, "range": { "start": 2147483600, "end": 2147483647 }, "ticksPerFrame": 10 },
  "nodes": [
    { "name": "Box", "transform": { "keys": [ { "time": 2147483600, "position": [0, 0, 0] },
                                              { "time": 2147483640, "position": [40, 0, 0] } ] },
      "object": { "type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [ { "v": [0, 1, 2] } ] } },
    { "name": "Cam", "transform": { "keys": [ { "time": 2147483600, "position": [0, -10, 0] },
                                              { "time": 2147483640, "position": [0, -50, 0] } ] },
      "object": { "type": "camera" } }
  ]
})";

TEST_F(ExportFailuresTest, ARangeEndingAtTheLastTickStopsAfterItsLastFrame) {
  const std::string scene = Scene("last.json", kLastTicks);
  const std::string file = dir_.file("still.nyv");
  const qeltest::ProgramRun run = Host({"--scene", scene, "--save-as", file, "--action", "Export", "--save-as",
                                        dir_.file("take.nyv"), "--action", "Export Animation"});
  ASSERT_EQ(run.status, 0) << run.err;

  const scenetext::Document document = scenetext::parse(livetest::read_file(file));
  const std::vector<std::int32_t> frames = {0, 33, 66, 99, 132};
  const scenetext::Node* box = document.find(Kind::Animation, "Box3ds_animation");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parameter("timestamps").array().integers, frames);
  const scenetext::Node* camera = document.root.get(Kind::Camera, "Cam").find(Kind::Animation, "3ds_animation");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->parameter("timestamps").array().integers, frames);

  EXPECT_EQ(FilesStartingWith("take"), (std::vector<std::string>{"take.py", "take0000.nyv", "take0001.nyv",
                                                                 "take0002.nyv", "take0003.nyv", "take0004.nyv"}));
  EXPECT_TRUE(Contains(livetest::read_file(dir_.file("take.py")), kLineEnd + "    end = 4" + kLineEnd));
}

// A PNG image of one grey pixel.
const char kOnePixelPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x68\x68\x68"
    "\x00\x00\x03\x04\x01\x81\x4b\xd3\xd2\x10\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// A camera beside a sky light with an image: a view set whose radius is four times the scene's
// width, which the scene carries as an int.
std::string WideScene(const std::string& width, const std::string& image) {
  return R"({
  "version": 1,
  "textures": [ { "name": "SkyImage", "type": "bitmap", "file": )" +
         JsonString(image) + R"( } ],
  "nodes": [
    { "name": "Sky", "object": { "type": "light", "kind": "sky", "environment": "SkyImage" } },
    { "name": "Ground", "object": { "type": "mesh", "vertices": [[0, 0, 0], [)" +
         width + R"(, 0, 0], [0, 1, 0]],
                                    "faces": [ { "v": [0, 1, 2] } ] } },
    { "name": "Cam", "object": { "type": "camera" } }
  ]
})";
}

TEST_F(ExportFailuresTest, AViewSetRadiusSaturatesForScenesTooWideForAnInt) {
  struct Case {
    const char* width;
    std::int64_t radius;
  };
  // The width of the box is the length of its diagonal: 1 across in y.
  const Case cases[] = {{"10", 40}, {"1e9", 2147483647}, {"3e9", 2147483647}};
  const std::string image = dir_.file("sky.png");
  livetest::write_file(image, std::string(kOnePixelPng, sizeof kOnePixelPng - 1));
  for (const Case& row : cases) {
    const std::string file = dir_.file(std::string("wide") + row.width + ".nyv");
    const qeltest::ProgramRun run =
        Host({"--scene", Scene("wide.json", WideScene(row.width, image)), "--save-as", file, "--action", "Export"});
    ASSERT_EQ(run.status, 0) << row.width << ": " << run.err;
    const scenetext::Document document = scenetext::parse(livetest::read_file(file));
    const scenetext::Node* shader = document.root.get(Kind::Camera, "Cam").find(Kind::Shader);
    ASSERT_NE(shader, nullptr) << row.width;
    EXPECT_EQ(shader->parameter("radius").integer(), row.radius) << row.width;
  }
}

TEST_F(ExportFailuresTest, ProgressRunsFromZeroToAHundredOnEveryRoad) {
  // The example holds hair, whose temporary shapes the walk visits too, and eleven frames.
  for (const char* action : {"Export", "Export Animation"}) {
    const qeltest::ProgramRun run =
        Host({"--scene", kExample, "--save-as", dir_.file("progress.nyv"), "--action", action});
    ASSERT_EQ(run.status, 0) << action << ": " << run.err;
    const std::vector<int> percents = ProgressPercents(run.out);
    ASSERT_FALSE(percents.empty()) << action;
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << action << ":\n" << run.out;
    EXPECT_GE(percents.front(), 0) << action;
    EXPECT_EQ(percents.back(), 100) << action << ":\n" << run.out;
  }
}

TEST_F(ExportFailuresTest, ARenderScriptThatCannotBeWrittenStopsTheFramesBeforeTheFirst) {
  std::filesystem::create_directory(dir_.file("take.py"));
  const qeltest::ProgramRun run =
      Host({"--scene", kExample, "--save-as", dir_.file("take.nyv"), "--action", "Export Animation"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.out, "message box \"Error\": \"could not write the render script: \"" +
                                    dir_.file("take.py") + "\": " + kFolderAsFile + "\" [OK] (style 0x10)"))
      << run.out;
  EXPECT_EQ(FilesStartingWith("take"), std::vector<std::string>{"take.py"});
}

TEST_F(ExportFailuresTest, AFrameRoadThatStopsEarlyLeavesTheScriptOfTheFramesWritten) {
  struct Case {
    const char* label;
    std::vector<std::string> steps;
    std::vector<std::string> files;
    const char* end;
  };
  // Ten progress steps a frame: a cancel during the second frame still writes it.
  const std::vector<Case> cases = {
      {"cancel in the second frame", {"--cancel-after", "15"}, {"a.py", "a0000.nyv", "a0001.nyv"}, "    end = 1"},
      {"cancel before the first frame", {"--cancel-after", "0"}, {}, nullptr},
  };
  for (const Case& row : cases) {
    std::vector<std::string> arguments = {"--scene", kExample};
    arguments.insert(arguments.end(), row.steps.begin(), row.steps.end());
    arguments.insert(arguments.end(), {"--save-as", dir_.file("a.nyv"), "--action", "Export Animation"});
    const qeltest::ProgramRun run = Host(arguments);
    ASSERT_EQ(run.status, 0) << row.label << ": " << run.err;
    EXPECT_EQ(FilesStartingWith("a"), row.files) << row.label;
    if (row.end != nullptr) {
      EXPECT_TRUE(Contains(livetest::read_file(dir_.file("a.py")), kLineEnd + row.end + kLineEnd)) << row.label;
    }
    for (const std::string& name : FilesStartingWith("a")) std::filesystem::remove(dir_.file(name));
  }

  // A frame that cannot be written ends the road with its message; the script names frame 0 only.
  std::filesystem::create_directory(dir_.file("b0001.nyv"));
  const qeltest::ProgramRun run =
      Host({"--scene", kExample, "--save-as", dir_.file("b.nyv"), "--action", "Export Animation"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.out, "\"could not open file: \"" + dir_.file("b0001.nyv") + "\": " + kFolderAsFile + "\""))
      << run.out;
  EXPECT_EQ(FilesStartingWith("b"), (std::vector<std::string>{"b.py", "b0000.nyv", "b0001.nyv"}));
  EXPECT_TRUE(Contains(livetest::read_file(dir_.file("b.py")), kLineEnd + "    end = 0" + kLineEnd));
}

TEST_F(ExportFailuresTest, ASaveOnAFullDiskKeepsTheEarlierFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit for a process, and a full volume cannot be made for the test";
#endif
  const std::string file = dir_.file("scene.nyv");
  ASSERT_EQ(Host({"--scene", kExample, "--save-as", file, "--action", "Export"}).status, 0);
  const std::string earlier = livetest::read_file(file);
  ASSERT_GT(earlier.size(), 4096u);

  // Files of the process may grow to 4096 bytes (8 blocks), less than the scene; the host's own
  // output stays below that.
  const std::string full = "trap '' XFSZ; ulimit -f 8;";
  for (const char* action : {"Export", "Export Animation"}) {
    const qeltest::ProgramRun run = Host({"--scene", kExample, "--save-as", file, "--action", action}, full);
    ASSERT_EQ(run.status, 1) << action << ": " << run.err;
    const std::string failed = std::string(action) == "Export" ? file : dir_.file("scene0000.nyv");
    EXPECT_TRUE(Contains(run.out, "\"could not close file: \"" + failed + "\": File too large\"")) << run.out;
  }
  EXPECT_EQ(livetest::read_file(file), earlier);
  // No frame file and no temporary file is left; the frame road took its script away again.
  EXPECT_EQ(FilesStartingWith("scene"), std::vector<std::string>{"scene.nyv"});
}

// Two hair nodes: the second one's strands at the modifier's limits are more than the host's
// memory holds, so its conversion inside the host's hair script fails.
std::string HairScene() {
  std::string vertices;
  for (int i = 0; i < 700; ++i) vertices += (i == 0 ? "" : ", ") + std::string("[") + std::to_string(i) + ", 0, 0]";
  return R"({
  "version": 1,
  "settings": { "range": { "start": 0, "end": 160 } },
  "nodes": [
    { "name": "Mat", "object": { "type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [ { "v": [0, 1, 2] } ] },
      "modifiers": [ { "type": "Hair_and_Fur" } ] },
    { "name": "Rug", "object": { "type": "mesh", "vertices": [)" +
         vertices + R"(], "faces": [ { "v": [0, 1, 2] } ] },
      "modifiers": [ { "type": "Hair_and_Fur", "properties": { "HairCount": 100000, "HairSegments": 100000 } } ] }
  ]
})";
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(ExportFailuresTest, AFailedHostScriptIsLoggedWithTheNodeAndToldAtTheEnd) {
  const std::string scene = Scene("hair.json", HairScene());
  const std::string message =
      "message box \"Error\": \"The host's hair script failed: the hair and fur of \"Rug\" is not exported.\" [OK]";
  for (const char* action : {"Export", "Export Animation"}) {
    const std::string file = dir_.file(std::string(action) == "Export" ? "hair.nyv" : "frames.nyv");
    const qeltest::ProgramRun run = Host({"--scene", scene, "--save-as", file, "--action", action, "--list-nodes"});
    ASSERT_EQ(run.status, 1) << action << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, "-- Runtime error: out of memory")) << run.err;
    // One message at the end of the transfer, after the last node; every frame lost the same hair.
    EXPECT_EQ(Count(run.out, message), 1u) << action << ":\n" << run.out;
    EXPECT_LT(run.out.rfind("% Mat\n"), run.out.find(message)) << action;
    // The scene holds the hair that converted, Mat's; the temporary shapes are gone again.
    const std::string written = std::string(action) == "Export" ? file : dir_.file("frames0001.nyv");
    EXPECT_EQ(Count(livetest::read_file(written), "geometry \"qel_curves\""), 1u) << action;
    EXPECT_EQ(Count(run.out.substr(run.out.rfind("nodes:")), "super class 0x0040"), 0u) << run.out;
  }
  const std::string log = livetest::read_file(resources_ + "/sceneapi.log");
  EXPECT_TRUE(Contains(log, "ERROR:  hair and fur of node \"Rug\" not exported: the host's hair script failed")) << log;
  EXPECT_FALSE(Contains(log, "\"Mat\"")) << log;
}

}  // namespace
