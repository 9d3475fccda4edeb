// A model file through the staged description into the host scene.
#include "maxsceneload/model_loader.h"

// Project
#include "maxsceneload/model_file_reader.h"
#include "maxsceneload/scene_loader.h"

// Standard library
#include <algorithm>
#include <cctype>

namespace maxscene {

// Loads a file into the host in two steps, reading it into a SceneDescription and then building
// that, so a model that cannot be read never reaches BuildScene.
bool LoadModelFile(const std::string& path, std::string& error) {
  SceneDescription scene;
  if (!ReadModelFile(path, scene, error)) return false;
  if (!BuildScene(scene, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// The extension picks the reader regardless of case: "a/Scene.JSON" goes to LoadSceneFile, a path
// without an extension to the importer.
bool LoadSceneOrModelFile(const std::string& path, std::string& error) {
  const std::size_t dot = path.find_last_of("./");
  std::string extension = dot != std::string::npos && path[dot] == '.' ? path.substr(dot + 1) : std::string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "json" ? LoadSceneFile(path, error) : LoadModelFile(path, error);
}

}  // namespace maxscene
