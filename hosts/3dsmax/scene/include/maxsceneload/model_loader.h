// Loading of a model file into the host runtime's scene, and the choice between a JSON scene
// file and a model file by the file's extension.
#pragma once

#include <string>
#include <vector>

namespace maxscene {

// Reads the model file (see ReadModelFile) and builds it into the host scene (see BuildScene),
// which is reset first. False, with `error` naming the file and what failed, when it is
// refused; the host scene is then untouched.
bool LoadModelFile(const std::string& path, std::string& error);
// The same; `notes` gets one line per thing of the file that the scene was built without
// ("FILE: what"), for the host to show.
bool LoadModelFile(const std::string& path, std::string& error, std::vector<std::string>& notes);

// A file whose extension is ".json" (in any case) as a JSON scene file, any other as a model file.
bool LoadSceneOrModelFile(const std::string& path, std::string& error);
bool LoadSceneOrModelFile(const std::string& path, std::string& error, std::vector<std::string>& notes);

}  // namespace maxscene
