#include "platform_modules.h"

#include "platform_files.h"
#include "platform_utf8.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace {

// References per module handle handed out, so that a stale or foreign handle is refused.
std::mutex modules_mutex;
std::map<HMODULE, int> module_references;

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
  const std::lock_guard<std::mutex> lock(modules_mutex);
  ++module_references[module];
  return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  {
    const std::lock_guard<std::mutex> lock(modules_mutex);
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
  const std::lock_guard<std::mutex> lock(modules_mutex);
  const auto it = module_references.find(module);
  if (it == module_references.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second == 0) module_references.erase(it);
  return ::dlclose(module) == 0 ? TRUE : FALSE;
}
