/*
 * Keeps the last loaded registry file in memory and hands it out again while the file on disk
 * looks unchanged. A call compares the file's identity from stat with the stored one and on a
 * mismatch loads anew, storing the result only if the file had settled. One mutex guards the whole
 * entry and stays held during the load, so other callers wait for it.
 */
#include "platform_registry_cache.h"

#include <sys/stat.h>

#include <ctime>

namespace qelplatform {

namespace {

// Longer than the coarsest clock of a common file system (two seconds).
constexpr long long kSettleNs = 3'000'000'000LL;

long long nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000LL + time.tv_nsec;
}

}  // namespace

bool RegistryFileCache::Identity::operator==(const Identity& other) const {
  return device == other.device && inode == other.inode && size == other.size && modified_ns == other.modified_ns &&
         changed_ns == other.changed_ns;
}

std::shared_ptr<const RegistryFile> RegistryFileCache::get(const std::string& path, std::wstring_view hive_name,
                                                           std::string& error) {
  struct stat info;
  const bool regular = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  Identity identity;
  if (regular) {
    identity = Identity{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                        static_cast<long long>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  if (regular && file_ && path == path_ && hive_name == hive_name_ && identity == identity_) {
    error = error_;
    return file_;
  }
  // The old entry goes before the load, so a result that is not kept below leaves no stale one
  // behind.
  file_.reset();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto file = std::make_shared<const RegistryFile>(RegistryFile::load(path, hive_name, &error));
  // Kept only when the file was last modified well before the read and did not change during it.
  struct stat after;
  // With a modification at 10 s, a read at 12 s is not kept, because a further write could still
  // get the same time stamp; one at 14 s is.
  const bool settled =
      regular && ::stat(path.c_str(), &after) == 0 && nanoseconds(after.st_mtim) == identity.modified_ns &&
      nanoseconds(after.st_ctim) == identity.changed_ns && static_cast<long long>(after.st_size) == identity.size &&
      nanoseconds(now) - identity.modified_ns > kSettleNs;
  if (settled) {
    path_ = path;
    hive_name_ = hive_name;
    identity_ = identity;
    file_ = file;
    error_ = error;
  }
  return file;
}

}  // namespace qelplatform
