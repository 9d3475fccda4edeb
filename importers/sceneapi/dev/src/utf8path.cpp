#include "utf8path.h"

#include <windows.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <vector>

namespace qel {

namespace {

#ifdef _WIN32
// Windows would put U+FFFD in place of malformed bytes; the platform layer refuses them always.
constexpr DWORD kStrictUtf8 = MB_ERR_INVALID_CHARS;
#else
constexpr DWORD kStrictUtf8 = 0;
#endif

#ifdef _WIN32
// The C runtime knows no "x" mode: a file that must be new is created with O_EXCL, which fails on
// any existing name, a link included, so it never overwrites or follows one.
FILE* open_new_file(const wchar_t* path, const char* mode) {
  const bool update = std::strchr(mode, '+') != nullptr;
  const int descriptor =
      _wopen(path, _O_CREAT | _O_EXCL | _O_BINARY | (update ? _O_RDWR : _O_WRONLY), _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return nullptr;
  FILE* stream = _wfdopen(descriptor, update ? L"wb+" : L"wb");
  if (stream == nullptr) _close(descriptor);
  return stream;
}
#endif

}  // namespace

std::vector<wchar_t> wide_path(const std::string& path) {
  const int size = MultiByteToWideChar(CP_UTF8, kStrictUtf8, path.c_str(), -1, nullptr, 0);
  if (size <= 0) return {};
  std::vector<wchar_t> wide(static_cast<std::size_t>(size));
  if (MultiByteToWideChar(CP_UTF8, kStrictUtf8, path.c_str(), -1, wide.data(), size) != size) return {};
  return wide;
}

FILE* open_utf8_path(const std::string& path, const char* mode) {
  const std::vector<wchar_t> wide = wide_path(path);
  if (wide.empty()) {
    errno = EINVAL;
    return nullptr;
  }
#ifdef _WIN32
  if (std::strchr(mode, 'x') != nullptr) return open_new_file(wide.data(), mode);
#endif
  std::wstring wide_mode;
  for (const char* c = mode; *c != '\0'; ++c) wide_mode.push_back(static_cast<wchar_t>(*c));
  return _wfopen(wide.data(), wide_mode.c_str());
}

bool create_utf8_directory(const std::string& path) {
#ifdef _WIN32
  const std::vector<wchar_t> wide = wide_path(path);
  return !wide.empty() && CreateDirectoryW(wide.data(), nullptr) != 0;
#else
  // Paths are UTF-8 here already.
  return CreateDirectoryA(path.c_str(), nullptr) != 0;
#endif
}

}  // namespace qel
