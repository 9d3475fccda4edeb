#include "platform_files.h"

#include "platform_utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

int _dup(int fd) { return ::dup(fd); }

int _dup2(int fd_from, int fd_to) { return ::dup2(fd_from, fd_to); }

int _close(int fd) { return ::close(fd); }

FILE* _fdopen(int fd, const char* mode) { return ::fdopen(fd, mode); }

int _fileno(FILE* stream) { return ::fileno(stream); }

int _setmode(int fd, int /*mode*/) {
  // Text and binary modes do not differ here, so the call only checks that fd is open and then
  // reports _O_BINARY as the earlier mode, whatever was asked for.
  if (::fcntl(fd, F_GETFD) == -1) {
    errno = EBADF;
    return -1;
  }
  return _O_BINARY;
}

namespace {

// Decodes strict UTF-8 (no overlong forms, no surrogates); false on invalid input.
bool decode_utf8(const char* text, std::size_t length, std::u32string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < length) {
    const unsigned char lead = bytes[i];
    char32_t cp;
    std::size_t extra;
    if (lead < 0x80) {
      cp = lead;
      extra = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // A sequence cut off by the end of the input fails here, before the loop below would read past
    // it.
    if (i + extra >= length && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      // Six payload bits join per byte: E2 82 AC starts with 2, becomes 0x82 and then 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by the number of continuation bytes, so C0 80, which decodes to 0 with one extra
    // byte, is refused as below 0x80.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out += cp;
    i += extra + 1;
  }
  return true;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD /*flags*/, const char* text, int length, wchar_t* out, int out_size) {
  if (code_page != CP_UTF8 || text == nullptr || out_size < 0) return 0;
  const std::size_t count = length < 0 ? std::char_traits<char>::length(text) + 1 : static_cast<std::size_t>(length);
  std::u32string decoded;
  if (!decode_utf8(text, count, decoded)) return 0;
  if (out_size == 0) return static_cast<int>(decoded.size());
  if (out == nullptr || decoded.size() > static_cast<std::size_t>(out_size)) return 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) out[i] = static_cast<wchar_t>(decoded[i]);
  return static_cast<int>(decoded.size());
}

int WideCharToMultiByte(UINT code_page, DWORD /*flags*/, const wchar_t* text, int length, char* out, int out_size,
                        const char* /*default_char*/, BOOL* used_default) {
  if (used_default != nullptr) *used_default = FALSE;
  if (code_page != CP_UTF8 || text == nullptr || out_size < 0) return 0;
  const std::size_t count = length < 0 ? std::char_traits<wchar_t>::length(text) + 1 : static_cast<std::size_t>(length);
  std::string encoded;
  for (std::size_t i = 0; i < count; ++i) {
    const auto cp = static_cast<char32_t>(text[i]);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    append_utf8(encoded, cp);
  }
  if (out_size == 0) return static_cast<int>(encoded.size());
  if (out == nullptr || encoded.size() > static_cast<std::size_t>(out_size)) return 0;
  encoded.copy(out, encoded.size());
  return static_cast<int>(encoded.size());
}

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  std::string narrow;
  std::string narrow_mode;
  if (!wide_to_utf8(path, narrow) || !wide_to_utf8(mode, narrow_mode)) {
    errno = EINVAL;
    return nullptr;
  }
  // The 'b' and 't' flags mean nothing here; fopen accepts 'b' and ignores it.
  std::string posix_mode;
  for (char c : narrow_mode) {
    if (c != 't') posix_mode += c;
  }
  FILE* stream = std::fopen(narrow.c_str(), posix_mode.c_str());
  if (stream == nullptr) return nullptr;
  // On Linux a directory can be opened for reading, so the kind is checked on the open stream;
  // errno is set after fclose, which could overwrite it.
  struct stat status {};
  if (::fstat(::fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(stream);
    errno = EISDIR;
    return nullptr;
  }
  return stream;
}

int _wremove(const wchar_t* path) {
  std::string narrow;
  if (!wide_to_utf8(path, narrow)) {
    errno = EINVAL;
    return -1;
  }
  return std::remove(narrow.c_str());
}

namespace {

DWORD move_error(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
      return ERROR_ACCESS_DENIED;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR new_name, DWORD flags) {
  std::string from;
  std::string to;
  if (!wide_to_utf8(existing, from) || !wide_to_utf8(new_name, to)) {
    errno = EINVAL;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
    // rename replaces silently; Windows refuses unless asked.
    if (::access(to.c_str(), F_OK) == 0) {
      errno = EEXIST;
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    const int error = errno;
    SetLastError(move_error(error));
    errno = error;
    return FALSE;
  }
  return TRUE;
}

int _access(const char* path, int mode) {
  int posix_mode;
  switch (mode) {
    case 0:
      posix_mode = F_OK;
      break;
    case 2:
      posix_mode = W_OK;
      break;
    case 4:
      posix_mode = R_OK;
      break;
    case 6:
      posix_mode = R_OK | W_OK;
      break;
    default:
      posix_mode = -1;
      break;
  }
  if (path == nullptr || posix_mode < 0) {
    errno = EINVAL;
    return -1;
  }
  return ::access(path, posix_mode) == 0 ? 0 : -1;
}

int _wstat(const wchar_t* path, struct _stat* buffer) {
  std::string narrow;
  if (!wide_to_utf8(path, narrow) || buffer == nullptr) {
    errno = EINVAL;
    return -1;
  }
  struct stat status {};
  if (::stat(narrow.c_str(), &status) != 0) return -1;
  // Whatever is neither a directory nor a regular file, such as a pipe, keeps kind 0 and only its
  // permission bits.
  unsigned short kind = 0;
  if (S_ISDIR(status.st_mode)) kind = _S_IFDIR;
  if (S_ISREG(status.st_mode)) kind = _S_IFREG;
  buffer->st_mode = static_cast<unsigned short>(kind | (status.st_mode & 0777));
  buffer->st_size = static_cast<long long>(status.st_size);
  return 0;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES /*attributes*/) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::mkdir(path, 0777) == 0) return TRUE;
  switch (errno) {
    case EEXIST:
      SetLastError(ERROR_ALREADY_EXISTS);
      break;
    case ENOENT:
    case ENOTDIR:
      SetLastError(ERROR_PATH_NOT_FOUND);
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      SetLastError(ERROR_ACCESS_DENIED);
      break;
    default:
      SetLastError(ERROR_GEN_FAILURE);
      break;
  }
  return FALSE;
}
