// Own header
#include "png_image.h"

// Project
#include "image_size_limit.h"
#include "utf8_file.h"

// Third-party
#include <png.h>

// Standard library
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace hostrt {

namespace {

// Frees libpng's decoder state on every way out.
struct PngReadState {
  png_image image;
  PngReadState() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngReadState() { png_image_free(&image); }
  PngReadState(const PngReadState&) = delete;
  PngReadState& operator=(const PngReadState&) = delete;
};

}  // namespace

RgbaImage ReadPng(const std::string& path) {
  PngReadState state;
#ifdef _WIN32
  // libpng opens narrow paths with fopen, which Windows reads in the code page.
  const FilePtr file = OpenUtf8File(path, "rb");
  if (!file) throw std::runtime_error("cannot read PNG file \"" + path + "\": " + std::strerror(errno));
  if (!png_image_begin_read_from_stdio(&state.image, file.get())) {
#else
  if (!png_image_begin_read_from_file(&state.image, path.c_str())) {
#endif
    throw std::runtime_error("cannot read PNG file \"" + path + "\": " + state.image.message);
  }
  // The header is read; the declared size is checked before the pixels take any memory.
  CheckImageSize(path, state.image.width, state.image.height);
  state.image.format = PNG_FORMAT_RGBA;
  RgbaImage result;
  result.width = static_cast<int>(state.image.width);
  result.height = static_cast<int>(state.image.height);
  result.pixels.resize(PNG_IMAGE_SIZE(state.image));
  if (!png_image_finish_read(&state.image, nullptr, result.pixels.data(), 0, nullptr)) {
    throw std::runtime_error("cannot decode PNG file \"" + path + "\": " + state.image.message);
  }
  return result;
}

bool WritePng(const std::string& path, const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return false;
  }
  png_image out;
  std::memset(&out, 0, sizeof out);
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(image.width);
  out.height = static_cast<png_uint_32>(image.height);
  out.format = PNG_FORMAT_RGBA;
#ifdef _WIN32
  FilePtr file = OpenUtf8File(path, "wb");
  int written = file ? png_image_write_to_stdio(&out, file.get(), 0, image.pixels.data(), 0, nullptr) : 0;
  if (file && std::fclose(file.release()) != 0) written = 0;
#else
  const int written = png_image_write_to_file(&out, path.c_str(), 0, image.pixels.data(), 0, nullptr);
#endif
  png_image_free(&out);
  return written != 0;
}

}  // namespace hostrt
