#include "platform_registry.h"

#include "platform_registry_cache.h"
#include "platform_registry_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using qelplatform::RegistryFile;
using qelplatform::RegistryKey;
using qelplatform::RegistryValue;

enum class Hive { current_user, local_machine };

// What a handle stands for: a path below a hive and, for an open key, what the file held then.
struct OpenKey {
  Hive hive;
  std::wstring path;
  RegistryKey key;
  std::vector<std::wstring> subkeys;
};

std::mutex open_keys_mutex;
std::map<HKEY, std::unique_ptr<OpenKey>> open_keys;

bool predefined_hive(HKEY key, Hive& hive) {
  if (key == HKEY_CURRENT_USER) {
    hive = Hive::current_user;
    return true;
  }
  if (key == HKEY_LOCAL_MACHINE) {
    hive = Hive::local_machine;
    return true;
  }
  return false;
}

const wchar_t* hive_name(Hive hive) {
  return hive == Hive::current_user ? L"HKEY_CURRENT_USER" : L"HKEY_LOCAL_MACHINE";
}

// Each hive's file, read once until it changes; a file that cannot be read is told on standard
// error once, until what fails changes.
struct HiveFile {
  qelplatform::RegistryFileCache cache;
  std::mutex reported_mutex;
  std::string reported;
};

HiveFile hive_files[2];

std::shared_ptr<const RegistryFile> load_hive(Hive hive) {
  const std::string path = registry_hive_file(hive == Hive::current_user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
  if (path.empty()) return std::make_shared<const RegistryFile>();
  HiveFile& hive_file = hive_files[hive == Hive::current_user ? 0 : 1];
  std::string error;
  std::shared_ptr<const RegistryFile> file = hive_file.cache.get(path, hive_name(hive), error);
  const std::lock_guard<std::mutex> lock(hive_file.reported_mutex);
  if (error != hive_file.reported) {
    if (!error.empty()) std::fprintf(stderr, "%s; its keys are taken as absent\n", error.c_str());
    hive_file.reported = error;
  }
  return file;
}

// The state behind key: a hive's root read now, or a copy of an open key's snapshot.
bool snapshot(HKEY key, OpenKey& out) {
  Hive hive;
  if (predefined_hive(key, hive)) {
    const std::shared_ptr<const RegistryFile> file = load_hive(hive);
    out = OpenKey{hive, std::wstring(), *file->find_key(L""), file->subkey_names(L"")};
    return true;
  }
  const std::lock_guard<std::mutex> lock(open_keys_mutex);
  const auto it = open_keys.find(key);
  if (it == open_keys.end()) return false;
  out = *it->second;
  return true;
}

// Where a handle points, without reading any value.
bool location(HKEY key, Hive& hive, std::wstring& path) {
  if (predefined_hive(key, hive)) {
    path.clear();
    return true;
  }
  const std::lock_guard<std::mutex> lock(open_keys_mutex);
  const auto it = open_keys.find(key);
  if (it == open_keys.end()) return false;
  hive = it->second->hive;
  path = it->second->path;
  return true;
}

DWORD needed_bytes(const RegistryValue& value) {
  if (value.kind == RegistryValue::Kind::number) return sizeof(DWORD);
  // Leaves room for the terminator: with a 4-byte wchar_t the limit is 1073741822 characters,
  // which need 4294967292 bytes and still fit a DWORD.
  constexpr std::size_t kLimit = 0xFFFFFFFFu / sizeof(wchar_t) - 1;
  // Beyond what a DWORD can count: reported as the largest size, which no buffer holds.
  if (value.text.size() > kLimit) return 0xFFFFFFFFu;
  return static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t));
}

}  // namespace

std::string registry_hive_file(HKEY root) {
  Hive hive;
  if (!predefined_hive(root, hive)) return std::string();
  const bool user = hive == Hive::current_user;
  // A non-empty override variable wins for either hive; after that the machine hive has its fixed
  // path, and the user hive tries XDG_CONFIG_HOME before HOME.
  const char* configured = std::getenv(user ? "TARSEL_REGISTRY_HKCU" : "TARSEL_REGISTRY_HKLM");
  if (configured != nullptr && configured[0] != '\0') return configured;
  if (!user) return "/etc/tarsel/registry.reg";
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/tarsel/registry.reg";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + "/.config/tarsel/registry.reg";
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD /*options*/, REGSAM desired, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if ((desired & ~static_cast<REGSAM>(KEY_READ | KEY_WOW64_64KEY | KEY_WOW64_32KEY)) != 0) {
    return ERROR_ACCESS_DENIED;
  }
  Hive hive;
  std::wstring path;
  if (!location(key, hive, path)) return ERROR_INVALID_HANDLE;
  std::wstring sub = sub_key != nullptr ? sub_key : L"";
  if (!sub.empty() && sub.back() == L'\\') sub.pop_back();
  if (!sub.empty()) path = path.empty() ? sub : path + L'\\' + sub;

  const std::shared_ptr<const RegistryFile> file = load_hive(hive);
  const RegistryKey* found = file->find_key(path);
  if (found == nullptr) return ERROR_FILE_NOT_FOUND;
  auto open = std::make_unique<OpenKey>(OpenKey{hive, path, *found, file->subkey_names(path)});
  const HKEY handle = reinterpret_cast<HKEY>(open.get());
  const std::lock_guard<std::mutex> lock(open_keys_mutex);
  open_keys.emplace(handle, std::move(open));
  *result = handle;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (reserved != nullptr || (data != nullptr && size == nullptr)) return ERROR_INVALID_PARAMETER;
  OpenKey open;
  if (!snapshot(key, open)) return ERROR_INVALID_HANDLE;
  const auto it = open.key.values.find(qelplatform::fold_registry_name(value_name != nullptr ? value_name : L""));
  if (it == open.key.values.end()) return ERROR_FILE_NOT_FOUND;
  const RegistryValue& value = it->second;
  const DWORD needed = needed_bytes(value);
  if (type != nullptr) *type = value.kind == RegistryValue::Kind::number ? REG_DWORD : REG_SZ;
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (value.kind == RegistryValue::Kind::number) {
    std::memcpy(data, &value.number, sizeof value.number);
  } else {
    std::memcpy(data, value.text.c_str(), needed);
  }
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_size, LPDWORD reserved, LPWSTR class_name,
                   LPDWORD class_size, PFILETIME last_write) {
  if (name == nullptr || name_size == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
  OpenKey open;
  if (!snapshot(key, open)) return ERROR_INVALID_HANDLE;
  if (index >= open.subkeys.size()) return ERROR_NO_MORE_ITEMS;
  const std::wstring& subkey = open.subkeys[index];
  if (subkey.size() + 1 > *name_size) return ERROR_MORE_DATA;
  std::memcpy(name, subkey.c_str(), (subkey.size() + 1) * sizeof(wchar_t));
  *name_size = static_cast<DWORD>(subkey.size());
  if (class_name != nullptr && class_size != nullptr && *class_size > 0) class_name[0] = L'\0';
  if (class_size != nullptr) *class_size = 0;
  if (last_write != nullptr) *last_write = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  Hive hive;
  // Predefined keys own no record, so closing one succeeds and changes nothing.
  if (predefined_hive(key, hive)) return ERROR_SUCCESS;
  const std::lock_guard<std::mutex> lock(open_keys_mutex);
  return open_keys.erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
