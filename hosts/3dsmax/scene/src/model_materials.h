// The materials of a model file as host Standard materials: diffuse and specular colours,
// glossiness and specular level, and bitmap textures (diffuse, specular, bump or normal map,
// opacity) whose files are found as the host's import finds them (see ResolveTextureFile). Only
// materials that a node uses enter the description, each once, under a name unique in it.
#pragma once

// Project
#include "maxsceneload/scene_description.h"

// Standard library
#include <map>
#include <set>
#include <string>
#include <vector>

struct aiScene;
struct aiMaterial;

namespace maxscene {

class ModelMaterials {
 public:
  // folder: the model file's folder, against which relative texture paths are resolved;
  // bitmapFolders: the host's bitmap asset folders, searched for texture files by name.
  ModelMaterials(const aiScene& scene, std::string folder, std::vector<std::string> bitmapFolders,
                 SceneDescription& description);

  // The description's name of material `index` of the file, added with its textures on first use.
  const std::string& Material(unsigned index);
  // A Multi/Sub-Object material over the named materials (material id i is subs[i]).
  std::string MultiMaterial(const std::string& nodeName, const std::vector<std::string>& subs);

 private:
  void AddTexture(const aiMaterial& material, int type, const std::string& slot, const std::string& word,
                  MaterialDesc& desc);

  const aiScene& scene_;
  std::string folder_;
  std::vector<std::string> bitmapFolders_;
  SceneDescription& description_;
  std::map<unsigned, std::string> made_;
  std::set<std::string> materialNames_;
  std::set<std::string> textureNames_;
};

// The file of a texture path written in a model file: the path as given when that file exists
// (backslashes read as separators, a relative path taken from the model file's folder), else the
// file of that name in the model file's folder or, in order, in the bitmap asset folders. When
// none exists the path is kept as given (a relative one from the model file's folder) and
// `found` is false.
std::string ResolveTextureFile(const std::string& file, const std::string& modelFolder,
                               const std::vector<std::string>& bitmapFolders, bool& found);

// `base`, or base followed by " (2)", " (3)" ... when taken; the result is added to `taken`.
std::string UniqueName(const std::string& base, std::set<std::string>& taken);

}  // namespace maxscene
