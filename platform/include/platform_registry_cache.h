// The parsed export files behind the registry, each kept until its file changes.
//
// A file is read again when its identity (device, inode), size, modification or status-change
// time differs from what was read. A file modified within the last seconds of its reading is not
// kept, since a change within the same tick of the file system's clock would leave its times as
// they were; it is read at every call until it has aged. Files that are not regular files
// (devices, pipes) are read at every call, bounded like every read.
#pragma once

#include "platform_registry_file.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qelplatform {

class RegistryFileCache {
 public:
  // The file at path as RegistryFile::load reads it, the same object as long as the file did not
  // change. error is cleared or says what failed, as RegistryFile::load sets it.
  std::shared_ptr<const RegistryFile> get(const std::string& path, std::wstring_view hive_name, std::string& error);

 private:
  struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    bool operator==(const Identity& other) const;
  };

  std::mutex mutex_;
  std::string path_;
  std::wstring hive_name_;
  Identity identity_;
  std::shared_ptr<const RegistryFile> file_;
  std::string error_;
};

}  // namespace qelplatform
