// Own header
#include "plugin_fixture.h"

// Project
#include "nyvexport_main.h"
#include "pathseparator.h"

// Host SDK
#include <GetCOREInterface.h>
#include <maxapi.h>
#include <windows.h>

// Host control (scenes built in code)
#include <hostrt/folders.h>
#include <hostrt/progress.h>
#include <hostrt/reset.h>
#include <qelplatformui_user.h>

// Standard library
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// The module handle has to be set before a test loads any text, since GetString gives null without
// one. The test framework builds a new fixture for each test, so the scratch folder, and with it
// the INI file, starts empty each time.
void PluginFixture::SetUp() {
  hostrt::ResetHost();
  hostrt::ResetScene();
  qelui::Reset();
  // The tests are the module: the plug-in's resources are compiled into the test program.
  DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_ATTACH, nullptr);
  hostrt::SetPluginConfigDir(Wide(ConfigFolder()));
}

// The module handle stays set. A test that needs it to be null must therefore run before the first
// test that uses this fixture.
void PluginFixture::TearDown() {
  hostrt::ResetHost();
  qelui::Reset();
}

Interface* PluginFixture::Core() const { return GetCOREInterface(); }

std::shared_ptr<Qel::Options> PluginFixture::MakeOptions() const {
  auto options = std::make_shared<Qel::Options>(Core());
  // Switched off after construction, because without an INI file the constructor turns it on.
  options->hairAndFur = false;
  return options;
}

// Called again for each path that is built, so make_dir has to accept a folder that already
// exists.
std::string PluginFixture::ConfigFolder() const { return folder.make_dir("plugcfg"); }

namespace hosttest {

std::vector<int> ProgressPercents() {
  std::vector<int> percents;
  for (const hostrt::ProgressEvent& event : hostrt::ProgressEvents()) {
    // Repeated percentages are kept, in the order in which the host recorded them.
    if (event.kind == hostrt::ProgressEvent::Update) percents.push_back(event.percent);
  }
  return percents;
}

int ProgressStarts() {
  int starts = 0;
  for (const hostrt::ProgressEvent& event : hostrt::ProgressEvents()) {
    if (event.kind == hostrt::ProgressEvent::Start) ++starts;
  }
  return starts;
}

std::vector<ShownBox> MessageBoxes() {
  std::vector<ShownBox> boxes;
  for (const qelui::Event& event : qelui::Events()) {
    if (event.kind == qelui::EventKind::MessageBox) {
      boxes.push_back({event.owner, event.text, event.caption, event.style});
    }
  }
  return boxes;
}

}  // namespace hosttest

std::wstring Wide(const std::string& utf8) {
  // With length -1 the count includes the closing null: "ab" gives 3, the second call fills all 3,
  // and the resize cuts the text back to 2. Text after an embedded null is dropped. Zero means
  // failure and gives an empty string.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], size);
  wide.resize(static_cast<std::size_t>(size - 1));
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  // Counts bytes, not characters: a single é gives 3 with the null and is cut to 2.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &narrow[0], size, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(size - 1));
  return narrow;
}

// The helpers take UTF-8 paths, which Windows would read in the process code page: each is opened
// through its wide form there.
std::string ReadFile(const std::string& path) {
  // Binary mode keeps carriage returns, which the settings tests look for.
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are on file before
  // the caller goes on. An existing file is overwritten.
  std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // The error code overload answers false for a missing path instead of throwing. A folder also
  // gives false.
  return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

std::string PlatformPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', static_cast<char>(kPathSeparator));
  return path;
}

scenetext::Document ReadScene(const std::string& path) {
  // ReadFile gives "" for a missing file, so without this check the parser would be handed an
  // empty text and the path would not appear in the failure.
  if (!FileExists(path)) throw scenetext::LookupError("no scene file " + path);
  return scenetext::parse(ReadFile(path));
}
