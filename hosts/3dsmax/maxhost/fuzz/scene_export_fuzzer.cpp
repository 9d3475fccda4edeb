// libFuzzer target of the whole road of a scene file: the host program's session reads the input
// as a JSON scene file, builds the host scene from it, loads the plug-in library and runs its
// "Export" action into a scratch folder, answering the save dialog as a user would. Whatever the
// input, the run ends in one of three ways: the scene file is refused with its name, the export
// shows its error box, or a scene file is written that the scene-text reader reads.
#include "command_line.h"
#include "host_session.h"
#include "terminal_view.h"

#include "hostrt/reset.h"
#include "scenetext_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

struct Scratch {
  std::string folder;
  std::string scene;
  std::string output;
  std::string config;
  std::FILE* transcript = nullptr;
};

const Scratch& TheScratch() {
  static const Scratch scratch = [] {
    Scratch s;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/scene_export_fuzz_XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
      std::perror("scene export fuzzer: mkdtemp");
      std::abort();
    }
    s.folder = pattern;
    s.scene = s.folder + "/input.json";
    s.output = s.folder + "/scene.nyv";
    s.config = s.folder + "/plugcfg";
    // No installed renderer is looked up: the registry of the run is empty.
    setenv("TARSEL_REGISTRY_HKCU", (s.folder + "/hkcu.reg").c_str(), 1);
    setenv("TARSEL_REGISTRY_HKLM", (s.folder + "/hklm.reg").c_str(), 1);
    // What the host shows is not looked at; the session's result and the output file are.
    s.transcript = std::fopen("/dev/null", "w");
    if (s.transcript == nullptr) std::abort();
    return s;
  }();
  return scratch;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scene export: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& scratch = TheScratch();
  {
    std::ofstream out(scratch.scene, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::remove(scratch.output.c_str());

  maxhost::CommandLine line;
  line.plugin = QEL_FUZZ_PLUGIN;
  line.scene = scratch.scene;
  line.configDir = scratch.config;
  line.steps.push_back(maxhost::SaveAnswerStep{scratch.output});
  line.steps.push_back(maxhost::ActionStep{std::nullopt, "Export"});

  std::string error;
  bool ran = false;
  {
    maxhost::TerminalView view(scratch.transcript);
    maxhost::HostSession session(view);
    ran = session.Run(line, error);
  }
  hostrt::ResetHost();

  if (!ran) {
    const bool refused = error.rfind(scratch.scene + ": ", 0) == 0;
    const bool errorBox = error == "the action \"Export\" showed an error box";
    if (!refused && !errorBox) Fail("an unexpected end of the run: " + error);
    if (refused && error.size() <= scratch.scene.size() + 2) Fail("a refusal without a reason");
    return 0;
  }
  std::ifstream in(scratch.output, std::ios::binary);
  if (!in) Fail("the export ran and wrote no scene file");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string parseError;
  if (!scenetext::try_parse(bytes, parseError)) Fail("the written scene does not read back: " + parseError);
  return 0;
}
