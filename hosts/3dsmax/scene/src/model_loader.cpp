// A model file through the staged description into the host scene.
#include "maxsceneload/model_loader.h"

// Project
#include "maxsceneload/model_file_reader.h"
#include "maxsceneload/scene_loader.h"

// Host SDK
#include "GetCOREInterface.h"
#include "maxapi.h"

// Standard library
#include <algorithm>
#include <cctype>
#include <vector>

namespace maxscene {

namespace {

// The host's bitmap asset folders, where the import looks for texture files by name.
std::vector<std::string> BitmapFolders() {
  std::vector<std::string> folders;
  Interface* host = GetCOREInterface();
  // Without the host interface the list is empty, so textures are then looked for only at their
  // written path and in the model's own folder.
  if (host == nullptr) return folders;
  for (int i = 0; i < host->GetAssetDirCount(MaxSDK::AssetManagement::kBitmapAsset); ++i) {
    const MCHAR* folder = host->GetAssetDir(i, MaxSDK::AssetManagement::kBitmapAsset);
    // An empty entry must stay out: joined with a file name it would give the bare name, which
    // resolves against the working directory.
    if (folder != nullptr && *folder != 0) folders.push_back(NarrowText(folder));
  }
  return folders;
}

}  // namespace

bool LoadModelFile(const std::string& path, std::string& error) {
  std::vector<std::string> notes;
  return LoadModelFile(path, error, notes);
}

bool LoadModelFile(const std::string& path, std::string& error, std::vector<std::string>& notes) {
  SceneDescription scene;
  if (!ReadModelFile(path, scene, error, BitmapFolders())) return false;
  // Notes are appended to what the caller already holds, and before the build, so they are there
  // even when BuildScene fails.
  for (const std::string& note : scene.notes) notes.push_back(path + ": " + note);
  if (!BuildScene(scene, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool LoadSceneOrModelFile(const std::string& path, std::string& error) {
  std::vector<std::string> notes;
  return LoadSceneOrModelFile(path, error, notes);
}

bool LoadSceneOrModelFile(const std::string& path, std::string& error, std::vector<std::string>& notes) {
  // Searching for a dot or a slash keeps a dotted folder from counting: "v1.2/model" stops at the
  // slash and has no extension, while "v1.2/set.JSON" gives "json".
  const std::size_t dot = path.find_last_of("./");
  std::string extension = dot != std::string::npos && path[dot] == '.' ? path.substr(dot + 1) : std::string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The JSON route does not take `notes`, so the list comes back unchanged from it.
  return extension == "json" ? LoadSceneFile(path, error) : LoadModelFile(path, error, notes);
}

}  // namespace maxscene
