// The materials of a model file as host Standard materials: diffuse and specular colours,
// glossiness and specular level, and bitmap textures (diffuse, specular, bump or normal map,
// opacity) whose files are resolved relative to the model file. Only materials that a node uses
// enter the description, each once, under a name unique in it.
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
  // folder: the model file's folder, against which relative texture paths are resolved.
  ModelMaterials(const aiScene& scene, std::string folder, SceneDescription& description);

  // The description's name of material `index` of the file, added with its textures on first use.
  const std::string& Material(unsigned index);
  // A Multi/Sub-Object material over the named materials (material id i is subs[i]).
  std::string MultiMaterial(const std::string& nodeName, const std::vector<std::string>& subs);

 private:
  void AddTexture(const aiMaterial& material, int type, const std::string& slot, const std::string& word,
                  MaterialDesc& desc);
  std::string ResolvePath(const std::string& file) const;

  const aiScene& scene_;
  std::string folder_;
  SceneDescription& description_;
  std::map<unsigned, std::string> made_;
  std::set<std::string> materialNames_;
  std::set<std::string> textureNames_;
};

// `base`, or base followed by " (2)", " (3)" ... when taken; the result is added to `taken`.
std::string UniqueName(const std::string& base, std::set<std::string>& taken);

}  // namespace maxscene
