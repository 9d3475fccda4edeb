// Own header
#include "utf8_file.h"

// Project
#ifdef _WIN32
#include "hostrt/text_conversion.h"
#endif

namespace hostrt {

// Opens a stdio file by its UTF-8 name, converting name and mode to wide text on Windows and
// passing both unchanged elsewhere.
FilePtr OpenUtf8File(const std::string& path, const char* mode) {
#ifdef _WIN32
  const std::string narrow_mode(mode);
  return FilePtr(_wfopen(Utf8ToWide(path).c_str(), std::wstring(narrow_mode.begin(), narrow_mode.end()).c_str()));
#else
  return FilePtr(std::fopen(path.c_str(), mode));
#endif
}

}  // namespace hostrt
