// A plug-in library loaded as the host loads one: LoadLibraryW (which runs its DllMain with the
// module handle), then the five exports through GetProcAddress, each checked, and its LibVersion
// compared with the host's. The library is freed when the object goes.
#pragma once

#include "max.h"

#include <cstdint>
#include <memory>
#include <string>

namespace maxhost {

class PluginLibrary {
 public:
  // Loads the library at `path` (UTF-8). Null, with `error` naming the file and what is wrong, for a
  // file that cannot be loaded, one that lacks an export, and one built for another host version
  // (nothing more of such a library is called).
  static std::unique_ptr<PluginLibrary> Load(const std::string& path, std::string& error);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const MCHAR* Description() const { return libDescription_(); }
  int NumberClasses() const { return libNumberClasses_(); }
  ClassDesc* Class(int index) const { return libClassDesc_(index); }
  std::uint32_t Version() const { return version_; }
  bool AutoDefer() const { return canAutoDefer_() != 0; }
  // The library stays loaded until the process ends, as the host keeps its plug-ins.
  void KeepLoaded() { keepLoaded_ = true; }

 private:
  using DescriptionFn = const MCHAR* (*)();
  using NumberClassesFn = int (*)();
  using ClassDescFn = ClassDesc* (*)(int);
  using VersionFn = ULONG (*)();

  explicit PluginLibrary(HMODULE module) : module_(module) {}

  HMODULE module_;
  DescriptionFn libDescription_ = nullptr;
  NumberClassesFn libNumberClasses_ = nullptr;
  ClassDescFn libClassDesc_ = nullptr;
  VersionFn libVersion_ = nullptr;
  VersionFn canAutoDefer_ = nullptr;
  std::uint32_t version_ = 0;
  bool keepLoaded_ = false;
};

}  // namespace maxhost
