/*
 * Decodes a PNG to RGBA through libpng's simplified interface, which reports errors by return
 * value.
 */
#include "png_pixels.h"

#include <png.h>

#include <cstring>

namespace qeltest {

std::vector<std::uint8_t> DecodePng(const std::string& path, int& width, int& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> pixels;
  if (png_image_begin_read_from_file(&image, path.c_str())) {
    // Must precede PNG_IMAGE_SIZE, which depends on the format: 2 by 3 pixels need 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  png_image_free(&image);
  return pixels;
}

}  // namespace qeltest
