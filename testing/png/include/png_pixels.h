// PNG files as tests read them back: decoded by libpng, independently of the code that wrote them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qeltest {

// The pixels of a PNG file as 8-bit RGBA, row by row; empty when it cannot be read. width and
// height are those of the file's header (0 when there is none).
std::vector<std::uint8_t> DecodePng(const std::string& path, int& width, int& height);

}  // namespace qeltest
