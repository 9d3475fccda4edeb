// What the node tests share: a scene written through the file sink and read back with the
// scene-text reader, and a scene written into the recording interface.
#pragma once

#include "lightfilefactory.h"
#include "passthroughfactory.h"
#include "qelsceneapi_oo.h"
#include "recording_api.h"
#include "scenetext_reader.h"
#include "scratch_folder.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace nodetest {

inline std::string read_bytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Writes a scene through the file sink and the wrapper; returns the file's bytes.
inline std::string write_scene(const std::function<void(qel::qelSceneapi_oo&)>& body) {
  qeltest::ScratchFolder dir;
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
