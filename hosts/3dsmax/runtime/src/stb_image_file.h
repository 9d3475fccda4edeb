// JPEG, TGA and BMP files into the runtime's bitmaps: decoded with stb_image as 8-bit RGBA.
#pragma once

#include "png_image.h"

#include <string>

namespace hostrt {

// Reads a JPEG, TGA or BMP file as 8-bit RGBA. Throws std::runtime_error naming the file and the
// reason when it cannot be opened or decoded, or declares a size beyond CheckImageSize's limits
// (checked before the pixels are decoded).
RgbaImage ReadStbImage(const std::string& path);

}  // namespace hostrt
