#include "platform_modules.h"

#include "platform_files.h"
#include "platform_utf8.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>
#include <string>

namespace {

typedef BOOL (*ModuleEntry)(HINSTANCE, DWORD, LPVOID);

// References per module handle handed out, so that a stale or foreign handle is refused.
// Recursive, because a module's DllMain may load or free other modules as on Windows.
std::recursive_mutex modules_mutex;
std::map<HMODULE, int> module_references;

// The module's own DllMain; a DllMain that only a library it depends on exports is not its entry.
ModuleEntry module_entry(void* handle) {
  void* symbol = ::dlsym(handle, "DllMain");
  if (symbol == nullptr) return nullptr;
  struct link_map* module_map = nullptr;
  struct link_map* symbol_map = nullptr;
  Dl_info info;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &module_map) != 0 ||
      ::dladdr1(symbol, &info, reinterpret_cast<void**>(&symbol_map), RTLD_DL_LINKMAP) == 0 ||
      module_map != symbol_map) {
    return nullptr;
  }
  return reinterpret_cast<ModuleEntry>(symbol);
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR path) {
  std::string narrow;
  if (!wide_to_utf8(path, narrow) || narrow.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* handle = ::dlopen(narrow.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const auto module = static_cast<HMODULE>(handle);
  const std::lock_guard<std::recursive_mutex> lock(modules_mutex);
  // Counted before the entry runs, so that the module loading itself from DllMain only adds a reference.
  if (++module_references[module] > 1) return module;
  const ModuleEntry entry = module_entry(handle);
  if (entry != nullptr && entry(module, DLL_PROCESS_ATTACH, nullptr) == FALSE) {
    module_references.erase(module);
    ::dlclose(handle);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return module;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name == nullptr) return static_cast<HMODULE>(::dlopen(nullptr, RTLD_NOW));
  std::string narrow;
  if (!wide_to_utf8(name, narrow) || narrow.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* handle = ::dlopen(narrow.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // No reference is taken: the module stays loaded by whoever loaded it, so the handle stays valid.
  ::dlclose(handle);
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  {
    const std::lock_guard<std::recursive_mutex> lock(modules_mutex);
    if (module_references.count(module) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  void* symbol = name != nullptr ? ::dlsym(module, name) : nullptr;
  if (symbol == nullptr) {
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  const std::lock_guard<std::recursive_mutex> lock(modules_mutex);
  const auto it = module_references.find(module);
  if (it == module_references.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second == 0) {
    module_references.erase(it);
    if (const ModuleEntry entry = module_entry(module)) entry(module, DLL_PROCESS_DETACH, nullptr);
  }
  return ::dlclose(module) == 0 ? TRUE : FALSE;
}
