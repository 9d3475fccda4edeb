// PNG files in and out of the runtime's bitmaps: 8-bit RGBA images read and written with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostrt {

// Four 8-bit channels (r, g, b, a) per pixel, rows from the top.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Reads any PNG as 8-bit RGBA. Throws std::runtime_error naming the file and libpng's reason
// when the file cannot be opened or decoded, or naming its declared size when that is beyond
// CheckImageSize's limits (checked on the header, before the pixels take memory).
RgbaImage ReadPng(const std::string& path);

// Writes the image as an 8-bit RGBA PNG; false when the file cannot be created or written
// completely (libpng flushes and closes the file and checks both).
bool WritePng(const std::string& path, const RgbaImage& image);

}  // namespace hostrt
