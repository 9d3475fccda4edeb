// AssetUser: a reference to an external file of one asset type, as the host's asset manager hands
// it out; the full path resolves a relative name through the host's folders for that type.
//
// The host's IObject and function-publishing bases are left out: nothing here publishes the asset.
#pragma once

#include "../Util/Path.h"
#include "../strclass.h"
#include "AssetType.h"

namespace MaxSDK {
namespace AssetManagement {

class AssetUser : public MaxHeapOperators {
 public:
  CoreExport AssetUser();
  CoreExport AssetUser(const MSTR& fileName, AssetType type);
  CoreExport AssetUser(const AssetUser& other);
  CoreExport AssetUser& operator=(const AssetUser& other);
  CoreExport ~AssetUser();

  CoreExport AssetType GetType() const;
  CoreExport const MSTR& GetFileName() const;
  // The resolved absolute path; empty for an asset without file name.
  CoreExport MSTR GetFullFilePath() const;
  // False, leaving the argument unchanged, when the asset has no file name.
  CoreExport bool GetFullFilePath(MaxSDK::Util::Path& path) const;
  CoreExport bool GetFullFilePath(MSTR& path) const;

 private:
  MSTR fileName_;
  AssetType type_ = kOtherAsset;
};

}  // namespace AssetManagement
}  // namespace MaxSDK
