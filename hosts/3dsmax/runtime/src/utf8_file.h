// C stdio files opened by UTF-8 path names, for the image readers and writers of the runtime.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace hostrt {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file of the UTF-8 `path` with the fopen `mode`; empty when it cannot be opened (errno
// tells why). Windows takes narrow names in the code page, so there the name is passed in UTF-16.
FilePtr OpenUtf8File(const std::string& path, const char* mode);

}  // namespace hostrt
