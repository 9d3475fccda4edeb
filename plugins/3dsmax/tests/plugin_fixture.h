// What the plug-in's tests share: a host reset to a known state before every test, the module
// handle given to the plug-in as the host would, a configuration folder of the test's own, and
// small readers of what the plug-in wrote or showed.
#pragma once

// Project
#include "options.h"
#include "registry_seed.h"
#include "scenetext_reader.h"
#include "scratch_folder.h"

// Host SDK
#include <max.h>

// Third party
#include <gtest/gtest.h>

// Host control (scenes built in code)
#include <hostrt/scene_control.h>

// Standard library
#include <memory>
#include <string>
#include <vector>

class PluginFixture : public ::testing::Test {
 protected:
  // Resets the host and the scripted user, gives the plug-in its module handle and points the
  // host's plug-in configuration folder at a fresh folder.
  void SetUp() override;
  void TearDown() override;

  Interface* Core() const;
  // A settings record over the test's configuration folder, with the hair scripts off.
  std::shared_ptr<Qel::Options> MakeOptions() const;
  // The configuration folder (ends without a separator).
  std::string ConfigFolder() const;

  qeltest::ScratchFolder folder;
};

// What the host showed and recorded, in the form the tests compare.
namespace hosttest {

// Percentages of every progress update since the reset.
std::vector<int> ProgressPercents();
int ProgressStarts();

// Message boxes shown since the reset.
struct ShownBox {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT style;
};
std::vector<ShownBox> MessageBoxes();

}  // namespace hosttest

// Wide and UTF-8 forms of a text.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The path with each slash replaced by the platform's separator, the form in which the host gives
// back a path it resolved (the same path here, backslashes on Windows).
std::string PlatformPath(std::string path);
using qeltest::RegistryText;
// The scene file at path, read by the scene-text reader.
scenetext::Document ReadScene(const std::string& path);
