/*
 * Loads the live library on demand and hands out its scene and query interfaces. Both getters
 * share one process-wide loader, so the first successful request fixes the version range and later
 * ones ignore min and max. live_release destroys that loader and closes the library; the next
 * request then starts over.
 */
#include "orbenzalive_loader.h"

#include "livelinkobject.h"
#include "log.h"
#include "rendererinstallation.h"

#include <new>

namespace {

// Library files end in ".so" here; Windows names its libraries ".dll".
#ifdef _WIN32
constexpr wchar_t kLibraryEnding[] = L".dll";
#else
constexpr wchar_t kLibraryEnding[] = L".so";
#endif

// The one loader of the process; created by the first request, deleted by live_release.
LiveLoader* orbenza_live_loader = nullptr;

// The loader, created and loaded on first use; a loader whose loading fails is released at once,
// so that the next request tries the whole loading again.
LiveLoader* loader_for(int min, int max) {
  if (orbenza_live_loader == nullptr) {
    orbenza_live_loader = new (std::nothrow) LiveLoader();
    if (orbenza_live_loader == nullptr) return nullptr;
    // live_release also nulls the global, so the return below yields null after a failed init.
    if (!orbenza_live_loader->init(min, max)) live_release();
  }
  return orbenza_live_loader;
}

}  // namespace

qelScene_api* live_get_scene_api(int min, int max) {
  LiveLoader* loader = loader_for(min, max);
  return loader != nullptr ? loader->scene_api() : nullptr;
}

qelQuery_api* qel_get_query_api(int min, int max) {
  QEL_LOG(LL_DEBUG4) << "qel_get_query_api -> orbenza_live_loader: " << static_cast<const void*>(orbenza_live_loader);
  LiveLoader* loader = loader_for(min, max);
  return loader != nullptr ? loader->query_api() : nullptr;
}

void live_release() {
  delete orbenza_live_loader;
  orbenza_live_loader = nullptr;
}

LiveLoader::~LiveLoader() {
  // live_ must go before the module is closed, because the code its destruction runs may be in
  // that library.
  delete live_;
  live_ = nullptr;
  if (module_ != nullptr) shared_library_close(module_);
  module_ = nullptr;
}

bool LiveLoader::init(int min, int max) {
  // A loader that already holds a live object refuses a second init, which would overwrite the
  // pointer.
  if (live_ != nullptr) return false;
  int major = -1;
  const std::wstring folder = RendererInstallation::instance().bin_folder(major, min, max);
  if (folder.empty()) return false;
  // With major 6 the 64-bit name becomes "qelorbenzalive6_64" plus the ending; with major 5 it is
  // "qelorbenzalive64".
  const std::wstring base = major >= 6 ? L"qelorbenzalive6_" : L"qelorbenzalive";
  log_path(folder);
  const std::wstring name32 = base + L"32" + kLibraryEnding;
  const std::wstring name64 = base + L"64" + kLibraryEnding;
  const std::wstring candidates[] = {path_join(folder, name32), path_join(folder, name64), path_join(L".", name32),
                                     path_join(L".", name64)};
  // The first candidate that loads wins, the found folder before the current one. A library built
  // for the other word size fails to load, so trying 32 before 64 suits both kinds of process.
  for (const std::wstring& candidate : candidates) {
    if (module_ == nullptr) module_ = LoadLibraryW(candidate.c_str());
  }
  QEL_LOG(LL_DEBUG4) << "initialize shared handle: " << static_cast<const void*>(module_);
  if (module_ == nullptr) {
    QEL_LOG(LL_WARNING) << "NO shared handle";
    return false;
  }
  // Without this entry point live_ stays null and init fails; the destructor then closes the
  // module.
  if (void* entry = shared_library_symbol(module_, "orbenza_live_initialize")) {
    live_ = reinterpret_cast<orbenza_live_initialize_fn>(entry)();
  }
  QEL_LOG(LL_DEBUG4) << "Orbenza live: " << static_cast<const void*>(live_);
  return live_ != nullptr;
}

qelScene_api* LiveLoader::scene_api() { return live_ != nullptr ? live_->scene_api() : nullptr; }

qelQuery_api* LiveLoader::query_api() { return live_ != nullptr ? live_->query_api() : nullptr; }

void* shared_library_symbol(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}

bool shared_library_close(HMODULE module) {
  FreeLibrary(module);
  return true;
}

void log_path(const std::wstring& path) {
  std::string narrow;
  narrow.reserve(path.size());
  // Keeps the low byte of each character, so U+0142 turns into 'B'; the result serves the log
  // line, not file access.
  for (wchar_t c : path) narrow.push_back(static_cast<char>(c & 0xFF));
  QEL_LOG(LL_DEBUG4) << narrow;
}
