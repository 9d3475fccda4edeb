// Own header
#include <Util/Path.h>

// Project
#include "hostrt/text_conversion.h"

// Host SDK
#include <AssetManagement/AssetType.h>
#include <GetCOREInterface.h>
#include <maxapi.h>

// Standard library
#include <filesystem>
#include <system_error>

namespace MaxSDK {
namespace Util {

namespace {

// Holds a path as host text in path_ and hands each piece of path arithmetic to std::filesystem,
// converting through UTF-8 on the way in and out. The editing methods change path_ in place, drop
// the cached resolved_ and return the object for chaining. GetResolvedAbsolutePath fills that
// cache on demand, so new code that changes path_ must reset it too.
std::filesystem::path Native(const MSTR& text) { return std::filesystem::u8path(hostrt::WideToUtf8(text.data())); }

MSTR FromNative(const std::filesystem::path& path) { return MSTR(hostrt::Utf8ToWide(path.u8string()).c_str()); }

// The error_code overload turns a failed query into false instead of an exception. A folder counts
// as existing too.
bool FileExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

Path::Path() = default;

Path::Path(const MSTR& path) : path_(path) {}

Path::Path(const MCHAR* path) : path_(path != nullptr ? path : L"") {}

// Copies the text only; the copy resolves afresh when first asked.
Path::Path(const Path& other) : path_(other.path_) {}

Path& Path::operator=(const Path& other) {
  if (this != &other) {
    path_ = other.path_;
    resolved_.reset();
  }
  return *this;
}

Path::~Path() = default;

bool Path::IsAbsolute() const { return !IsEmpty() && Native(path_).is_absolute(); }

bool Path::IsEmpty() const { return path_.isNull(); }

// An absolute other replaces the current path instead of being joined to it, as operator/ of
// std::filesystem does.
Path& Path::Append(const Path& other) {
  path_ = FromNative(Native(path_) / Native(other.path_));
  resolved_.reset();
  return *this;
}

// "maps/wood.png" becomes "wood.png"; a path that ends in a separator becomes empty.
Path& Path::StripToLeaf() {
  path_ = FromNative(Native(path_).filename());
  resolved_.reset();
  return *this;
}

Path& Path::RemoveLeaf() {
  path_ = FromNative(Native(path_).parent_path());
  resolved_.reset();
  return *this;
}

// Works on the text alone, without touching the disk: "a/./b/../c" becomes "a/c".
Path& Path::Normalize() {
  if (!IsEmpty()) {
    path_ = FromNative(Native(path_).lexically_normal());
  }
  resolved_.reset();
  return *this;
}

// An empty path stays empty. If the conversion fails, the old text is kept and still normalized.
Path& Path::ConvertToAbsolute() {
  if (!IsEmpty()) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(Native(path_), error);
    if (!error) {
      path_ = FromNative(absolute);
    }
  }
  return Normalize();
}

// The reference points into the cache, so it lasts only until this path is next changed, assigned
// to or destroyed. Later changes to the asset folders or files are not noticed while the cache
// stands.
const Path& Path::GetResolvedAbsolutePath() const {
  if (!resolved_) {
    resolved_ = std::make_unique<Path>(path_);
    if (!IsEmpty() && !IsAbsolute()) {
      Interface* ip = GetCOREInterface();
      const int count = ip != nullptr ? ip->GetAssetDirCount(AssetManagement::kBitmapAsset) : 0;
      for (int i = 0; i < count; ++i) {
        const MCHAR* folder = ip->GetAssetDir(i, AssetManagement::kBitmapAsset);
        if (folder == nullptr) {
          continue;
        }
        // The first folder that holds the file wins, so the order of the host's bitmap folders
        // matters.
        const std::filesystem::path candidate = Native(MSTR(folder)) / Native(path_);
        if (FileExists(candidate)) {
          resolved_ = std::make_unique<Path>(FromNative(candidate));
          break;
        }
      }
    }
    // With no match, the relative path is taken against the process's current directory.
    resolved_->ConvertToAbsolute();
  }
  return *resolved_;
}

bool Path::Exists() { return !IsEmpty() && FileExists(Native(path_)); }

MSTR Path::GetString() const { return path_; }

const MCHAR* Path::GetCStr() const { return path_.data(); }

}  // namespace Util
}  // namespace MaxSDK
