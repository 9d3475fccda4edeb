// JPEG files for tests of the image readers, written with Debian's stb_image_write.
#pragma once

#include <string>

namespace hosttest {

// Writes a width x height JPEG of one grey level; false when it cannot be written.
bool WriteGreyJpeg(const std::string& path, int width, int height, unsigned char grey);

}  // namespace hosttest
