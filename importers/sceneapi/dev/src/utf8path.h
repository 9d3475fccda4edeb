// Files and folders named by UTF-8 paths. Windows takes narrow paths in the process's code page,
// so there they go through the wide calls in their UTF-16 form.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qel {

// The NUL-terminated wide form of a UTF-8 path, for the wide file calls; empty when the path is no
// valid UTF-8.
std::vector<wchar_t> wide_path(const std::string& path);

// The C stream of the file at path, opened with the fopen mode; null when the path is no valid
// UTF-8 or the open fails (errno says why).
FILE* open_utf8_path(const std::string& path, const char* mode);
// Creates one folder; false when the path is no valid UTF-8 or the folder cannot be created
// (also when it exists).
bool create_utf8_directory(const std::string& path);

}  // namespace qel
