// Own header
#include <AssetManagement/AssetUser.h>

namespace MaxSDK {
namespace AssetManagement {

// Holds an asset's file name and type, and resolves the name to an absolute path anew at each
// request. The string forms of GetFullFilePath go through the Path form, which holds the one check
// for an empty name.
AssetUser::AssetUser() = default;

AssetUser::AssetUser(const MSTR& fileName, AssetType type) : fileName_(fileName), type_(type) {}

AssetUser::AssetUser(const AssetUser& other) = default;

AssetUser& AssetUser::operator=(const AssetUser& other) = default;

AssetUser::~AssetUser() = default;

AssetType AssetUser::GetType() const { return type_; }

const MSTR& AssetUser::GetFileName() const { return fileName_; }

MSTR AssetUser::GetFullFilePath() const {
  MSTR path;
  // The result is dropped on purpose: an asset without a name yields the empty string.
  GetFullFilePath(path);
  return path;
}

bool AssetUser::GetFullFilePath(MaxSDK::Util::Path& path) const {
  if (fileName_.isNull()) {
    return false;
  }
  path = MaxSDK::Util::Path(fileName_).GetResolvedAbsolutePath();
  return true;
}

bool AssetUser::GetFullFilePath(MSTR& path) const {
  MaxSDK::Util::Path resolved;
  // On failure the caller's path is left unchanged.
  if (!GetFullFilePath(resolved)) {
    return false;
  }
  path = resolved.GetString();
  return true;
}

}  // namespace AssetManagement
}  // namespace MaxSDK
