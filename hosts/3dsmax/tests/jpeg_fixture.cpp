// The writer's colour conversion shifts negative values left, which the undefined-behaviour
// sanitizer reports; the build compiles this file without that sanitizer.
#include "jpeg_fixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <vector>

namespace hosttest {

bool WriteGreyJpeg(const std::string& path, int width, int height, unsigned char grey) {
  const std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3, grey);
  return stbi_write_jpg(path.c_str(), width, height, 3, pixels.data(), 95) != 0;
}

}  // namespace hosttest
