// Loading of a plug-in library and its five exports.
#include "plugin_library.h"

#include "host_versions.h"
#include "maxsceneload/scene_loader.h"

#include <windows.h>

namespace maxhost {

namespace {

template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& fn) {
  const FARPROC address = GetProcAddress(module, name);
  if (address == nullptr) return false;
  fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
  return true;
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string& error) {
  const std::wstring wide = maxscene::WideText(path);
  const HMODULE module = LoadLibraryW(wide.c_str());
  if (module == nullptr) {
    error = path + ": cannot be loaded as a plug-in library (a missing file or not a library)";
    return nullptr;
  }
  std::unique_ptr<PluginLibrary> library(new PluginLibrary(module));
  const char* missing = nullptr;
  if (!Resolve(module, "LibDescription", library->libDescription_))
    missing = "LibDescription";
  else if (!Resolve(module, "LibNumberClasses", library->libNumberClasses_))
    missing = "LibNumberClasses";
  else if (!Resolve(module, "LibClassDesc", library->libClassDesc_))
    missing = "LibClassDesc";
  else if (!Resolve(module, "LibVersion", library->libVersion_))
    missing = "LibVersion";
  else if (!Resolve(module, "CanAutoDefer", library->canAutoDefer_))
    missing = "CanAutoDefer";
  if (missing != nullptr) {
    error = path + ": not a plug-in library: it does not export " + missing;
    return nullptr;
  }
  library->version_ = static_cast<std::uint32_t>(library->libVersion_());
  if (library->version_ != HostLibVersion()) {
    // Loading it brought in another version's runtime, which may have bound itself to this
    // host's (the same symbol names): unloading it now would leave this host calling into
    // unmapped code. It stays loaded, and nothing more of it is called.
    library->KeepLoaded();
    error = path + ": the library was built for " + DescribeLibVersion(library->version_) + ", and this host is " +
            DescribeLibVersion(HostLibVersion()) + "; it is not loaded";
    return nullptr;
  }
  return library;
}

PluginLibrary::~PluginLibrary() {
  if (!keepLoaded_) FreeLibrary(module_);
}

}  // namespace maxhost
