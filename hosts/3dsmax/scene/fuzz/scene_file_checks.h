// What every input of the scene file reader must give, whatever its bytes: a description, or no
// description and a message that names the file; shared by the fuzz target and the randomized test.
#pragma once

#include "maxsceneload/scene_file_parser.h"

#include <string>

namespace maxscene {

constexpr const char kCheckedFileName[] = "input.json";

// "" when reading `bytes` behaves; otherwise what went wrong.
inline std::string check_scene_text(const std::string& bytes, bool& loaded) {
  SceneDescription scene;
  std::string error;
  loaded = ParseSceneText(bytes, kCheckedFileName, scene, error);
  if (loaded) {
    if (!error.empty()) return "a loaded file also has a message: " + error;
    if (scene.layers.empty() || scene.layers.front().name != "0") return "the default layer is missing";
    return std::string();
  }
  const std::string prefix = std::string(kCheckedFileName) + ": ";
  if (error.compare(0, prefix.size(), prefix) != 0 || error.size() <= prefix.size()) {
    return "a refusal without the file's name and a reason: " + error;
  }
  return std::string();
}

}  // namespace maxscene
