// Loading of a model file into the host runtime's scene, and the choice between a JSON scene
// file and a model file by the file's extension.
#pragma once

#include <string>

namespace maxscene {

// Reads the model file (see ReadModelFile) and builds it into the host scene (see BuildScene),
// which is reset first. False, with `error` naming the file and what failed, when it is
// refused; the host scene is then untouched.
bool LoadModelFile(const std::string& path, std::string& error);

// A file whose extension is ".json" (in any case) as a JSON scene file, any other as a model file.
bool LoadSceneOrModelFile(const std::string& path, std::string& error);

}  // namespace maxscene
