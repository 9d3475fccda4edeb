// What the node tests share: a temporary folder, a scene written through the file sink and read
// back with the scene-text reader, and a scene written into the recording interface.
#pragma once

#include "lightfilefactory.h"
#include "passthroughfactory.h"
#include "qelsceneapi_oo.h"
#include "recording_api.h"
#include "scenetext_reader.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace nodetest {

// A fresh folder below the test temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = ::testing::TempDir() + "qelnodes_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string read_bytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Writes a scene through the file sink and the wrapper; returns the file's bytes.
inline std::string write_scene(const std::function<void(qel::qelSceneapi_oo&)>& body) {
  TempDir dir;
  const std::string path = dir.file("scene.nyv");
  {
    qel::LightFileFactory sink(path);
    qel::qelSceneapi_oo scene(&sink);
    body(scene);
  }
  return read_bytes(path);
}

inline scenetext::Document read_scene(const std::function<void(qel::qelSceneapi_oo&)>& body) {
  return scenetext::parse(write_scene(body));
}

// The wrapper over the recording interface; the banner and version calls are dropped, so that
// `api.lines()` holds only what the test's nodes wrote.
struct RecordedScene {
  RecordedScene() { api.clear(); }
  qeltest::RecordingApi api;
  qel::PassThroughFactory sink{&api};
  qel::qelSceneapi_oo scene{&sink};
};

}  // namespace nodetest
