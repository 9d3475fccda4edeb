#include "platform_files.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

int _dup(int fd) { return ::dup(fd); }

int _dup2(int fd_from, int fd_to) { return ::dup2(fd_from, fd_to); }

int _close(int fd) { return ::close(fd); }

FILE* _fdopen(int fd, const char* mode) { return ::fdopen(fd, mode); }

int _fileno(FILE* stream) { return ::fileno(stream); }

int _setmode(int fd, int /*mode*/) {
  if (::fcntl(fd, F_GETFD) == -1) {
    errno = EBADF;
    return -1;
  }
  return _O_BINARY;
}

namespace {

// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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
    if (i + extra >= length && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out += cp;
    i += extra + 1;
  }
  return true;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD /*flags*/, const char* text, int length, wchar_t* out,
                        int out_size) {
  if (code_page != CP_UTF8 || text == nullptr || out_size < 0) return 0;
  const std::size_t count = length < 0 ? std::char_traits<char>::length(text) + 1
                                       : static_cast<std::size_t>(length);
  std::u32string decoded;
  if (!decode_utf8(text, count, decoded)) return 0;
  if (out_size == 0) return static_cast<int>(decoded.size());
  if (out == nullptr || decoded.size() > static_cast<std::size_t>(out_size)) return 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) out[i] = static_cast<wchar_t>(decoded[i]);
  return static_cast<int>(decoded.size());
}

int WideCharToMultiByte(UINT code_page, DWORD /*flags*/, const wchar_t* text, int length, char* out,
                        int out_size, const char* /*default_char*/, BOOL* used_default) {
  if (used_default != nullptr) *used_default = FALSE;
  if (code_page != CP_UTF8 || text == nullptr || out_size < 0) return 0;
  const std::size_t count = length < 0 ? std::char_traits<wchar_t>::length(text) + 1
                                       : static_cast<std::size_t>(length);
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
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  const int path_size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  const int mode_size = WideCharToMultiByte(CP_UTF8, 0, mode, -1, nullptr, 0, nullptr, nullptr);
  if (path_size <= 0 || mode_size <= 0) {
    errno = EINVAL;
    return nullptr;
  }
  std::string narrow_path(static_cast<std::size_t>(path_size), '\0');
  std::string narrow_mode(static_cast<std::size_t>(mode_size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, narrow_path.data(), path_size, nullptr, nullptr);
  WideCharToMultiByte(CP_UTF8, 0, mode, -1, narrow_mode.data(), mode_size, nullptr, nullptr);
  // The 'b' and 't' flags mean nothing here; fopen accepts 'b' and ignores it.
  std::string posix_mode;
  for (char c : narrow_mode) {
    if (c != '\0' && c != 't') posix_mode += c;
  }
  return std::fopen(narrow_path.c_str(), posix_mode.c_str());
}
