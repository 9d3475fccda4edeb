#include "lightfilefactory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "qelscene_api_file.h"
#include "utf8path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#endif
#include <windows.h>

namespace qel {

namespace {

// Standard output as the scene stream; whatever else the process prints to standard output goes
// to standard error from here on, so the scene stays clean.
FILE* open_standard_output() {
  std::fflush(stdout);
  // The scene keeps its own descriptor, so pointing stdout at stderr below does not redirect it.
  const int duplicate = _dup(_fileno(stdout));
  if (duplicate < 0) return nullptr;
  FILE* stream = _fdopen(duplicate, "wb");
  if (stream == nullptr) {
    _close(duplicate);
    return nullptr;
  }
  if (_dup2(_fileno(stderr), _fileno(stdout)) < 0) std::perror("duplicating stderr to stdout");
  if (_setmode(_fileno(stream), _O_BINARY) < 0) std::perror("setting binary mode on file");
  return stream;
}

FILE* open_path(const std::string& path) { return open_utf8_path(path, "wb+"); }

// 1 when the path names a regular file, 0 when it names something else (a device, a folder),
// -1 when nothing is there or it cannot be told.
int regular_file(const std::string& path) {
  const std::vector<wchar_t> wide = wide_path(path);
  struct _stat status {};
  if (wide.empty() || _wstat(wide.data(), &status) != 0) return -1;
  return (status.st_mode & _S_IFMT) == _S_IFREG ? 1 : 0;
}

// A name beside the path that nothing has yet.
std::string temporary_path_for(const std::string& path) {
  std::string candidate = path + ".tmp";
  for (int n = 1; n < 1000 && regular_file(candidate) != -1; ++n) {
    candidate = path + "." + std::to_string(n) + ".tmp";
  }
  return candidate;
}

void remove_path(const std::string& path) {
  const std::vector<wchar_t> wide = wide_path(path);
  if (!wide.empty()) _wremove(wide.data());
}

// Puts the file at from in the place of to, replacing a file there; false with the reason.
bool replace_path(const std::string& from, const std::string& to, std::string& reason) {
  const std::vector<wchar_t> wide_from = wide_path(from);
  const std::vector<wchar_t> wide_to = wide_path(to);
  if (wide_from.empty() || wide_to.empty()) {
    reason = std::strerror(EINVAL);
    return false;
  }
  if (MoveFileExW(wide_from.data(), wide_to.data(), MOVEFILE_REPLACE_EXISTING)) return true;
  reason = "the file could not be replaced (system error " + std::to_string(GetLastError()) + ")";
  return false;
}

std::string reason_of(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

LightFileFactory::LightFileFactory(const std::string& path) : path_(path) {
  if (path == "-") {
    stream_ = open_standard_output();
  } else if (regular_file(path) == 0) {
    stream_ = open_path(path);
  } else {
    temporary_path_ = temporary_path_for(path);
    stream_ = open_path(temporary_path_);
  }
  if (stream_ == nullptr) {
    const int error = errno;
    std::perror("opening file");
    throw std::runtime_error("could not open file: \"" + path + "\": " + reason_of(error));
  }
  writer_ = std::make_unique<qelScene_api_file>(stream_, true);
}

LightFileFactory::~LightFileFactory() {
  try {
    close();
  } catch (const std::runtime_error&) {
    // Already reported on standard error by close; a destructor must not throw.
  }
}

// The factory keeps ownership: the pointer is valid until close, and after that the result is
// null.
qelScene_api* LightFileFactory::create_api() { return writer_.get(); }

void LightFileFactory::begin_scene(qelSceneapi_oo*) {
  if (!writer_) return;
  char line[4096];
  qelScene_api& api = *writer_;
  std::snprintf(line, sizeof line, "//---tarsel:dal:7---\n");
  api.printf(line);
  std::snprintf(line, sizeof line, "//---import:dal:1---\n");
  api.printf(line);
  if (id_seed_ == 0) {
    std::snprintf(line, sizeof line, "//---id:1---\n");
  } else {
    // Unsigned arithmetic wraps without error, and the mask clears the top bit so that %d never
    // prints a minus sign. Seed 1 gives 2469134.
    const std::uint32_t id = (id_seed_ * 1234567u + 1234567u) & 0x7FFFFFFFu;
    std::snprintf(line, sizeof line, "//---id:%d---\n", static_cast<int>(id));
  }
  api.printf(line);
  std::snprintf(line, sizeof line, "// This is a Orbenza scene file\n\n");
  api.printf(line);
}

void LightFileFactory::close() {
  writer_.reset();
  if (stream_ == nullptr) return;
  FILE* stream = stream_;
  stream_ = nullptr;
  // The reason of an earlier failed write is still in errno: nothing has failed since.
  int error = 0;
  if (std::fflush(stream) != 0) error = errno;
  const bool write_failed = std::ferror(stream) != 0;
  if (write_failed && error == 0) error = errno;
  const bool close_failed = std::fclose(stream) != 0;
  if (close_failed && error == 0) error = errno;
  std::string reason;
  if (write_failed || close_failed) {
    errno = error;
    std::perror("closing file");
    reason = reason_of(error);
  } else if (temporary_path_.empty()) {
    return;
  } else if (replace_path(temporary_path_, path_, reason)) {
    temporary_path_.clear();
    return;
  }
  // The incomplete scene goes; an earlier file at the path stays as it was.
  if (!temporary_path_.empty()) remove_path(temporary_path_);
  temporary_path_.clear();
  throw std::runtime_error("could not close file: \"" + path_ + "\": " + reason);
}

void LightFileFactory::discard() {
  writer_.reset();
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_path_.empty()) remove_path(temporary_path_);
  temporary_path_.clear();
}

}  // namespace qel
