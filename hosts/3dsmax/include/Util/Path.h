// MaxSDK::Util::Path: a file path held as host text, with normalising and resolving to an
// absolute path (relative paths are looked up in the host's bitmap folders, then taken relative
// to the current folder).
#pragma once

#include "../MaxHeap.h"
#include "../strclass.h"

#include <memory>

namespace MaxSDK {
namespace Util {

class Path : public MaxHeapOperators {
 public:
  UtilExport Path();
  UtilExport Path(const MSTR& path);
  UtilExport Path(const MCHAR* path);
  UtilExport Path(const Path& other);
  UtilExport Path& operator=(const Path& other);
  UtilExport ~Path();

  UtilExport bool IsAbsolute() const;
  UtilExport bool IsEmpty() const;
  // Joins with the platform's separator.
  UtilExport Path& Append(const Path& other);
  // Keeps the last component.
  UtilExport Path& StripToLeaf();
  // Drops the last component.
  UtilExport Path& RemoveLeaf();
  // Removes "." components and resolves ".." against earlier ones.
  UtilExport Path& Normalize();
  // Makes the path absolute against the current folder and normalises it.
  UtilExport Path& ConvertToAbsolute();
  // The absolute form: an absolute path normalised; a relative one found in a bitmap folder of the
  // host, else made absolute against the current folder. The result lives as long as this path.
  UtilExport const Path& GetResolvedAbsolutePath() const;
  UtilExport bool Exists();
  UtilExport MSTR GetString() const;
  UtilExport const MCHAR* GetCStr() const;

 private:
  MSTR path_;
  mutable std::unique_ptr<Path> resolved_;
};

}  // namespace Util
}  // namespace MaxSDK
