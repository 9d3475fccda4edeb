// The live-link sink through the real live-link library and real renderer stand-in processes on
// loopback: choice, launch, connection, the scene on the wire, failures and faults.
#include "api_set.h"
#include "lightfilefactory.h"
#include "livelinkobject.h"
#include "livesocketcalls.h"
#include "livetest_support.h"
#include "orbenzalive_loader.h"
#include "qelsceneapi_oo.h"
#include "repeatlinkfactory.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSceneLost = "The link to the renderer was lost before it received the whole scene.";

// What the file sink puts before the scene. The stream on the wire has no such header, so the
// comparison of the two checks it and then skips it.
const char* const kFileHeader =
    "//---tarsel:dal:7---\n//---import:dal:1---\n//---id:1---\n// This is a Orbenza scene file\n\n";

// A scene that reaches blocks, parameters of several types, binary arrays, a numbered and an
// inline shader, ids, flags and message lines. `floats` sizes one binary array (4 bytes each), so
// a test can make the stream as long as it needs.
void write_scene(qel::qelSceneapi_oo& scene, std::size_t floats) {
  // Tests call this several times on one scene, so every block opened here must also be closed
  // here.
  qelScene_api* api = scene.api();
  scene.begin_group("object");
  const std::uint32_t diffuse = scene.begin_shader("qel_diffuse");
  scene.set_parameter("diffuse", qelColor(0.5f, 0.25f, 1.25f));
  scene.end_shader();
  api->begin_material("red", false);
  // The numbered way to use a shader: the id returned by begin_shader goes into slot 0 of the
  // material, and the object picks the material by its name.
  api->assign_shader_id(0, static_cast<int>(diffuse));
  api->end_material();
  api->begin_object("box", true);
  scene.new_id();
  qelMatrix placement;
  placement.m[12] = -8.125;
  scene.set_transform(placement, true);
  api->use_material("red");
  api->begin_geometry("mesh");
  // With 1 << 18 floats this array alone is 262144 * 4 bytes, or 1 MiB, so the number of calls
  // gives the approximate stream size in MiB.
  scene.set_array("points", std::vector<float>(floats, 0.5f));
  scene.set_array("triangles", std::vector<int>{0, 1, 2});
  scene.set_vec3_array("colors", {0.5f, 0.25f, 1.25f});
  scene.set_parameter("label", std::string("a box"));
  api->push_shader();
  api->begin_shader(nullptr, "qel_plastic_simple");
  api_set_float(api, "roughness", 0.25f);
  api->end_shader();
  // The inline way to use a shader: the buffer is fetched while the pushed shader is still
  // current, then passed on after the pop, so it has to stay valid past pop_shader.
  ShaderBuffer* plastic = api->current_shader();
  api->pop_shader();
  api->inline_parameter("surface", plastic);
  api->end_geometry();
  api->end_object();
  scene.set_flags(0x8400);
  scene.progress("done", 0.5f);
  scene.print("all written");
  scene.error("one error line");
  scene.end_group();
}

// Whether the live-link library is in this process, asked without loading it. Windows knows a
// loaded module by its file name.
bool library_loaded() {
#ifdef _WIN32
  return GetModuleHandleW(std::filesystem::path(QEL_LIVELINK_LIBRARY).filename().wstring().c_str()) != nullptr;
#else
  void* handle = ::dlopen(QEL_LIVELINK_LIBRARY, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
#endif
}

// Whether a stand-in's status (Standin::stop) says that it ended itself with this exit code.
bool exited_with(int status, int code) {
#ifdef _WIN32
  return status == code;  // Windows gives the exit code itself
#else
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
#endif
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class LiveLinkTest : public ::testing::Test {
 protected:
  LiveLinkTest() {
    livetest::write_file(not_a_program_, "not a program\n");
#ifdef SIGPIPE
    // A SIGPIPE raised in the host must end this process, even when the caller ignored it.
    std::signal(SIGPIPE, SIG_DFL);
#endif
  }
  ~LiveLinkTest() override {
    live_release();
    livetest::kill_announced(state_);
  }

  // Registers the renderer of major 11 with the port range; its program is the stand-in, or a
  // file that exists but cannot be started.
  void register_renderer(bool startable) {
    livetest::Installation installation;
    installation.bin_name = startable ? livetest::standin_program() : not_a_program_;
    // The library folder is the real one in both cases, so with startable false the sink can still
    // list and connect to renderers; only a launch fails. Tests use that to rule out that a
    // renderer started by the sink explains a success.
    installation.bin_folder = livetest::folder_of(QEL_LIVELINK_LIBRARY);
    installation.resource_folder = resources_;
    installation.first_port = ports_.first();
    installation.last_port = ports_.last();
    registry_.write({installation});
  }

  std::string range() const { return std::to_string(ports_.first()) + "-" + std::to_string(ports_.last()); }

  qeltest::ScratchFolder dir_;
  std::string state_ = dir_.make_dir("state");
  std::string resources_ = dir_.make_dir("resources");
  std::string not_a_program_ = dir_.path() + "/not-a-program";
  livetest::PortRange ports_{4};
  livetest::TestRegistry registry_{dir_};
  qeltest::ScopedEnvironment standin_dir_{"ORBENZA_STANDIN_DIR", state_};
};

// The stand-in that a sink with these settings connects to (0: none or several), and whether the
// sink matched by name. The sink sends an empty scene, which the stand-in then shows.
pid_t connect_and_close(int min, int max, const std::string& name, bool use_any,
                        const std::vector<const livetest::Standin*>& standins, bool* matched = nullptr) {
  std::vector<std::size_t> before;
  for (const livetest::Standin* standin : standins) before.push_back(standin->scenes().size());
  qel::RepeatLinkFactory sink;
  sink.set_version_range(min, max);
  sink.set_scene_name(name);
  sink.set_use_any_instance(use_any);
  sink.set_retries(1);  // never wait for a launch here
  if (sink.create_api() == nullptr) return 0;
  if (matched != nullptr) *matched = sink.matched_by_name();
  sink.close();
  pid_t reached = 0;
  for (std::size_t i = 0; i < standins.size(); ++i) {
    if (standins[i]->scenes().size() == before[i]) continue;
    if (reached != 0) return 0;
    reached = standins[i]->pid();
  }
  return reached;
}

TEST_F(LiveLinkTest, SceneArrivesCompleteAndEqualToTheFileSinkOutput) {
  register_renderer(true);
  livetest::Standin standin(state_, {"--ports", range()});
  ASSERT_TRUE(standin.running());
  {
    qel::RepeatLinkFactory sink;
    sink.set_version_range(11, 11);
    sink.set_use_any_instance(true);
    {
      qel::qelSceneapi_oo scene(&sink);
      ASSERT_NE(scene.api(), nullptr) << sink.last_error();
      write_scene(scene, 1000);
    }
    sink.close();
  }
  const std::string file = dir_.path() + "/scene.nyv";
  {
    qel::LightFileFactory sink(file);
    qel::qelSceneapi_oo scene(&sink);
    write_scene(scene, 1000);
  }
  const std::string written = livetest::read_file(file);
  const std::string header = kFileHeader;
  ASSERT_EQ(written.compare(0, header.size(), header), 0);

  const std::vector<livetest::ReceivedScene> scenes = standin.scenes();
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].result, "accepted id=1 mode=4 objects=1");
  EXPECT_TRUE(scenes[0].bytes == written.substr(header.size()))
      << "received " << scenes[0].bytes.size() << " bytes, the file holds " << written.size() - header.size();
}

TEST_F(LiveLinkTest, QueryListsTheInstanceAndTheObjectsItReceived) {
  register_renderer(true);
  livetest::Standin standin(state_, {"--ports", range(), "--scene-name", "shown"});
  ASSERT_TRUE(standin.running());
  {
    qel::RepeatLinkFactory sink;
    sink.set_use_any_instance(true);
    qel::qelSceneapi_oo scene(&sink);
    ASSERT_NE(scene.api(), nullptr) << sink.last_error();
    write_scene(scene, 4);
  }
  qelQuery_api* query = qel_get_query_api(11, 11);
  ASSERT_NE(query, nullptr);
  const char* list = query->instances_xml();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(std::string(list).find("<process_id>" + std::to_string(standin.pid()) + "</process_id>"), std::string::npos)
      << list;
  EXPECT_FALSE(query->select_instance(standin.pid() + 100000));
  ASSERT_TRUE(query->select_instance(standin.pid()));
  const char* scene = query->scene_xml();
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(std::string(scene).find("name=\"shown\""), std::string::npos) << scene;
  EXPECT_NE(std::string(scene).find("<object name=\"box\">"), std::string::npos) << scene;
  EXPECT_TRUE(query->release_instance());
  EXPECT_EQ(query->scene_xml(), nullptr) << "no selection after release";
}

TEST_F(LiveLinkTest, StartsTheRegisteredRendererAndConnectsWithinItsScans) {
  register_renderer(true);
  qel::RepeatLinkFactory sink;
  sink.set_version_range(11, 11);
  sink.set_use_any_instance(true);
  sink.set_retry_sleep(200);
  {
    qel::qelSceneapi_oo scene(&sink);
    ASSERT_NE(scene.api(), nullptr) << sink.last_error();
    write_scene(scene, 4);
  }
  sink.close();
  const std::vector<livetest::Announced> started = livetest::announced_standins(state_);
  // Exactly one: the scans that run while the renderer is still starting must not launch another.
  ASSERT_EQ(started.size(), 1u);
  const std::vector<livetest::ReceivedScene> scenes = livetest::received_scenes(state_);
  ASSERT_EQ(scenes.size(), 1u);
  // The scene went to the process that the sink started, not to some other listener.
  EXPECT_EQ(scenes[0].pid, started[0].pid);
  EXPECT_EQ(scenes[0].result, "accepted id=1 mode=4 objects=1");
}

TEST_F(LiveLinkTest, PrefersTheNamedSceneThenAnyInstanceThenAnEmptyScene) {
  register_renderer(false);
  livetest::Standin named(state_, {"--ports", range(), "--major", "11", "--scene-name", "want", "--objects", "a"});
  livetest::Standin other(state_, {"--ports", range(), "--major", "13", "--scene-name", "other", "--objects", "b"});
  livetest::Standin empty(state_, {"--ports", range(), "--major", "12"});
  ASSERT_TRUE(named.running() && other.running() && empty.running());
  const std::vector<const livetest::Standin*> all = {&named, &other, &empty};
  bool matched = true;
  // In this order every step leaves what the later ones rely on: the empty one stays empty, and
  // the named one keeps its name whatever it shows.
  EXPECT_EQ(connect_and_close(7, 20, "none", false, all, &matched), empty.pid());
  EXPECT_FALSE(matched);
  EXPECT_EQ(connect_and_close(7, 20, "none", true, all, &matched), other.pid());
  EXPECT_FALSE(matched);
  EXPECT_EQ(connect_and_close(7, 20, "want", true, all, &matched), named.pid());
  EXPECT_TRUE(matched);
}

TEST_F(LiveLinkTest, TellsWhichInstanceItReachedAndWhetherItsSceneWasEmpty) {
  register_renderer(false);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool known;
    bool empty;
  };
  const Case cases[] = {
      {"an empty scene", {}, true, true},
      {"a scene with objects", {"--objects", "a,b"}, true, false},
      // Reached through the registered range: which instance answered is not known.
      {"no port of its own", {"--report-port", "0"}, false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--ports", range()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    livetest::Standin standin(state_, arguments);
    ASSERT_TRUE(standin.running()) << c.name;
    qel::RepeatLinkFactory sink;
    sink.set_use_any_instance(true);
    EXPECT_EQ(sink.connected_instance().process_id, 0) << c.name;
    ASSERT_NE(sink.create_api(), nullptr) << c.name << ": " << sink.last_error();
    const qel::InstanceInfo reached = sink.connected_instance();
    EXPECT_EQ(reached.process_id, c.known ? standin.pid() : 0) << c.name;
    EXPECT_EQ(reached.live_link_port, c.known ? standin.port() : 0) << c.name;
    EXPECT_EQ(sink.connected_scene_empty(), c.empty) << c.name;
    sink.close();
    EXPECT_EQ(sink.connected_instance().process_id, 0) << c.name;
  }
}

TEST_F(LiveLinkTest, RespectsTheRangeOfMajors) {
  register_renderer(false);
  livetest::Standin eleven(state_, {"--ports", range(), "--major", "11", "--scene-name", "want", "--objects", "a"});
  livetest::Standin twelve(state_, {"--ports", range(), "--major", "12", "--scene-name", "want", "--objects", "a"});
  ASSERT_TRUE(eleven.running() && twelve.running());
  EXPECT_EQ(connect_and_close(11, 11, "want", false, {&eleven, &twelve}), eleven.pid());
  EXPECT_EQ(connect_and_close(7, 20, "want", false, {&eleven, &twelve}), twelve.pid());
  qel::RepeatLinkFactory beyond;
  beyond.set_version_range(13, 20);
  beyond.set_use_any_instance(true);
  EXPECT_FALSE(beyond.instance_available());
}

TEST_F(LiveLinkTest, SecondCreateApiReturnsTheSameInterfaceAndCloseUnloads) {
  register_renderer(true);
  livetest::Standin standin(state_, {"--ports", range()});
  ASSERT_TRUE(standin.running());
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  qelScene_api* first = sink.create_api();
  ASSERT_NE(first, nullptr) << sink.last_error();
  // The second call must not open another link; the single scene counted after the close confirms
  // it.
  EXPECT_EQ(sink.create_api(), first);
  EXPECT_TRUE(library_loaded());
  EXPECT_TRUE(standin.scenes().empty()) << "the scene ends only with the link";
  sink.close();
  // The unload is checked here because other paths, such as a failed link, leave the library in
  // the process.
  EXPECT_FALSE(library_loaded());
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result, "accepted id=1 mode=4 objects=0");
  sink.close();  // a closed sink closes nothing more

  // A closed sink connects again, with its own id.
  sink.set_id(7);
  // The id was changed between two links of the same sink, and the second record must show 7 where
  // the first shows 1.
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  sink.close();
  ASSERT_EQ(standin.scenes().size(), 2u);
  EXPECT_EQ(standin.scenes()[1].result, "accepted id=7 mode=4 objects=0");
}

TEST_F(LiveLinkTest, LinkRequestReachesTheConnectedRenderer) {
  register_renderer(true);
  livetest::Standin standin(state_, {"--ports", range()});
  ASSERT_TRUE(standin.running());
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  EXPECT_FALSE(sink.link_request(1, 2, 3)) << "no link yet";
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  // The last number is 2^64 - 1, the largest unsigned 64-bit value. A narrowing or a signed
  // conversion on the way to the renderer would change the text in the file that is read next.
  EXPECT_TRUE(sink.link_request(1, 2, 18446744073709551615ull));
  EXPECT_EQ(livetest::read_file(state_ + "/link-" + std::to_string(standin.pid()) + "-1"),
            "1 2 18446744073709551615\n");
}

// The instance is listed but names no port, so the sink goes through the registered range, which
// gives mode=1.
TEST_F(LiveLinkTest, PortZeroTriesTheRegisteredRangeWithMode1) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--report-port", "0"});
  ASSERT_TRUE(standin.running());
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  // The registered program cannot start, and a failed launch would leave its text here. The empty
  // text therefore shows that a listed instance with port 0 is enough to skip the launch.
  EXPECT_EQ(sink.last_error(), "");
  sink.close();
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result, "accepted id=1 mode=1 objects=0");
}

TEST_F(LiveLinkTest, NegativePortIsPassedOverAndAFailedLaunchLeavesItsText) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--report-port", "-1"});
  ASSERT_TRUE(standin.running());
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  EXPECT_FALSE(sink.instance_available());
  // No usable instance, the renderer cannot start, and the registered range still answers.
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  EXPECT_EQ(sink.last_error(), "Unabled to launch Orbenza. Please check your Orbenza installation.");
  sink.close();
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result, "accepted id=1 mode=1 objects=0");
}

TEST_F(LiveLinkTest, NoQueryInterface) {
  qel::RepeatLinkFactory sink;  // the registry holds no renderer
  EXPECT_FALSE(sink.instance_available());
  EXPECT_EQ(sink.last_error(), "Could not get a query api. Please check your Orbenza installation.\n");
  EXPECT_EQ(sink.create_api(), nullptr);
  EXPECT_EQ(sink.last_error(),
            "Failed to connect. Could not get a query api. Please check your Orbenza installation.\n");
  qel::qelSceneapi_oo scene(&sink);
  EXPECT_EQ(scene.api(), nullptr);
}

// Both ways fail: the program cannot start and nothing listens on the range. The text about the
// ports replaces the one about the launch, since the ports are tried last.
TEST_F(LiveLinkTest, NoStartAndNoPortAnswered) {
  register_renderer(false);
  qel::RepeatLinkFactory sink;
  EXPECT_EQ(sink.create_api(), nullptr);
  EXPECT_EQ(sink.last_error(),
            "Failed to connect. Could not connect on any known port. Please check your Orbenza "
            "installation and "
            "Live Link settings.");
  EXPECT_TRUE(library_loaded()) << "a failed link keeps the library";

  // A later call tries the whole connection again.
  livetest::Standin standin(state_, {"--ports", range()});
  ASSERT_TRUE(standin.running());
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  // Success must also clear the text of the earlier failure.
  EXPECT_EQ(sink.last_error(), "");
}

TEST_F(LiveLinkTest, NoSceneInterface) {
  const std::string bin = dir_.make_dir("bin");
#ifdef _WIN32
  // Links need rights on Windows; a copy serves as well.
  std::error_code error;
  std::filesystem::copy_file(QEL_FAKELIVE_NOSCENE, bin + "/qelorbenzalive6_64.dll", error);
  ASSERT_FALSE(error) << error.message();
#else
  ASSERT_EQ(::symlink(QEL_FAKELIVE_NOSCENE, (bin + "/qelorbenzalive6_64.so").c_str()), 0);
#endif
  livetest::Installation installation;
  installation.bin_name = not_a_program_;
  installation.bin_folder = bin;
  installation.resource_folder = resources_;
  registry_.write({installation});
  qel::RepeatLinkFactory sink;
  EXPECT_EQ(sink.create_api(), nullptr);
  EXPECT_EQ(sink.last_error(),
            "Failed to connect. Could not get a scene api. Please check your Orbenza installation.\n");
}

// The faults below must never hang or kill the host: each transfer returns within a bound, the
// sink closes cleanly, and this process survives (a SIGPIPE would end it).
TEST_F(LiveLinkTest, RendererDiesInTheMiddleOfAScene) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--exit-after", "100000"});
  ASSERT_TRUE(standin.running());
  const Clock::time_point start = Clock::now();
  {
    qel::RepeatLinkFactory sink;
    sink.set_use_any_instance(true);
    {
      qel::qelSceneapi_oo scene(&sink);
      ASSERT_NE(scene.api(), nullptr) << sink.last_error();
      for (int i = 0; i < 8; ++i) write_scene(scene, 1 << 18);  // 8 MiB in all
      scene.api()->render();
    }
    sink.close();
    EXPECT_EQ(sink.last_error(), kSceneLost) << "half a scene must not pass for a transfer";
  }
  EXPECT_LT(seconds_since(start), 20.0);
  const int status = standin.stop();
  EXPECT_TRUE(exited_with(status, 3)) << "the stand-in ended itself mid-scene, status " << status;
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result.rfind("incomplete id=1 mode=4", 0), 0u) << standin.scenes()[0].result;
}

TEST_F(LiveLinkTest, ConnectionClosedInTheMiddleOfAScene) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--cut-after", "50000"});
  ASSERT_TRUE(standin.running());
  const Clock::time_point start = Clock::now();
  {
    qel::RepeatLinkFactory sink;
    sink.set_use_any_instance(true);
    {
      qel::qelSceneapi_oo scene(&sink);
      ASSERT_NE(scene.api(), nullptr) << sink.last_error();
      for (int i = 0; i < 8; ++i) write_scene(scene, 1 << 18);
    }
    sink.close();
    EXPECT_EQ(sink.last_error(), kSceneLost);
  }
  EXPECT_LT(seconds_since(start), 20.0);
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result.rfind("incomplete id=1 mode=4", 0), 0u) << standin.scenes()[0].result;
  // The renderer itself goes on: the next transfer arrives.
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
}

TEST_F(LiveLinkTest, RendererThatAcceptsAndNeverReads) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--no-read"});
  ASSERT_TRUE(standin.running());
  const Clock::time_point start = Clock::now();
  {
    qel::RepeatLinkFactory sink;
    sink.set_use_any_instance(true);
    {
      qel::qelSceneapi_oo scene(&sink);
      ASSERT_NE(scene.api(), nullptr) << sink.last_error();
      for (int i = 0; i < 16; ++i) write_scene(scene, 1 << 18);  // far more than the socket buffers hold
    }
    sink.close();
    EXPECT_EQ(sink.last_error(), kSceneLost);
  }
  // One send gives up after its time-out; every later write is dropped at once.
  EXPECT_LT(seconds_since(start), 15.0);
  EXPECT_TRUE(standin.scenes().empty());
}

// The reply would take 60 seconds and the bound is 30, so create_api has to give up by itself; it
// cannot pass by waiting for the answer.
TEST_F(LiveLinkTest, RendererThatNeverAnswers) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--reply-delay-ms", "60000"});
  ASSERT_TRUE(standin.running());
  const Clock::time_point start = Clock::now();
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  EXPECT_EQ(sink.create_api(), nullptr);
  EXPECT_EQ(sink.last_error(),
            "Failed to connect. Could not connect on any known port. Please check your Orbenza "
            "installation and "
            "Live Link settings.");
  EXPECT_LT(seconds_since(start), 30.0) << "one bounded scan and one bounded handshake per port";
}

// The counterpart of the case above: 300 ms must be within the time allowed. The empty text after
// create_api shows that no launch was tried, and mode=4 that the slow reply still got the instance
// listed.
TEST_F(LiveLinkTest, SlowRendererWithinTheReplyTime) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--reply-delay-ms", "300"});
  ASSERT_TRUE(standin.running());
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  EXPECT_EQ(sink.last_error(), "");
  sink.close();
  EXPECT_EQ(sink.last_error(), "") << "a confirmed scene leaves no error";
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result, "accepted id=1 mode=4 objects=0");
}

// The instance is dropped from the list but its port still accepts a scene, so the sink reaches it
// through the registered range, hence mode=1.
TEST_F(LiveLinkTest, MalformedXmlFromTheRendererLeavesTheSinkWorking) {
  register_renderer(false);
  livetest::Standin standin(state_, {"--ports", range(), "--malformed-xml"});
  ASSERT_TRUE(standin.running());
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  EXPECT_FALSE(sink.instance_available()) << "a description that does not parse is not listed";
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  sink.close();
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result, "accepted id=1 mode=1 objects=0");
}

// A non-blocking listener on 127.0.0.1:port; kNoSocket when the port cannot be had.
live::NativeSocket listen_on(int port) {
  const live::NativeSocket socket = live::open_stream_socket(AF_INET);
  if (socket == live::kNoSocket) return socket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(socket, 16) != 0) {
    live::close_socket(socket);
    return live::kNoSocket;
  }
  return socket;
}

// Listeners that are not renderers, on three ports: the first answers with another protocol and
// closes, the second accepts and says nothing, the third never even accepts.
class NotRenderers {
 public:
  explicit NotRenderers(int first) {
    for (int i = 0; i < 3; ++i) listeners_.push_back(listen_on(first + i));
    thread_ = std::thread([this] { serve(); });
  }
  ~NotRenderers() {
    done_ = true;
    thread_.join();
    for (live::NativeSocket socket : listeners_) {
      if (socket != live::kNoSocket) live::close_socket(socket);
    }
  }
  bool listening() const {
    return std::all_of(listeners_.begin(), listeners_.end(),
                       [](live::NativeSocket socket) { return socket != live::kNoSocket; });
  }

 private:
  void serve() {
    std::vector<live::NativeSocket> held;
    while (!done_) {
      for (std::size_t i = 0; i < 2 && i < listeners_.size(); ++i) {
        const live::NativeSocket client = live::accept_socket(listeners_[i]);
        if (client == live::kNoSocket) continue;
        if (i == 0) {
          const char reply[] = "HTTP/1.0 400 Bad Request\r\n\r\n";
          live::send_bytes(client, reply, sizeof reply - 1);
          live::close_socket(client);
        } else {
          held.push_back(client);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (live::NativeSocket socket : held) live::close_socket(socket);
  }

  std::vector<live::NativeSocket> listeners_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// First the sink must fail in bounded time on three such ports, then find a real renderer behind
// them. Both halves share the 30 seconds.
TEST_F(LiveLinkTest, PortsHeldBySomethingThatIsNotARenderer) {
  register_renderer(false);
  NotRenderers others(ports_.first());
  ASSERT_TRUE(others.listening());
  const Clock::time_point start = Clock::now();
  {
    qel::RepeatLinkFactory sink;
    sink.set_use_any_instance(true);
    EXPECT_EQ(sink.create_api(), nullptr);
    EXPECT_EQ(sink.last_error(),
              "Failed to connect. Could not connect on any known port. Please check your Orbenza "
              "installation "
              "and Live Link settings.");
  }
  livetest::Standin standin(state_, {"--ports", range()});
  ASSERT_TRUE(standin.running());
  EXPECT_EQ(standin.port(), ports_.last());
  qel::RepeatLinkFactory sink;
  sink.set_use_any_instance(true);
  ASSERT_NE(sink.create_api(), nullptr) << sink.last_error();
  sink.close();
  EXPECT_EQ(sink.last_error(), "") << "a confirmed scene leaves no error";
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result, "accepted id=1 mode=4 objects=0");
  EXPECT_LT(seconds_since(start), 30.0);
}

// Listens on one port, reads the request line of every connection and closes it unanswered, so
// that no instance is ever listed and no scene connection is accepted.
class RequestCounter {
 public:
  explicit RequestCounter(int port) : listener_(listen_on(port)) {
    thread_ = std::thread([this] { serve(); });
  }
  ~RequestCounter() {
    done_ = true;
    thread_.join();
    if (listener_ != live::kNoSocket) live::close_socket(listener_);
  }
  bool listening() const { return listener_ != live::kNoSocket; }
  // How many request lines began with "ORBENZA-LIVE/1 <command>".
  int count(const std::string& command) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::string prefix = "ORBENZA-LIVE/1 " + command;
    return static_cast<int>(std::count_if(
        lines_.begin(), lines_.end(), [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }));
  }

 private:
  void serve() {
    while (!done_) {
      const live::NativeSocket client = listener_ != live::kNoSocket ? live::accept_socket(listener_) : live::kNoSocket;
      if (client == live::kNoSocket) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      const std::string line = read_line(client);
      // Counted before the close: the close lets the sink go on, and a count read right after
      // create_api returns must already hold this line.
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
      }
      live::close_socket(client);
    }
  }

  // The request line of a new connection, read within a second.
  static std::string read_line(live::NativeSocket client) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(1);
    std::string line;
    while (line.size() < 256) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      pollfd entry{};
      entry.fd = client;
      entry.events = POLLIN;
      if (left <= 0 || live::poll_sockets(&entry, 1, static_cast<int>(left)) <= 0) break;
      char c = 0;
      if (live::receive_bytes(client, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  live::NativeSocket listener_ = live::kNoSocket;
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::thread thread_;
};

// After a start of the renderer the list is scanned retries - 1 more times (29 with the default
// of 30, not 30), with a pause after each scan; the renderer is started once per connection.
TEST_F(LiveLinkTest, AfterALaunchTheListIsScannedRetriesMinusOneTimes) {
  RequestCounter counter(ports_.first());
  ASSERT_TRUE(counter.listening());
  const std::string launched = dir_.path() + "/launched";
#ifdef _WIN32
  // Windows starts a command script through its command interpreter, whose echo ends in CRLF.
  const std::string program = dir_.path() + "/renderer-that-never-appears.cmd";
  livetest::write_file(program,
                       "@echo started>>\"" + std::filesystem::path(launched).make_preferred().string() + "\"\r\n");
  const std::string start_line = "started\r\n";
#else
  const std::string program = dir_.path() + "/renderer-that-never-appears";
  livetest::write_file(program, "#!/bin/sh\necho started >> '" + launched + "'\n", true);
  const std::string start_line = "started\n";
#endif
  livetest::Installation installation;
  installation.bin_name = program;
  installation.bin_folder = livetest::folder_of(QEL_LIVELINK_LIBRARY);
  installation.resource_folder = resources_;
  installation.first_port = ports_.first();
  installation.last_port = ports_.first();
  registry_.write({installation});

  struct Case {
    const char* name;
    std::optional<int> retries;  // nothing: the default
    int retry_sleep;
    int scans;  // the scan before the launch included
  };
  const Case cases[] = {
      {"the default retries", std::nullopt, 0, 30},
      {"4 retries", 4, 100, 4},
      {"1 retry: no scan after the launch", 1, 0, 1},
      {"0 retries", 0, 0, 1},
  };
  int started = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = counter.count("INFO");
    const int scenes_before = counter.count("SCENE ");
    qel::RepeatLinkFactory sink;
    sink.set_use_any_instance(true);
    if (c.retries) sink.set_retries(*c.retries);
    sink.set_retry_sleep(c.retry_sleep);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(sink.create_api(), nullptr);
    const double elapsed = seconds_since(start);
    EXPECT_EQ(sink.last_error(),
              "Failed to connect. Could not connect on any known port. Please check your Orbenza "
              "installation and Live Link settings.");
    EXPECT_EQ(counter.count("INFO") - before, c.scans);
    EXPECT_GE(elapsed, (c.scans - 1) * c.retry_sleep * 0.001) << "a pause after every scan";
    EXPECT_EQ(counter.count("SCENE ") - scenes_before, 1) << "then the registered port, once";
    ++started;
    const std::string expected = [&] {
      std::string lines;
      for (int i = 0; i < started; ++i) lines += start_line;
      return lines;
    }();
    const Clock::time_point wait_start = Clock::now();
    while (livetest::read_file(launched) != expected && seconds_since(wait_start) < 10.0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(livetest::read_file(launched), expected) << "one start per connection";
  }
}

}  // namespace
