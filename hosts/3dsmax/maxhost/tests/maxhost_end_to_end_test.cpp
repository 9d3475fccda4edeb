// maxhost end to end against the plug-in libraries of every host version: loading, refusals,
// bad input, the example scene's Export on every version, and the live road through renderer
// stand-ins (received scenes read back with the scene-text reader).
#include "json_string.h"
#include "livetest_support.h"
#include "program_run.h"
#include "scenetext_reader.h"

#ifdef _WIN32
#include "scoped_environment.h"

#include <windows.h>
#else
#include "mark_watch.h"

#include <sys/wait.h>

#include <csignal>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using HostRun = qeltest::ProgramRun;
using maxhosttest::JsonString;
using qeltest::ShellQuote;

// One row ties a host program to the plug-in library of the same year. The tests take both paths
// from the same row for a run that should load, and from two different rows for one that should be
// refused.
struct Version {
  int year;
  const char* host;
  const char* plugin;
  // Matched letter for letter in two places: after "LibVersion " when a library loads, and twice
  // in the refusal, once for the library and once for the host.
  const char* constant;
};

// The order counts where outputs are collected: the scene file at index i belongs to the row at
// index i, and the first row is what the others are compared with. The years must differ, since
// the refusal test tells the rows apart by year alone.
const std::vector<Version> kVersions = {
    {2020, QEL_MAXHOST_2020, QEL_PLUGIN_2020, "3ds Max 2020 (0x55F03700)"},
    {2021, QEL_MAXHOST_2021, QEL_PLUGIN_2021, "3ds Max 2021 (0x59D83900)"},
    {2022, QEL_MAXHOST_2022, QEL_PLUGIN_2022, "3ds Max 2022 (0x5DC03C00)"},
    {2023, QEL_MAXHOST_2023, QEL_PLUGIN_2023, "3ds Max 2023 (0x61A83E00)"},
};

const char* const kExample = QEL_EXAMPLE_SCENES "/moving_camera.json";
// Searched for as part of the host's output, so it has to repeat the message exactly as it is
// shown, wording and punctuation included.
const char* const kNoConnection = "Could not connect to a existing Orbenza instance or launch a new.";

class MaxhostTest : public ::testing::Test {
 protected:
  // Writing the empty list makes "no installation" the starting state, which the tests that never
  // call RegisterStandin rely on.
  MaxhostTest() {
    livetest::write_file(config_ + "/.keep", "");
    registry_.write({});
  }
  // Ends renderers that the host launched and a failed test left behind. The destructor's body
  // runs before the members go, so the folder with the announcements still exists. Only those
  // announced in state_ are reached; a test that sends them elsewhere must kill them itself.
  ~MaxhostTest() override { livetest::kill_announced(state_); }

  // Runs the host program with the arguments, its own configuration folder first; `environment`
  // precedes the command (NAME=value ...).
  HostRun Host(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& environment = std::string()) {
    // The fixture's folder comes first so that a test can pass a second --config-dir among its
    // arguments and have that one hold, as the test of settings that cannot be saved does.
    std::vector<std::string> all = {"--config-dir", config_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qeltest::RunProgram(program, all, dir_.path(), environment);
  }

  void RegisterStandin() {
    livetest::Installation installation;
    installation.bin_name = livetest::standin_program();
    installation.bin_folder = livetest::folder_of(QEL_LIVELINK_LIBRARY);
    installation.resource_folder = dir_.make_dir("resources");
    installation.first_port = ports_.first();
    installation.last_port = ports_.last();
    registry_.write({installation});
  }

  std::string Range() const { return std::to_string(ports_.first()) + "-" + std::to_string(ports_.last()); }

  // Must stay the first member: config_, state_ and registry_ are initialised from it, in the
  // order of declaration. Destruction runs the other way round, so the folder is the last to go.
  qeltest::ScratchFolder dir_;
  std::string config_ = dir_.make_dir("config");
  std::string state_ = dir_.make_dir("state");
  livetest::PortRange ports_{4};
  livetest::TestRegistry registry_{dir_};
  // Set in the test's own process, so the host inherits it, and so does a renderer that the host
  // launches. That is how a launched renderer comes to announce itself in state_.
  qeltest::ScopedEnvironment standinDir_{"ORBENZA_STANDIN_DIR", state_};
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The separator that the plug-in joins the names of a path with.
#ifdef _WIN32
const std::string kSeparator = "\\";
#else
const std::string kSeparator = "/";
#endif

// Whether the UTF-8 path names an existing file (the narrow C calls read it in the code page on
// Windows).
bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::u8path(path)); }

#ifdef _WIN32

// Meant for calls that report failure with null: unique_ptr does not call its deleter for a null
// pointer, so a failed open needs no check before it is wrapped.
struct HandleCloser {
  void operator()(void* handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

#endif

// Whether the process still runs: it has not ended (nor, here, is it a zombie left unreaped).
bool StillRuns(const livetest::Announced& standin) {
#ifdef _WIN32
  // SYNCHRONIZE is the right that a wait needs. The wait of zero milliseconds is a poll:
  // WAIT_TIMEOUT means that the process object is not signalled yet, so the process has not ended.
  // A process that cannot be opened counts as ended.
  const OwnedHandle process(static_cast<HANDLE>(livetest::open_announced(standin, SYNCHRONIZE)));
  return process != nullptr && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
#else
  // Both 0 and 'Z' count as ended; any other state letter, sleeping or stopped included, counts as
  // running.
  const char state = marks::process_state(standin.pid);
  return state != 0 && state != 'Z';
#endif
}

// Stops a process that the test did not start itself (a renderer that the host launched).
void Kill(const livetest::Announced& standin) {
#ifdef _WIN32
  // Two rights are needed: one to end the process and one to wait for its end.
  const OwnedHandle process(static_cast<HANDLE>(livetest::open_announced(standin, PROCESS_TERMINATE | SYNCHRONIZE)));
  if (process == nullptr) return;
  TerminateProcess(process.get(), 9);
  // TerminateProcess only starts the end and returns at once. Without the wait the process could
  // still hold its files when the test goes on to read or remove them.
  WaitForSingleObject(process.get(), INFINITE);
#else
  ::kill(standin.pid, SIGKILL);
#endif
}

// A run whose standard output and error went to one pipe, read until its end: the read ends only
// once no process holds the pipe's write end any more.
struct PipedRun {
  // Stays -1 when the pipe cannot be made, which a test that expects 0 does not take for success.
  int status = -1;
  std::string output;
};

// Runs the program with the arguments and the variable set, through a pipe (on Windows the
// variable is set in this process for the run, which the program inherits).
PipedRun RunThroughAPipe(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& variable, const std::string& value) {
  PipedRun run;
#ifdef _WIN32
  const qeltest::ScopedEnvironment environment(variable, value);
  // CreateProcessW takes one command line, not a list, so the program and each argument are quoted
  // separately and joined with blanks. The string is not const because CreateProcessW may write
  // into the buffer it is given.
  std::wstring command = qeltest::CommandLineArgument(program);
  for (const std::string& argument : arguments) command += L" " + qeltest::CommandLineArgument(argument);
  // The TRUE makes both ends of the pipe inheritable, which the write end must be for the child to
  // use it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (CreatePipe(&read_end, &write_end, &inherit, 0) == 0) return run;
  const OwnedHandle reader(read_end);
  OwnedHandle writer(write_end);
  // Takes the read end out of the inheritance again, so that this process alone can read from the
  // pipe.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The three handles below are used only with this flag, and they reach the child only because
  // CreateProcessW is told to inherit handles.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION started{};
  const bool ok =
      CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started) != 0;
  // If this process kept its write end, the read loop below would wait for ever, since the pipe
  // ends only when the last write end is closed. It has to come after CreateProcessW, which
  // duplicates the handle into the child.
  writer.reset();  // the child holds its own copy
  if (!ok) return run;
  const OwnedHandle process(started.hProcess);
  // The thread's handle is not used, but it is a second handle that the caller owns and has to
  // close.
  CloseHandle(started.hThread);
  char chunk[4096];
  DWORD n = 0;
  while (ReadFile(read_end, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) run.output.append(chunk, n);
  // The pipe can end before the process does. Asking for the exit code too early would give
  // STILL_ACTIVE (259) instead of the real one.
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code) != 0) run.status = static_cast<int>(code);
#else
  // The assignment before the command sets the variable for that command alone. The value is
  // quoted for the shell but the name is not, so the name must be a plain shell identifier.
  std::string command = variable + "=" + ShellQuote(value) + " " + ShellQuote(program);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  // The program's output is joined to the pipe first and 2>&1 then sends its errors the same way.
  // cat reads until the last holder of that pipe's write end closes it, so a process left behind
  // with the program's output would keep the loop below waiting.
  std::FILE* pipe = popen((command + " 2>&1 | cat").c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
  const int raw = pclose(pipe);
  run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  return run;
}

// No action is asked for: loading alone prints the version, the description and the classes. The
// class block is matched as one string across its line break, so the count, the name, the category
// and both ids have to follow each other exactly.
TEST_F(MaxhostTest, EachLibraryLoadsInItsOwnHostWithItsVersionAndOneClass) {
  for (const Version& version : kVersions) {
    const HostRun run = Host(version.host, {"--plugin", version.plugin});
    // EXPECT rather than ASSERT, so that a failure in one version does not keep the later ones
    // from being tried.
    EXPECT_EQ(run.status, 0) << version.year << ": " << run.err;
    EXPECT_TRUE(Contains(run.out, std::string("LibVersion ") + version.constant + ", CanAutoDefer 1")) << run.out;
    EXPECT_TRUE(Contains(run.out, "\"Orbenza NYV File Exporter for 3D Studio Max\"")) << run.out;
    EXPECT_TRUE(Contains(run.out,
                         "classes: 1\n  class 0: \"NYVExp\", category \"Normal\", super class 0x10E0, "
                         "class id (0x066E4F53, 0x422547A2)"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "Orbenza")) << run.out;
  }
}

TEST_F(MaxhostTest, ALibraryOfAnotherVersionIsRefusedAndNothingOfItRuns) {
  // The library brings its own version's runtime into the host process, whose globals have the
  // same names as the host's runtime's; the address sanitizer would report that as it loads.
  const char* options = std::getenv("ASAN_OPTIONS");
  // The caller's options are kept and the new one is appended after a colon: "halt_on_error=1"
  // becomes "halt_on_error=1:detect_odr_violation=0". With the variable unset only the part from
  // the colon on remains.
  const std::string environment =
      "ASAN_OPTIONS=" + ShellQuote(std::string(options != nullptr ? options : "") + ":detect_odr_violation=0");
  // Four versions give 16 pairs; without the four that match, 12 refusals are checked.
  for (const Version& host : kVersions) {
    for (const Version& library : kVersions) {
      if (host.year == library.year) continue;
      // The save path and the Export action are there to leave a trace: if the library ran after
      // all, x.nyv would show it.
      const HostRun run = Host(
          host.host, {"--plugin", library.plugin, "--save-as", dir_.file("x.nyv"), "--action", "Export"}, environment);
      EXPECT_EQ(run.status, 1) << host.year << " " << library.year;
      EXPECT_TRUE(Contains(run.err, std::string("the library was built for ") + library.constant +
                                        ", and this host is " + host.constant + "; it is not loaded"))
          << run.err;
      // The class list is printed for a loaded library, so its absence shows that the host stopped
      // before asking for the classes.
      EXPECT_FALSE(Contains(run.out, "classes:")) << run.out;
      EXPECT_FALSE(livetest::file_exists(dir_.file("x.nyv")));
    }
  }
}

TEST_F(MaxhostTest, BadInputEndsWithAMessageAndANonZeroExit) {
  const std::string bad = dir_.file("bad.json");
  // The time is the string "0" where a number of ticks belongs. The row "bad scene" expects the
  // error to name the exact place in the JSON: node 0, key 0, its time.
  livetest::write_file(bad, R"({"version": 1, "nodes": [{"name": "a", "transform": {"keys": [{"time": "0"}]}}]})");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // 2 is for a command line that cannot be understood, 1 for a run that began and failed.
    int status;
    // Looked for anywhere in the error output, so it can be a fragment of the full sentence.
    std::string message;
  };
  const std::string plugin = QEL_PLUGIN_2023;
  // Each row runs in a host process of its own, so no row depends on the ones before it. The row
  // "unused answer" shows that a scripted answer nobody asked for is an error too; otherwise a
  // script could expect a box that never comes and still pass.
  const std::vector<Case> cases = {
      {"missing library", {"--plugin", dir_.file("none.dle")}, 1, "cannot be loaded as a plug-in library"},
      {"not a plug-in", {"--plugin", QEL_NOT_A_PLUGIN}, 1, "not a plug-in library: it does not export LibDescription"},
      {"unknown action", {"--plugin", plugin, "--action", "Frobnicate"}, 1, "the plug-in has no action \"Frobnicate\""},
      {"unknown command id", {"--plugin", plugin, "--action", "4711"}, 1, "the plug-in has no action 4711"},
      {"missing control",
       {"--plugin", plugin, "--dialog", "check:4242=on", "--action", "Settings"},
       1,
       "the action \"Settings\": the dialog could not take a step"},
      {"bad scene",
       {"--scene", bad, "--plugin", plugin},
       1,
       bad + ": /nodes/0/transform/keys/0/time: expected a time in ticks"},
      {"unknown node", {"--plugin", plugin, "--move", "Nobody=1,2,3"}, 1, "the scene has no node named \"Nobody\""},
      {"unused answer", {"--plugin", plugin, "--message-box", "ok"}, 1, "1 message box answer(s)"},
      {"bad command line", {"--plugin", plugin, "--dialog", "press"}, 2, "is not a dialog step"},
  };
  for (const Case& row : cases) {
    const HostRun run = Host(QEL_MAXHOST_2023, row.arguments);
    EXPECT_EQ(run.status, row.status) << row.name << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, row.message)) << row.name << ": " << run.err;
  }
}

// Drops the lines that contain "(built ", so that scenes from separately built libraries can be
// compared by the rest. Every kept line gets a line feed, so a missing one at the very end makes
// no difference: "a\nb" and "a\nb\n" give the same result.
std::string WithoutBanner(const std::string& scene) {
  std::istringstream in(scene);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (!Contains(line, "(built ")) kept += line + "\n";
  }
  return kept;
}

TEST_F(MaxhostTest, EveryVersionExportsTheExampleSceneToTheSameBytes) {
  std::vector<std::string> outputs;
  for (const Version& version : kVersions) {
    const std::string file = dir_.file("example" + std::to_string(version.year) + ".nyv");
    const HostRun run =
        Host(version.host, {"--scene", kExample, "--plugin", version.plugin, "--save-as", file, "--action", "Export"});
    // ASSERT, because the code below needs one output for every version: it parses outputs[0] and
    // uses the index to name the year.
    ASSERT_EQ(run.status, 0) << version.year << ": " << run.err;
    EXPECT_TRUE(
        Contains(run.out, "save dialog \"Nyv Export\", filters \"Orbenza Nyv(*.nyv)\" \"*.nyv\": saved as " + file))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "% Box001")) << run.out;
    outputs.push_back(livetest::read_file(file));
  }
  // Only the first output is parsed, as the others are compared with it. Without these lookups
  // four equally empty files would pass.
  const scenetext::Document document = scenetext::parse(outputs[0]);
  EXPECT_NE(document.find(scenetext::Kind::Object, "Box001"), nullptr);
  EXPECT_NE(document.find(scenetext::Kind::Camera, "Camera001"), nullptr);
  // The lights and the hair's curves are among the compared bytes (the spline only with general curves on).
  EXPECT_NE(document.find(scenetext::Kind::Material, "Lamp0010"), nullptr);
  EXPECT_NE(document.find(scenetext::Kind::Material, "Omni0011"), nullptr);
  EXPECT_NE(document.find(scenetext::Kind::Material, "curve"), nullptr);
  for (std::size_t i = 1; i < outputs.size(); ++i) {
    // EXPECT_TRUE on the comparison keeps a failure short: it prints the year, where EXPECT_EQ
    // would print both whole scenes.
    EXPECT_TRUE(WithoutBanner(outputs[i]) == WithoutBanner(outputs[0])) << kVersions[i].year;
  }
}

// A triangle with texture coordinates whose material "Holzä" has a procedural diffuse map.
std::string BakedMaterialScene(const std::string& material) {
  // The name goes into the JSON as it is, twice: as the material's own name and as the node's
  // reference to it. It must therefore hold no quotation mark, backslash or control character.
  return R"({"version": 1,
  "textures": [{"name": "Checks", "type": "checker", "color1": [0, 0, 0], "color2": [1, 1, 1]}],
  "materials": [{"name": ")" +
         material + R"(", "type": "standard", "maps": [{"slot": "Diffuse Color", "texture": "Checks"}]}],
  "nodes": [{"name": "Plate", "material": ")" +
         material + R"(", "object": {"type": "mesh",
    "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]],
    "mapChannels": [{"channel": 1, "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]]}]}}]})";
}

// The texture files that the scene's texture shaders name.
std::vector<std::string> TextureFiles(const scenetext::Document& document) {
  // Shaders without a "texture" parameter are passed over. Duplicates are kept, so comparing the
  // result with a list of one also proves that the file is named just once.
  std::vector<std::string> files;
  for (const scenetext::Node* shader : document.find_all(scenetext::Kind::Shader)) {
    if (const scenetext::Parameter* texture = shader->find_parameter("texture")) files.push_back(texture->text());
  }
  return files;
}

TEST_F(MaxhostTest, WithoutAnInstallationTexturesAreBakedBesideTheSceneUnderTheirOwnNames) {
  const std::string scene = dir_.file("baked.json");
  // The two escapes are the UTF-8 bytes of "ä", which take the name through the JSON, the file
  // system and the scene text.
  livetest::write_file(scene, BakedMaterialScene("Holz\xC3\xA4"));
  const std::string folder = dir_.make_dir("out");
  const std::string file = folder + "/baked.nyv";
  const HostRun run =
      Host(QEL_MAXHOST_2023, {"--scene", scene, "--plugin", QEL_PLUGIN_2023, "--save-as", file, "--action", "Export"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The test writes "/" before "textures" and the plug-in's separator after it, because the result
  // is compared as a string: on Windows the path ends in "/textures\Holzä_diffuse.png". The
  // underscore also ends the escape \xA4; a hexadecimal digit there would be read as part of it.
  const std::string baked = folder + "/textures" + kSeparator + "Holz\xC3\xA4_diffuse.png";
  EXPECT_TRUE(Exists(baked));
  // Equal to a list of one: the scene names the baked file, by this exact path, and no other.
  EXPECT_EQ(TextureFiles(scenetext::parse(livetest::read_file(file))), std::vector<std::string>{baked});
}

TEST_F(MaxhostTest, AFailedBakeLeavesTheTextureOutAndIsLogged) {
  // Needed before the next step, since it creates the "resources" folder in which the plain file
  // is put. The installation's resource folder is also where the log is read from below.
  RegisterStandin();
  // The texture folder cannot be made: a plain file stands in its place.
  const std::string resources = dir_.file("resources");
  livetest::write_file(resources + "/textures", "not a folder");
  const std::string scene = dir_.file("baked.json");
  livetest::write_file(scene, BakedMaterialScene("Wood"));
  const std::string file = dir_.file("failed.nyv");
  const HostRun run =
      Host(QEL_MAXHOST_2023, {"--scene", scene, "--plugin", QEL_PLUGIN_2023, "--save-as", file, "--action", "Export"});
  // A failed bake does not fail the export: the run ends with 0 and the object is written without
  // its texture.
  ASSERT_EQ(run.status, 0) << run.err;
  const scenetext::Document document = scenetext::parse(livetest::read_file(file));
  EXPECT_NE(document.find(scenetext::Kind::Object, "Plate"), nullptr);
  EXPECT_TRUE(TextureFiles(document).empty());
  const std::string log = livetest::read_file(resources + "/sceneapi.log");
  // The match stops after the colon, so the reason that follows may be any text.
  EXPECT_TRUE(Contains(log, "ERROR:  the texture of material \"Wood\" could not be baked into \"" + resources +
                                kSeparator + "textures" + kSeparator + "Wood_diffuse.png\": "))
      << log;
}

TEST_F(MaxhostTest, TexturesLeftOutAreLoggedWithTheirMaterial) {
  RegisterStandin();
  // Only a path; the file is never created, which is the cause of the first warning.
  const std::string image = dir_.file("missing.png");
  const std::string scene = dir_.file("left-out.json");
  // Two textures are left out for two reasons: "Photo" has a usable channel but no image, and
  // "Checks" asks for channel 3 while the mesh has only channel 1. JsonString turns the path into
  // a JSON string, as a Windows path has backslashes that need escaping.
  livetest::write_file(scene, R"({"version": 1,
  "textures": [{"name": "Photo", "type": "bitmap", "file": )" +
                                  JsonString(image) + R"(, "channel": 1},
               {"name": "Checks", "type": "checker", "channel": 3, "color1": [0, 0, 0], "color2": [1, 1, 1]}],
  "materials": [{"name": "Stone", "type": "standard",
                 "maps": [{"slot": "Diffuse Color", "texture": "Photo"}, {"slot": "Bump", "texture": "Checks"}]}],
  "nodes": [{"name": "Plate", "material": "Stone", "object": {"type": "mesh",
    "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]],
    "mapChannels": [{"channel": 1, "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]]}]}}]})");
  const std::string file = dir_.file("left-out.nyv");
  const HostRun run =
      Host(QEL_MAXHOST_2023, {"--scene", scene, "--plugin", QEL_PLUGIN_2023, "--save-as", file, "--action", "Export"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(TextureFiles(scenetext::parse(livetest::read_file(file))).empty());
  const std::string log = livetest::read_file(dir_.file("resources") + "/sceneapi.log");
  EXPECT_TRUE(Contains(log, "WARNING:  the diffuse texture of material \"Stone\" is left out: its image \"" + image +
                                "\" is not loaded"))
      << log;
  EXPECT_TRUE(Contains(log,
                       "WARNING:  the bump texture of material \"Stone\" is left out: the mesh has no map "
                       "channel 3"))
      << log;
}

// Cancelling is not an error, so the run ends with 0. No progress text means that the scene was
// not even walked.
TEST_F(MaxhostTest, CancelledSaveDialogWritesNothing) {
  const HostRun run =
      Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--save-cancel", "--action", "Export"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "save dialog \"Nyv Export\", filters \"Orbenza Nyv(*.nyv)\" \"*.nyv\": cancelled"))
      << run.out;
  EXPECT_FALSE(Contains(run.out, "progress")) << run.out;
}

TEST_F(MaxhostTest, MenuNotificationsRemoveAndInstallTheMenu) {
  const HostRun run = Host(QEL_MAXHOST_2023, {"--plugin", QEL_PLUGIN_2023, "--notify", "240", "--notify", "245"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Begins with the menu's own entry on the bar, so the same text can be matched right after the
  // bar's title and again after the emptied entry. The blank after "Export Animation" belongs to
  // the item's name.
  const std::string menu = "  Orbenza >\n    Render\n    Update\n    Export\n    Export Animation \n    Settings\n";
  EXPECT_TRUE(Contains(run.out, "Main Menu Bar\n" + menu)) << run.out;
  // 240 empties the menu but leaves its entry on the bar; 245 installs a new one.
  EXPECT_TRUE(Contains(run.out, "notification 240\nMain Menu Bar\n  Orbenza >\n\n")) << run.out;
  // Two entries follow one another here: the first is the one that 240 emptied, the second the
  // newly installed menu with its five items.
  EXPECT_TRUE(Contains(run.out, "notification 245\nMain Menu Bar\n  Orbenza >\n" + menu)) << run.out;
}

TEST_F(MaxhostTest, ExportAnimationRunsByItsNameWithoutTheTrailingBlank) {
  // The frame number goes between the name and the extension with four digits: "frames.nyv" gives
  // "frames0000.nyv" for the first frame.
  const std::string base = dir_.file("frames.nyv");
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--save-as", base,
                                              "--action", "Export Animation"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The range 0 to 1600 ticks at 160 ticks per frame: eleven frame files.
  EXPECT_TRUE(livetest::file_exists(dir_.file("frames0000.nyv")));
  // 1600 / 160 is 10 steps, and both ends count, so the last file is 0010 and there must be no
  // 0011.
  EXPECT_TRUE(livetest::file_exists(dir_.file("frames0010.nyv")));
  EXPECT_FALSE(livetest::file_exists(dir_.file("frames0011.nyv")));
}

// The scripted steps are given before the action that opens the dialog. Switching 1025 off ends up
// as HairAndFur=0 and switching 1038 on as Layers=1. The trackbar step only has to be carried out,
// as its value is not looked up in the file.
TEST_F(MaxhostTest, SettingsDialogStepsReachTheIniFile) {
  const HostRun run =
      Host(QEL_MAXHOST_2023, {"--plugin", QEL_PLUGIN_2023, "--dialog", "check:1025=off", "--dialog", "check:1038=on",
                              "--dialog", "trackbar:1029=100", "--dialog", "ok", "--action", "Settings"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The real user32 shows no dialog's template id to an onlooker: the scripted user gives 0 there.
#ifdef _WIN32
  EXPECT_TRUE(Contains(run.out, "dialog \"Orbenza Nyv Export\" (0) opened:")) << run.out;
#else
  EXPECT_TRUE(Contains(run.out, "dialog \"Orbenza Nyv Export\" (116) opened:")) << run.out;
#endif
  EXPECT_TRUE(Contains(run.out, "dialog ended with 1")) << run.out;
  const std::string ini = livetest::read_file(config_ + "/orbenzaexport7.ini");
  EXPECT_TRUE(Contains(ini, "HairAndFur=0")) << ini;
  EXPECT_TRUE(Contains(ini, "Layers=1")) << ini;
}

TEST_F(MaxhostTest, SettingsThatCannotBeSavedAreReportedAndStillHold) {
  // The configuration folder is a plain file, so the INI file cannot be written.
  const std::string plain = dir_.file("plain");
  livetest::write_file(plain, "x");
  const std::string file = dir_.file("layers.nyv");
  // The second --config-dir replaces the one that Host puts first. Both actions run in one
  // process, which is what lets Export use settings that never reached a file.
  const HostRun run = Host(QEL_MAXHOST_2023, {"--config-dir", plain, "--scene", kExample, "--plugin", QEL_PLUGIN_2023,
                                              "--dialog", "check:1038=on", "--dialog", "ok", "--action", "Settings",
                                              "--save-as", file, "--action", "Export"});
  // The error box of "Settings" makes the run end with 1 although the export after it succeeds.
  ASSERT_EQ(run.status, 1) << run.err;
  const std::string box =
      "message box \"Error\": \"Could not save the settings to \"" + plain + kSeparator + "orbenzaexport7.ini\": ";
  // The reason between them is the system's own sentence for the error.
  const std::string end = "(error 3)\" [OK] (style 0x10)";
#ifdef _WIN32
  const std::size_t at = run.out.find(box);
  ASSERT_NE(at, std::string::npos) << run.out;
  // Cuts out the one line from the match to its end, so that the closing part is found in this box
  // and not in some later output.
  const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
  EXPECT_TRUE(Contains(line, end)) << line;
#else
  EXPECT_TRUE(Contains(run.out, box + "The folder of the path does not exist. " + end)) << run.out;
#endif
  EXPECT_EQ(livetest::read_file(plain), "x");
  // The layers switch holds for the running host: the export walks by layers.
  EXPECT_EQ(scenetext::parse(livetest::read_file(file)).find(scenetext::Kind::Flags)->integer(), 1);
}

TEST_F(MaxhostTest, CancelOfTheProgressBarStopsTheWalk) {
  const std::string file = dir_.file("cancelled.nyv");
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--cancel-after", "1",
                                              "--save-as", file, "--action", "Export"});
  // A cancelled walk still ends with 0 and still writes a scene file, which is read next.
  ASSERT_EQ(run.status, 0) << run.err;
  const scenetext::Document document = scenetext::parse(livetest::read_file(file));
  // After the root's step no child is visited; the cameras are still converted.
  EXPECT_EQ(document.find(scenetext::Kind::Object, "Box001"), nullptr);
  EXPECT_NE(document.find(scenetext::Kind::Camera, "Camera001"), nullptr);
}

TEST_F(MaxhostTest, RenderThenUpdateSendsTheMovedNodeAgain) {
  RegisterStandin();
  // Started before the host and on the registered ports, so Render finds a running renderer and
  // launches none.
  livetest::Standin standin(state_, {"--ports", Range()});
  ASSERT_TRUE(standin.running());
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--action", "Render",
                                              "--move", "Box001=5,0,0", "--action", "Update", "--action", "Update"});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
  const std::vector<livetest::ReceivedScene> scenes = standin.scenes();
  // An update with nothing changed is still sent, so the three actions give three scenes.
  ASSERT_EQ(scenes.size(), 3u);
  std::vector<scenetext::Document> documents;
  for (const livetest::ReceivedScene& scene : scenes) {
    // rfind with position 0 tests only the start of the text, so this means "begins with
    // accepted".
    EXPECT_EQ(scene.result.rfind("accepted", 0), 0u) << scene.result;
    documents.push_back(scenetext::parse(scene.bytes));
  }
  // Render's whole scene carries 0x8400 and an update 0x8000. The test with two instances uses the
  // same difference to tell which of them was sent.
  EXPECT_EQ(documents[0].find(scenetext::Kind::Flags)->integer(), 0x8400);
  EXPECT_EQ(documents[1].find(scenetext::Kind::Flags)->integer(), 0x8000);
  EXPECT_NE(documents[0].find(scenetext::Kind::Object, "Box001"), nullptr);
  // The moved box is sent again; the second update has nothing changed to send.
  EXPECT_NE(documents[1].find(scenetext::Kind::Object, "Box001"), nullptr);
  EXPECT_EQ(documents[2].find(scenetext::Kind::Object, "Box001"), nullptr);
  // The hair's shapes are made anew for every transfer and sent every time, changed or not.
  for (const scenetext::Document& document : documents) {
    const std::vector<const scenetext::Node*> geometries = document.find_all(scenetext::Kind::Geometry);
    EXPECT_EQ(std::count_if(geometries.begin(), geometries.end(),
                            [](const scenetext::Node* geometry) { return geometry->type == "qel_curves"; }),
              1);
  }
}

TEST_F(MaxhostTest, AFailedUpdateKeepsTheChangedNodesForTheNextOne) {
  RegisterStandin();
  // The renderer refuses the first update, as a renderer that went away would fail it.
  livetest::Standin standin(state_, {"--ports", Range(), "--refuse-scene", "2"});
  ASSERT_TRUE(standin.running());
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--action", "Render",
                                              "--move", "Box001=5,0,0", "--action", "Update", "--action", "Update"});
  ASSERT_EQ(run.status, 1) << run.err << run.out;
  EXPECT_TRUE(Contains(run.out, std::string("message box \"Error\": \"") + kNoConnection)) << run.out;
  const std::vector<livetest::ReceivedScene> scenes = standin.scenes();
  // The refused scene is recorded as well, so it counts here and its result can be checked.
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[1].result.rfind("rejected", 0), 0u) << scenes[1].result;
  EXPECT_EQ(scenes[2].result.rfind("accepted", 0), 0u) << scenes[2].result;
  const scenetext::Document retried = scenetext::parse(scenes[2].bytes);
  EXPECT_EQ(retried.find(scenetext::Kind::Flags)->integer(), 0x8000);
  // The box moved only before the first update. Finding it in the second shows that a change is
  // forgotten only after a transfer that succeeded.
  EXPECT_NE(retried.find(scenetext::Kind::Object, "Box001"), nullptr);
}

TEST_F(MaxhostTest, AnUpdateReachingAnotherInstanceSendsTheWholeScene) {
  RegisterStandin();
  const std::string first = std::to_string(ports_.first());
  // Splits the range so that the two instances cannot take each other's port: with 5000 to 5003
  // the first gets "5000-5000" and the other "5001-5003".
  const std::string others = std::to_string(ports_.first() + 1) + "-" + std::to_string(ports_.last());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // of the instance that stays
  };
  const Case cases[] = {
      {"a restarted renderer with an empty scene", {}},
      {"another renderer showing a scene of its own", {"--objects", "Other"}},
  };
  for (const Case& c : cases) {
    // The instance listed first takes "Render" and then ends.
    livetest::Standin ending(state_, {"--ports", first + "-" + first, "--exit-after-scenes", "1"});
    std::vector<std::string> arguments = {"--ports", others};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    livetest::Standin staying(state_, arguments);
    ASSERT_TRUE(ending.running() && staying.running()) << c.name;
    const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--action", "Render",
                                                "--move", "Box001=5,0,0", "--action", "Update"});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err << run.out;
    EXPECT_FALSE(Contains(run.out, "message box")) << c.name << ": " << run.out;
    ASSERT_EQ(ending.scenes().size(), 1u) << c.name;
    const std::vector<livetest::ReceivedScene> scenes = staying.scenes();
    ASSERT_EQ(scenes.size(), 1u) << c.name;
    // What the ended instance received from Render is the measure: the update must hold as many
    // objects as that scene.
    const scenetext::Document whole = scenetext::parse(ending.scenes()[0].bytes);
    const scenetext::Document update = scenetext::parse(scenes[0].bytes);
    EXPECT_EQ(update.find(scenetext::Kind::Flags)->integer(), 0x8400) << c.name;
    EXPECT_EQ(update.find_all(scenetext::Kind::Object).size(), whole.find_all(scenetext::Kind::Object).size())
        << c.name;
    // "Rug" was not moved, so a plain update would have left it out.
    EXPECT_NE(update.find(scenetext::Kind::Object, "Rug"), nullptr) << c.name;
  }
}

TEST_F(MaxhostTest, WithoutARendererTheActionEndsWithTheMessageBox) {
  // Nothing runs and nothing is registered, so there is neither a renderer to connect to nor one
  // to launch.
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--action", "Render"});
  EXPECT_EQ(run.status, 1) << run.err;
  // The whole error output is compared, so any further line in it would fail the test.
  EXPECT_EQ(run.err, "maxhost2023: the action \"Render\" showed an error box\n");
  EXPECT_TRUE(
      Contains(run.out, std::string("message box \"Error\": \"") + kNoConnection + "\" [OK] (style 0x10), answered OK"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "progress ended")) << run.out;
}

TEST_F(MaxhostTest, AnActionThatShowsAnErrorBoxEndsTheRunWithOneAndSaysSoLast) {
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--save-as",
                                              "/nonexistent/dir/x.nyv", "--action", "Export", "--list-nodes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.out, "message box \"Error\"")) << run.out;
  EXPECT_TRUE(Contains(run.out, "Box001")) << "the steps after it still run: " << run.out;
  // The leading line feed demands that the sentence stands on a line of its own, after earlier
  // error output.
  const std::string last = "\nmaxhost2023: the action \"Export\" showed an error box\n";
  // Has to stop the test: with a shorter text the unsigned subtraction below would wrap round, and
  // substr would throw.
  ASSERT_GE(run.err.size(), last.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last) << run.err;
}

TEST_F(MaxhostTest, TheHostMakesItsPluginConfigurationFolderAtItsStart) {
  const std::string fresh = dir_.file("fresh/3dsmax/plugcfg");
  // Calls RunProgram directly because Host would add --config-dir, and here the folder has to come
  // from the environment variable.
  const HostRun run =
      qeltest::RunProgram(QEL_MAXHOST_2023, {"--plugin", QEL_PLUGIN_2023, "--dialog", "ok", "--action", "Settings"},
                          dir_.path(), "TARSEL_MAX_PLUGCFG_DIR=" + ShellQuote(fresh));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(livetest::read_file(fresh + "/orbenzaexport7.ini"), "[General]"));
  // A folder that cannot be made is told, and the run goes on.
  livetest::write_file(dir_.file("plain"), "");
  const HostRun blocked =
      Host(QEL_MAXHOST_2023, {"--config-dir", dir_.file("plain/plugcfg"), "--plugin", QEL_PLUGIN_2023});
  EXPECT_EQ(blocked.status, 0) << blocked.err;
  EXPECT_TRUE(Contains(
      blocked.err, "maxhost2023: the plug-in configuration folder " + dir_.file("plain/plugcfg") + " cannot be made: "))
      << blocked.err;
}

TEST_F(MaxhostTest, SettingsKeepTheOneGeneralSectionOfAFileWithCarriageReturns) {
  // The lines end in a carriage return alone, with no line feed. A reader that knew only line
  // feeds would take the whole file for one line.
  livetest::write_file(config_ + "/orbenzaexport7.ini", "[General]\rcameras=0\rLayers=1\r");
  const HostRun run = Host(QEL_MAXHOST_2023, {"--plugin", QEL_PLUGIN_2023, "--dialog", "ok", "--action", "Settings"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.out, "Layers\" [x]")) << "read from the file: " << run.out;
  const std::string ini = livetest::read_file(config_ + "/orbenzaexport7.ini");
  // The first and the last occurrence are the same one, so there is no second section. The next
  // check makes sure that there is one at all.
  EXPECT_EQ(ini.find("[General]"), ini.rfind("[General]")) << ini;
  EXPECT_TRUE(Contains(ini, "[General]\rcameras=0\rLayers=1\r")) << ini;
}

TEST_F(MaxhostTest, ARegistryFileWithoutEndIsRefusedWithItsNameAndLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "the registry is the system's own on Windows, not a file that a variable names";
#endif
  // /dev/zero never ends, so the host can get through only by stopping at its limit, 64 * 1024 *
  // 1024 = 67108864 bytes. With the keys taken as absent there is no installation, hence the
  // message box.
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--action", "Render"},
                           "TARSEL_REGISTRY_HKCU=/dev/zero");
  EXPECT_TRUE(Contains(run.out, kNoConnection)) << run.out;
  EXPECT_TRUE(Contains(run.err,
                       "/dev/zero: the registry file is larger than the limit of 67108864 bytes; its keys "
                       "are taken as absent\n"))
      << run.err;
}

TEST_F(MaxhostTest, ALaunchedRendererDoesNotHoldTheHostsOutput) {
#ifdef _WIN32
  // Wine's ntdll exports this function and the one of Windows does not, so a null result means
  // real Windows.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
    GTEST_SKIP() << "Wine gives a started console program the standard output of the program that starts it, "
                    "inherited handles or not, so under Wine the renderer holds the pipe until it ends";
  }
#endif
  RegisterStandin();
  // No renderer runs: Render starts the registered one, which then keeps running.
  const PipedRun run =
      RunThroughAPipe(QEL_MAXHOST_2023,
                      {"--config-dir", config_, "--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--action", "Render"},
                      "ORBENZA_STANDIN_LIFETIME_MS", "60000");
  const std::vector<livetest::Announced> launched = livetest::announced_standins(state_);
  ASSERT_EQ(launched.size(), 1u) << run.output;
  // The output ended while the renderer still runs.
  EXPECT_TRUE(StillRuns(launched[0])) << run.output;
  // Comes before the remaining checks but after the one that needs the renderer alive. The scenes
  // are read from its folder, so they can still be counted.
  Kill(launched[0]);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(livetest::received_scenes(state_).size(), 1u) << run.output;
}

TEST_F(MaxhostTest, ALaunchedRendererWithoutAFolderOfItsOwnKeepsScenesInItsResourceFolder) {
  RegisterStandin();
  // std::nullopt removes the variable that the fixture set, for the rest of this test, so the
  // launched renderer has no folder named to it.
  const qeltest::ScopedEnvironment noFolder("ORBENZA_STANDIN_DIR", std::nullopt);
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", kExample, "--plugin", QEL_PLUGIN_2023, "--action", "Render"},
                           "ORBENZA_STANDIN_LIFETIME_MS=60000");
  const std::string resources = dir_.file("resources");
  const std::vector<livetest::Announced> launched = livetest::announced_standins(resources);
  // Done before the ASSERT lines, which would leave the test early. The fixture's destructor looks
  // only in state_ and would not find a renderer announced in the resource folder.
  for (const livetest::Announced& standin : launched) Kill(standin);
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_FALSE(Contains(run.out, "message box")) << run.out;
  ASSERT_EQ(launched.size(), 1u);
  const std::vector<livetest::ReceivedScene> scenes = livetest::received_scenes(resources);
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].result.rfind("accepted", 0), 0u) << scenes[0].result;
}

TEST_F(MaxhostTest, ARendererThatDiesMidStreamEndsTheActionWithTheMessageBox) {
  // A grid of 150 by 150 vertices makes a scene far longer than what the stand-in reads.
  std::string vertices;
  std::string faces;
  // Gives 150 * 150 = 22500 vertices and 149 * 149 = 22201 triangles.
  constexpr int kSide = 150;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x)
      vertices += (vertices.empty() ? "" : ",") + ("[" + std::to_string(x) + "," + std::to_string(y) + ",0]");
  }
  for (int y = 0; y + 1 < kSide; ++y) {
    for (int x = 0; x + 1 < kSide; ++x) {
      // The vertices are written row by row, so a vertex's index is its row times 150 plus its
      // column. For x = 2 and y = 1 that is 152, and the triangle is [152,153,302]: the vertex,
      // its right neighbour and the one in the next row.
      const int a = y * kSide + x;
      faces += (faces.empty() ? "" : ",") +
               ("[" + std::to_string(a) + "," + std::to_string(a + 1) + "," + std::to_string(a + kSide) + "]");
    }
  }
  const std::string scene = dir_.file("large.json");
  livetest::write_file(scene, R"({"version": 1, "nodes": [{"name": "Grid", "object": {"type": "mesh", "vertices": [)" +
                                  vertices + "], \"faces\": [" + faces + "]}}]}");
  RegisterStandin();
  livetest::Standin standin(state_, {"--ports", Range(), "--exit-after", "20000"});
  ASSERT_TRUE(standin.running());
  const HostRun run = Host(QEL_MAXHOST_2023, {"--scene", scene, "--plugin", QEL_PLUGIN_2023, "--action", "Render"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "the action \"Render\" showed an error box")) << run.err;
  EXPECT_TRUE(Contains(run.out, "message box \"Error\"")) << run.out;
  // The progress display is closed on this path too, although the transfer broke off.
  EXPECT_TRUE(Contains(run.out, "progress ended")) << run.out;
}

}  // namespace
