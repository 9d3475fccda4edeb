// Model file materials and their bitmap textures as host Standard materials.
#include "model_materials.h"

// Third party
#include <assimp/material.h>
#include <assimp/scene.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace maxscene {

namespace {

bool Finite(const aiColor4D& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b); }

// `out` is written only when the key exists and its red, green and blue are finite, so a caller
// can pass a field that already holds its default. Alpha is dropped unchecked.
bool ReadColor(const aiMaterial& material, const char* key, unsigned type, unsigned index, Vector3& out) {
  aiColor4D colour;
  if (material.Get(key, type, index, colour) != AI_SUCCESS || !Finite(colour)) return false;
  out = {colour.r, colour.g, colour.b};
  return true;
}

bool ReadFloat(const aiMaterial& material, const char* key, unsigned type, unsigned index, float& out) {
  float value = 0.0f;
  if (material.Get(key, type, index, value) != AI_SUCCESS || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// The texture's UV transform as a host matrix: scale, then rotation about the origin, then the
// translation.
Matrix UvMatrix(const aiUVTransform& uv) {
  const float c = std::cos(uv.mRotation);
  const float s = std::sin(uv.mRotation);
  // Three axis rows and then the translation row, for row vectors. With scale (2, 1) and a quarter
  // turn, c is 0 and s is 1, so the first row is (0, 2, 0) and the point (1, 0) goes to (0, 2)
  // before the translation is added.
  return {uv.mScaling.x * c, uv.mScaling.x * s, 0.0f, -uv.mScaling.y * s, uv.mScaling.y * c, 0.0f, 0.0f, 0.0f, 1.0f,
          uv.mTranslation.x, uv.mTranslation.y, 0.0f};
}

bool IsFile(const std::string& path) {
  // With an error code the query returns false for a path that cannot be examined, where the other
  // overload would throw.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' || folder.back() == '\\' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string ResolveTextureFile(const std::string& file, const std::string& modelFolder,
                               const std::vector<std::string>& bitmapFolders, bool& found) {
  std::string path = file;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.rfind("file://", 0) == 0) path = path.substr(7);
  // A drive letter ("D:/...") makes a Windows path absolute; it is kept as given.
  const bool drive = path.size() > 1 && path[1] == ':';
  const bool absolute = !path.empty() && (path[0] == '/' || drive);
  // `given` is the full path to try first; `path` stays as written apart from its separators and
  // scheme, for the search by name below.
  std::string given = path;
  if (!absolute) {
    while (given.rfind("./", 0) == 0) given = given.substr(2);
    given = Joined(modelFolder, given);
  }
  found = true;
  if (IsFile(given)) return given;
  const std::size_t slash = path.find_last_of('/');
  // The search by name ignores the written folders: "tex/wood.png" is looked for as "wood.png",
  // first beside the model and then in each bitmap folder, and the first hit wins.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!name.empty()) {
    if (IsFile(Joined(modelFolder, name))) return Joined(modelFolder, name);
    for (const std::string& folder : bitmapFolders) {
      if (IsFile(Joined(folder, name))) return Joined(folder, name);
    }
  }
  found = false;
  // A drive path goes back with its original backslashes, while any other path goes back in the
  // normalised form that was tried.
  return drive ? file : given;
}

std::string UniqueName(const std::string& base, std::set<std::string>& taken) {
  std::string name = base;
  // Numbering starts at 2 and runs to the first free name: with "Wood" and "Wood (2)" taken, the
  // next is "Wood (3)". The comparison is case-sensitive.
  for (int n = 2; taken.count(name) != 0; ++n) name = base + " (" + std::to_string(n) + ")";
  taken.insert(name);
  return name;
}

ModelMaterials::ModelMaterials(const aiScene& scene, std::string folder, std::vector<std::string> bitmapFolders,
                               SceneDescription& description)
    : scene_(scene), folder_(std::move(folder)), bitmapFolders_(std::move(bitmapFolders)), description_(description) {}

// The reference points into `made_`, whose map entries do not move when others are added, so it
// stays valid through later calls. A second call with the same index returns here without adding
// anything.
const std::string& ModelMaterials::Material(unsigned index) {
  const auto found = made_.find(index);
  if (found != made_.end()) return found->second;

  MaterialDesc desc;
  desc.kind = MaterialKind::standard;
  // An index out of range or a null entry still yields a material with default values, named by
  // position: index 4 becomes "Material #5".
  const aiMaterial* material = index < scene_.mNumMaterials ? scene_.mMaterials[index] : nullptr;
  aiString name;
  std::string base;
  if (material != nullptr && material->Get(AI_MATKEY_NAME, name) == AI_SUCCESS) base = name.C_Str();
  if (base.empty()) base = "Material #" + std::to_string(index + 1);
  desc.name = UniqueName(base, materialNames_);
  if (material != nullptr) {
    ReadColor(*material, AI_MATKEY_COLOR_DIFFUSE, desc.diffuse);
    // The host's default specular level is 0: without a specular colour in the file the material
    // has no highlight; with one, the level is the file's strength (1 unless it gives another).
    desc.shininessStrength = 0.0f;
    if (ReadColor(*material, AI_MATKEY_COLOR_SPECULAR, desc.specular)) {
      desc.shininessStrength = 1.0f;
      ReadFloat(*material, AI_MATKEY_SHININESS_STRENGTH, desc.shininessStrength);
    }
    // The file's Phong exponent as the host's glossiness (0 to 1), exponent = 2 ^ (10 glossiness).
    float exponent = 0.0f;
    if (ReadFloat(*material, AI_MATKEY_SHININESS, exponent)) {
      // An exponent of 32 gives log2 = 5 and glossiness 0.5; 1024 and above give 1. At 1 or below
      // the logarithm would be zero, negative or undefined, so the result is 0. Without the key
      // the description's default stays.
      desc.shininess = exponent > 1.0f ? std::min(1.0f, std::log2(exponent) / 10.0f) : 0.0f;
    }
    // Base colour stands in only when there is no diffuse texture. If neither exists, AddTexture
    // finds a count of zero and adds nothing.
    const int diffuseType =
        material->GetTextureCount(aiTextureType_DIFFUSE) > 0 ? aiTextureType_DIFFUSE : aiTextureType_BASE_COLOR;
    AddTexture(*material, diffuseType, "Diffuse Color", "diffuse", desc);
    AddTexture(*material, aiTextureType_SPECULAR, "Specular Color", "specular", desc);
    // Normal and height textures share the one Bump slot, so at most one is taken and the normal
    // map wins.
    const int bumpType =
        material->GetTextureCount(aiTextureType_NORMALS) > 0 ? aiTextureType_NORMALS : aiTextureType_HEIGHT;
    AddTexture(*material, bumpType, "Bump", "bump", desc);
    AddTexture(*material, aiTextureType_OPACITY, "Opacity", "opacity", desc);
  }
  description_.materials.push_back(std::move(desc));
  // `desc` has been moved from, so the name is read back from the stored material.
  return made_.emplace(index, description_.materials.back().name).first->second;
}

// Only the first texture of a type is used; further layers in its stack are ignored.
void ModelMaterials::AddTexture(const aiMaterial& material, int type, const std::string& slot, const std::string& word,
                                MaterialDesc& desc) {
  const auto textureType = static_cast<aiTextureType>(type);
  if (material.GetTextureCount(textureType) == 0) return;
  aiString path;
  unsigned uvIndex = 0;
  if (material.GetTexture(textureType, 0, &path, nullptr, &uvIndex) != AI_SUCCESS) return;
  const std::string file = path.C_Str();
  // Embedded images ("*0" ...) have no file to refer to.
  if (file.empty() || file[0] == '*') return;

  TextureDesc texture;
  texture.name = UniqueName(desc.name + " " + word, textureNames_);
  texture.kind = TextureKind::bitmap;
  // The file's UV sets count from 0 and map channels from 1, so set 0 becomes channel 1. The cap
  // comes before the addition and holds the channel to 99 however large the index is.
  texture.mapChannel = static_cast<int>(std::min(uvIndex, 98u)) + 1;
  bool found = false;
  texture.file = ResolveTextureFile(file, folder_, bitmapFolders_, found);
  if (!found) {
    description_.notes.push_back("the " + word + " texture \"" + file + "\" of material \"" + desc.name +
                                 "\" is missing; it is kept as given");
  }
  aiUVTransform uv;
  if (material.Get(AI_MATKEY_UVTRANSFORM(textureType, 0), uv) == AI_SUCCESS) texture.uvTransform = UvMatrix(uv);
  // The slot refers to the texture by name, so it has to be filled before the next line moves the
  // texture away.
  desc.maps.push_back(TextureSlotDesc{slot, texture.name, true});
  description_.textures.push_back(std::move(texture));
}

// Shares the name set with the single materials, so the two kinds cannot collide. Nothing is
// cached here: each call adds another material, even for the same list.
std::string ModelMaterials::MultiMaterial(const std::string& nodeName, const std::vector<std::string>& subs) {
  MaterialDesc desc;
  desc.kind = MaterialKind::multi;
  desc.name = UniqueName(nodeName + " materials", materialNames_);
  desc.subMaterials = subs;
  description_.materials.push_back(std::move(desc));
  return description_.materials.back().name;
}

}  // namespace maxscene
