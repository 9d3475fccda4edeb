// The host's folders: GetDir's folders (the plug-in configuration folder among them) and the
// asset search folders.
#pragma once

#include "AssetManagement/AssetType.h"

#include <string>
#include <vector>

namespace hostrt {

// GetDir(APP_PLUGCFG_DIR).
void SetPluginConfigDir(const std::wstring& path);
// Makes the plug-in configuration folder with the folders above it, as the host has it from its
// start; true when it exists afterwards, else false with error naming the folder and the cause.
bool MakePluginConfigDir(std::string& error);
void SetHostDir(int which, const std::wstring& path);
void SetAssetDirs(MaxSDK::AssetManagement::AssetType kind, const std::vector<std::wstring>& folders);

}  // namespace hostrt
