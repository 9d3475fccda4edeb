// Image files through the bitmap manager: JPEG, TGA and BMP files besides PNG, and files whose
// declared size is beyond what the host reads, refused before their pixels take memory.

// Project
#include "hostrt/text_conversion.h"
#include "jpeg_fixture.h"
#include "scratch_folder.h"

// Host SDK
#include "bitmap.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The absolute form the bitmap manager reads and names for a scratch path, which is joined with
// slashes: on Windows every separator a backslash.
std::string Resolved(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

void Put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// An uncompressed 24-bit BMP, rows bottom up and padded to four bytes; pixels given top down.
Bytes Bmp(std::uint32_t width, std::uint32_t height, const std::vector<std::array<std::uint8_t, 3>>& rgb) {
  const std::uint32_t row = (width * 3 + 3) / 4 * 4;
  Bytes out = {'B', 'M'};
  Put32(out, 54 + row * height);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  if (rgb.empty()) return out;
  for (std::uint32_t y = height; y-- > 0;) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto& p = rgb[y * width + x];
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
    out.resize(out.size() + (row - width * 3), 0);
  }
  return out;
}

// An uncompressed 24-bit TGA with its origin at the top left; pixels top down.
Bytes Tga(std::uint32_t width, std::uint32_t height, const std::vector<std::array<std::uint8_t, 3>>& rgb) {
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(out, width);
  Put16(out, height);
  out.push_back(24);
  out.push_back(0x20);
  for (const auto& p : rgb) out.insert(out.end(), {p[2], p[1], p[0]});
  return out;
}

// A baseline JPEG's start and frame header declaring the size, without any image data.
Bytes JpegHeader(std::uint32_t width, std::uint32_t height) {
  Bytes out = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08};
  out.push_back(static_cast<std::uint8_t>(height >> 8));
  out.push_back(static_cast<std::uint8_t>(height & 0xFF));
  out.push_back(static_cast<std::uint8_t>(width >> 8));
  out.push_back(static_cast<std::uint8_t>(width & 0xFF));
  out.insert(out.end(), {0x01, 0x01, 0x11, 0x00});
  return out;
}

std::uint32_t Crc32(const Bytes& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG of its header chunk, an empty data chunk and the end chunk (CRCs valid).
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes chunk = {'I', 'H', 'D', 'R'};
  PutBig32(chunk, width);
  PutBig32(chunk, height);
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  PutBig32(out, 13);
  out.insert(out.end(), chunk.begin(), chunk.end());
  PutBig32(out, Crc32(chunk, 0));
  PutBig32(out, 0);
  out.insert(out.end(), {'I', 'D', 'A', 'T'});
  PutBig32(out, Crc32(Bytes{'I', 'D', 'A', 'T'}, 0));
  PutBig32(out, 0);
  out.insert(out.end(), {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  return out;
}

class ImageFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder.file(name);
    std::ofstream(std::filesystem::u8path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Loads through the bitmap manager; what it printed on standard error goes to `printed`. The
  // error stream is caught below the C++ streams: on Windows the runtime's library has a
  // std::cerr of its own.
  Bitmap* Load(const std::string& path, BMMRES& status, std::string& printed) {
    BitmapInfo info(hostrt::Utf8ToWide(path).c_str());
    ::testing::internal::CaptureStderr();
    Bitmap* bitmap = TheManager->Load(&info, &status);
    printed = ::testing::internal::GetCapturedStderr();
    return bitmap;
  }

  qeltest::ScratchFolder folder;
};

TEST_F(ImageFiles, JpegTgaAndBmpFilesLoadWithTheirPixels) {
  const std::vector<std::array<std::uint8_t, 3>> pixels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  struct Case {
    const char* name;
    Bytes bytes;
    int width;
    int height;
    std::vector<std::array<std::uint8_t, 3>> expected;  // top down
    int tolerance;
  };
  const std::vector<Case> cases = {
      {"image.bmp", Bmp(2, 2, pixels), 2, 2, pixels, 0},
      {"image.tga", Tga(2, 2, pixels), 2, 2, pixels, 0},
      {"IMAGE.JPG", {}, 16, 8, std::vector<std::array<std::uint8_t, 3>>(16 * 8, {200, 200, 200}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BMMRES status = BMMRES_FILENOTFOUND;
    std::string printed;
    // A uniform colour survives the JPEG's loss; its pixels are checked with a tolerance.
    const std::string path = c.bytes.empty() ? folder.file(c.name) : Write(c.name, c.bytes);
    if (c.bytes.empty()) {
      ASSERT_TRUE(hosttest::WriteGreyJpeg(path, c.width, c.height, 200));
    }
    Bitmap* bitmap = Load(path, status, printed);
    ASSERT_NE(bitmap, nullptr) << printed;
    EXPECT_EQ(status, BMMRES_SUCCESS);
    EXPECT_EQ(bitmap->Width(), c.width);
    EXPECT_EQ(bitmap->Height(), c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        BMM_Color_64 p;
        ASSERT_EQ(bitmap->GetPixels(x, y, 1, &p), 1);
        const auto& e = c.expected[static_cast<std::size_t>(y * c.width + x)];
        EXPECT_NEAR(p.r / 257, e[0], c.tolerance) << x << "," << y;
        EXPECT_NEAR(p.g / 257, e[1], c.tolerance) << x << "," << y;
        EXPECT_NEAR(p.b / 257, e[2], c.tolerance) << x << "," << y;
        EXPECT_EQ(p.a, 0xFFFF);
      }
    }
    bitmap->DeleteThis();
  }
}

TEST_F(ImageFiles, ADeclaredSizeBeyondTheLimitIsRefusedWithTheFileAndTheSize) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* size;
  };
  // Headers alone: a reader that allocated the declared pixels first would take gigabytes.
  const std::vector<Case> cases = {
      {"huge.png", PngHeader(65535, 65535), "65535 x 65535"},  {"wide.png", PngHeader(70000, 1), "70000 x 1"},
      {"huge.bmp", Bmp(20000, 20000, {}), "20000 x 20000"},    {"huge.tga", Tga(20000, 20000, {}), "20000 x 20000"},
      {"huge.jpg", JpegHeader(20000, 20000), "20000 x 20000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    BMMRES status = BMMRES_SUCCESS;
    std::string printed;
    EXPECT_EQ(Load(path, status, printed), nullptr);
    EXPECT_EQ(status, BMMRES_INVALIDFORMAT);
    EXPECT_NE(printed.find("image file \"" + Resolved(path) + "\" declares " + c.size + " pixels"), std::string::npos)
        << printed;
  }
}

TEST_F(ImageFiles, AFileOfNoKnownFormatIsRefusedNamingIt) {
  const std::string path = Write("notes.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
  BMMRES status = BMMRES_SUCCESS;
  std::string printed;
  EXPECT_EQ(Load(path, status, printed), nullptr);
  EXPECT_EQ(status, BMMRES_INVALIDFORMAT);
  EXPECT_NE(printed.find("\"" + Resolved(path) + "\""), std::string::npos) << printed;
}

TEST_F(ImageFiles, PathsOutsideAsciiAreReadAndNamed) {
  // A letter of Latin-1 and one beyond, in UTF-8.
  const std::string stem = "Bild-\xC3\xA4-\xE6\x97\xA5";
  const std::string bmp = Write(stem + ".bmp", Bmp(1, 1, {{10, 20, 30}}));
  // The PNG comes from the runtime's writer, read back through libpng.
  const std::string png = folder.file(stem + ".png");
  {
    BitmapInfo info(hostrt::Utf8ToWide(png).c_str());
    info.SetWidth(1);
    info.SetHeight(1);
    Bitmap* bitmap = TheManager->Create(&info);
    BMM_Color_64 pixel = {10 * 257, 20 * 257, 30 * 257, 0xFFFF};
    bitmap->PutPixels(0, 0, 1, &pixel);
    bitmap->OpenOutput(&info);
    ASSERT_EQ(bitmap->Write(&info), BMMRES_SUCCESS);
    bitmap->DeleteThis();
  }
  for (const std::string& path : {bmp, png}) {
    SCOPED_TRACE(path);
    BMMRES status = BMMRES_FILENOTFOUND;
    std::string printed;
    Bitmap* bitmap = Load(path, status, printed);
    EXPECT_EQ(status, BMMRES_SUCCESS);
    if (bitmap == nullptr) {
      ADD_FAILURE() << "not loaded: " << printed;
      continue;
    }
    BMM_Color_64 p;
    ASSERT_EQ(bitmap->GetPixels(0, 0, 1, &p), 1);
    EXPECT_EQ(p.r / 257, 10);
    EXPECT_EQ(p.g / 257, 20);
    EXPECT_EQ(p.b / 257, 30);
    bitmap->DeleteThis();
  }
  // A missing one is named in UTF-8.
  BMMRES status = BMMRES_SUCCESS;
  std::string printed;
  EXPECT_EQ(Load(folder.file(stem + ".jpg"), status, printed), nullptr);
  EXPECT_NE(printed.find("\"" + Resolved(folder.file(stem + ".jpg")) + "\""), std::string::npos) << printed;
}

}  // namespace
