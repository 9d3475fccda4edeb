// The largest image the runtime's bitmaps take: checked against the size an image file declares,
// before any pixel memory is taken for it.
#pragma once

#include <cstdint>
#include <string>

namespace hostrt {

// A bitmap's sides are 16-bit (BitmapInfo); its 64-bit pixels for 8192 x 8192 take 512 MB.
constexpr std::uint64_t kMaxImageSide = 65535;
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{8192} * 8192;

// Throws std::runtime_error naming the file and its declared size when the size is empty or
// beyond the limits above.
void CheckImageSize(const std::string& path, std::uint64_t width, std::uint64_t height);

}  // namespace hostrt
