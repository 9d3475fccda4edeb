// The host's folders.
#include "host_folders.h"

#include "core_interface.h"
#include "hostrt/folders.h"
#include "hostrt/text_conversion.h"
#include "maxapi.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace hostrt {

// Keeps a table of host folders by index and lists of asset folders by kind, and works out the
// default plug-in configuration folder from the environment. Construction and Reset lead to the
// same state: both tables empty except for that default. The free functions at the end act on the
// one HostFolders owned by CoreInterface, and MakePluginConfigDir creates on disk whatever folder
// is set there at the time.
HostFolders::HostFolders() { Reset(); }

#ifdef _WIN32

// The user's local application data, as Windows programs keep their settings; the variables are
// read in their wide form, which holds any character.
std::wstring HostFolders::DefaultPluginConfigDir() {
  const wchar_t* set = _wgetenv(L"TARSEL_MAX_PLUGCFG_DIR");
  // This variable names the whole folder, so nothing is appended to it; an empty value counts as
  // unset.
  if (set != nullptr && *set != L'\0') return set;
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  const std::wstring base = local != nullptr && *local != L'\0' ? local : L".config";
  return base + L"\\tarsel\\3dsmax\\plugcfg";
}

#else

std::wstring HostFolders::DefaultPluginConfigDir() {
  const char* set = std::getenv("TARSEL_MAX_PLUGCFG_DIR");
  if (set != nullptr && *set != '\0') return Utf8ToWide(set);
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // XDG_CONFIG_HOME is used as it stands, while HOME gets /.config added: a HOME of /home/me gives
  // /home/me/.config/tarsel/3dsmax/plugcfg. With neither set, the folder is relative to the
  // working directory.
  if (config != nullptr && *config != '\0') {
    base = config;
  } else if (home != nullptr && *home != '\0') {
    base = std::string(home) + "/.config";
  } else {
    base = ".config";
  }
  return Utf8ToWide(base + "/tarsel/3dsmax/plugcfg");
}

#endif

// The pointer belongs to the stored string, so it must not be kept across a SetDir for the same
// index or a Reset.
const wchar_t* HostFolders::Dir(int which) const {
  auto found = dirs_.find(which);
  return found != dirs_.end() ? found->second.c_str() : L"";
}

void HostFolders::SetDir(int which, std::wstring path) { dirs_[which] = std::move(path); }

int HostFolders::AssetDirCount(MaxSDK::AssetManagement::AssetType kind) const {
  auto found = assetDirs_.find(kind);
  return found != assetDirs_.end() ? static_cast<int>(found->second.size()) : 0;
}

const wchar_t* HostFolders::AssetDir(int i, MaxSDK::AssetManagement::AssetType kind) const {
  auto found = assetDirs_.find(kind);
  // An index out of range or a kind without folders gives null, unlike Dir, which gives an empty
  // string.
  if (found == assetDirs_.end() || i < 0 || i >= static_cast<int>(found->second.size())) return nullptr;
  return found->second[static_cast<std::size_t>(i)].c_str();
}

void HostFolders::SetAssetDirs(MaxSDK::AssetManagement::AssetType kind, std::vector<std::wstring> folders) {
  assetDirs_[kind] = std::move(folders);
}

void HostFolders::Reset() {
  dirs_.clear();
  assetDirs_.clear();
  // The environment is read again at each reset, so a changed variable takes effect then.
  dirs_[APP_PLUGCFG_DIR] = DefaultPluginConfigDir();
}

void SetPluginConfigDir(const std::wstring& path) { CoreInterface::Instance().Folders().SetDir(APP_PLUGCFG_DIR, path); }
bool MakePluginConfigDir(std::string& error) {
  const std::string folder = WideToUtf8(CoreInterface::Instance().Folders().Dir(APP_PLUGCFG_DIR));
  if (folder.empty()) {
    error = "the plug-in configuration folder is not set";
    return false;
  }
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  // An existing folder is no error for create_directories, so success is judged by the error code
  // and by what is really there.
  if (!failure && std::filesystem::is_directory(folder, failure)) return true;
  // Something other than a folder has the name and no call reported an error, so the message gets
  // a reason of its own.
  if (!failure) failure = std::make_error_code(std::errc::not_a_directory);
  error = "the plug-in configuration folder " + folder + " cannot be made: " + failure.message();
  return false;
}

void SetHostDir(int which, const std::wstring& path) { CoreInterface::Instance().Folders().SetDir(which, path); }
void SetAssetDirs(MaxSDK::AssetManagement::AssetType kind, const std::vector<std::wstring>& folders) {
  CoreInterface::Instance().Folders().SetAssetDirs(kind, folders);
}

}  // namespace hostrt
