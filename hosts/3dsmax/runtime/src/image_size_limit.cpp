// Own header
#include "image_size_limit.h"

// Standard library
#include <stdexcept>

namespace hostrt {

// Returns quietly for an image size within the limits and throws for an empty or larger one.
void CheckImageSize(const std::string& path, std::uint64_t width, std::uint64_t height) {
  // Testing the sides first keeps width * height from overflowing; 65535 x 1024 passes, 65535 x
  // 1025 does not.
  if (width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
      width * height <= kMaxImagePixels) {
    return;
  }
  throw std::runtime_error("image file \"" + path + "\" declares " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels; the host reads images of at most " +
                           std::to_string(kMaxImageSide) + " pixels a side and " + std::to_string(kMaxImagePixels) +
                           " pixels in all");
}

}  // namespace hostrt
