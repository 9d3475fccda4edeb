// The host's folders: GetDir's folders and the asset search folders per kind.
#pragma once

#include "AssetManagement/AssetType.h"

#include <map>
#include <string>
#include <vector>

namespace hostrt {

class HostFolders {
 public:
  HostFolders();
  // The folder of which (an APP_..._DIR), empty for an unknown index.
  const wchar_t* Dir(int which) const;
  void SetDir(int which, std::wstring path);
  int AssetDirCount(MaxSDK::AssetManagement::AssetType kind) const;
  const wchar_t* AssetDir(int i, MaxSDK::AssetManagement::AssetType kind) const;
  void SetAssetDirs(MaxSDK::AssetManagement::AssetType kind, std::vector<std::wstring> folders);
  void Reset();

  // The plug-in configuration folder when nothing sets it: TARSEL_MAX_PLUGCFG_DIR, else
  // tarsel/3dsmax/plugcfg under XDG_CONFIG_HOME (else ~/.config).
  static std::wstring DefaultPluginConfigDir();

 private:
  std::map<int, std::wstring> dirs_;
  std::map<int, std::vector<std::wstring>> assetDirs_;
};

}  // namespace hostrt
