#include "lightfilefactory.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "qelscene_api_file.h"
#include "utf8path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <windows.h>

namespace qel {

namespace {

// Standard output as the scene stream; whatever else the process prints to standard output goes
// to standard error from here on, so the scene stays clean.
FILE* open_standard_output() {
  std::fflush(stdout);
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

}  // namespace

LightFileFactory::LightFileFactory(const std::string& path) {
  stream_ = path == "-" ? open_standard_output() : open_utf8_path(path, "wb+");
  if (stream_ == nullptr) {
    std::perror("opening file");
    throw std::runtime_error("could not open file: \"" + path + "\"");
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
  const bool write_failed = std::ferror(stream) != 0;
  const bool close_failed = std::fclose(stream) != 0;
  if (write_failed || close_failed) {
    std::perror("closing file");
    throw std::runtime_error("could not close file");
  }
}

}  // namespace qel
