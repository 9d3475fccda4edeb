// The model file reader of a build without the model importer (the Windows build): every model
// file is refused with the reason, so the host program says that it reads JSON scene files only.
#include "maxsceneload/model_file_reader.h"

namespace maxscene {

bool ReadModelFile(const std::string& path, SceneDescription&, std::string& error, const std::vector<std::string>&) {
  error = path + ": model files are not read by this build of the host program; it reads JSON scene files (.json)";
  return false;
}

}  // namespace maxscene
