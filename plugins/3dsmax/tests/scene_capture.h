// A scene wrapper over a text scene file of the test's own, read back with the scene-text reader.
#pragma once

// Project
#include "plugin_fixture.h"
#include "qelscene_api_file.h"
#include "qelsceneapi_oo.h"
#include "scenetext_reader.h"
#include "scratch_folder.h"

// Standard library
#include <memory>
#include <string>

class SceneCapture {
 public:
  SceneCapture()
      : path_(folder_.file("scene.nyv")),
        api_(std::make_unique<qelScene_api_file>(path_, true)),
        wrapper_(std::make_unique<qel::qelSceneapi_oo>()) {
    wrapper_->set_api(api_.get());
  }

  qel::qelSceneapi_oo& oo() { return *wrapper_; }
  // Hands the wrapper to an exporter; Read may follow once the exporter is done writing.
  std::unique_ptr<qel::qelSceneapi_oo> TakeWrapper() { return std::move(wrapper_); }

  // Closes the file and reads what was written; nothing more may be written afterwards.
  scenetext::Document Read() {
    if (wrapper_ != nullptr) {
      wrapper_->set_api(nullptr);
    }
    api_.reset();
    return scenetext::parse(ReadFile(path_));
  }

 private:
  qeltest::ScratchFolder folder_;
  std::string path_;
  std::unique_ptr<qelScene_api_file> api_;
  std::unique_ptr<qel::qelSceneapi_oo> wrapper_;
};
