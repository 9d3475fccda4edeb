// Own header
#include "stb_image_file.h"

// Project
#include "image_size_limit.h"
#include "utf8_file.h"

// Standard library
#include <cstdio>
#include <memory>
#include <stdexcept>

// Only the formats that libpng does not read; nothing larger than a bitmap side.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 65535
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace hostrt {

namespace {

struct PixelsFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

RgbaImage ReadStbImage(const std::string& path) {
  const FilePtr file = OpenUtf8File(path, "rb");
  if (file == nullptr) throw std::runtime_error("cannot open image file \"" + path + "\"");
  int width = 0;
  int height = 0;
  int channels = 0;
  // The header alone first, so that a declared size beyond the limit takes no memory.
  if (stbi_info_from_file(file.get(), &width, &height, &channels) == 0) {
    throw std::runtime_error("cannot read image file \"" + path + "\": " + stbi_failure_reason());
  }
  CheckImageSize(path, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  const std::unique_ptr<stbi_uc, PixelsFree> pixels(stbi_load_from_file(file.get(), &width, &height, &channels, 4));
  if (pixels == nullptr) {
    throw std::runtime_error("cannot decode image file \"" + path + "\": " + stbi_failure_reason());
  }
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
  return image;
}

}  // namespace hostrt
