// Materials, parameter blocks, texture maps and bitmaps: values over time, slot names, rendering
// procedural maps into bitmaps and PNG files in and out.

// Project
#include "hostrt/materials_objects.h"
#include "png_pixels.h"
#include "scratch_folder.h"

// Host SDK
#include "bitmap.h"
#include "stdmat.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using qeltest::DecodePng;

// Each byte becomes one wide character with no UTF-8 decoding, so the result names the right file
// only when the path is plain ASCII.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The absolute form the runtime reports for a scratch path, which is joined with slashes: on
// Windows every separator a backslash.
std::wstring Resolved(const std::string& path) {
  std::wstring wide = Wide(path);
#ifdef _WIN32
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
#endif
  return wide;
}

class GeometryMaterials : public ::testing::Test {
 protected:
  // The tests take raw pointers from KeepMaterial and KeepTexmap and never delete them. The reset
  // runs after each test, while the scratch folder still exists, because the fixture's members are
  // destroyed only after TearDown.
  void TearDown() override { hostrt::ResetMaterials(); }
  qeltest::ScratchFolder folder;
};

// Parameters are addressed by id, not by the order they were added. Reads are lenient and writes
// are strict: a wrong id or kind reads as zero or null, while setting an unknown id throws.
TEST_F(GeometryMaterials, ParamBlockValuesByIdTypeAndTime) {
  hostrt::ParamBlock block(4, L"maps");
  block.AddParam(1, L"bump_map_amt", L"Bump Amount", TYPE_FLOAT)
      .AddParam(7, L"bump_map", L"Bump Map", TYPE_TEXMAP)
      .AddParam(150, L"use_map", L"Use Map", TYPE_BOOL)
      .AddParam(2, L"base_color", L"Base Color", TYPE_RGBA);
  block.SetFloat(1, 0, 0.5f);
  // The second key, at time 160, makes the value animated. Time 80 below lies halfway between the
  // keys: 0.5 + (1.5 - 0.5) * 80 / 160 = 1.0.
  block.SetFloat(1, 160, 1.5f);
  block.SetInt(150, 1);
  block.SetColor(2, Color(0.25f, 0.5f, 1.0f));
  Texmap* map = hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(L"Checker", Color(0, 0, 0), Color(1, 1, 1)));
  block.SetTexmap(7, map);

  EXPECT_EQ(block.NumParams(), 4);
  // Index 1 is the second parameter added, whose id is 7. An index past the four parameters gives
  // -1 instead of failing.
  EXPECT_EQ(block.IndextoID(1), 7);
  EXPECT_EQ(block.IndextoID(9), -1);
  EXPECT_STREQ(block.GetParamDef(7).int_name, L"bump_map");
  EXPECT_EQ(block.GetParamDef(7).type, TYPE_TEXMAP);
  EXPECT_EQ(block.GetParameterType(7), TYPE_TEXMAP);
  EXPECT_FLOAT_EQ(block.GetFloat(1, 80), 1.0f);
  EXPECT_FLOAT_EQ(block.GetFloat(1, 0), 0.5f);
  EXPECT_EQ(block.GetInt(150), 1);
  EXPECT_EQ(block.GetTexmap(7), map);
  EXPECT_EQ(block.GetColor(2), Color(0.25f, 0.5f, 1.0f));
  // Another kind of value, or a missing id, reads as zero.
  EXPECT_EQ(block.GetFloat(7), 0.0f);
  EXPECT_EQ(block.GetTexmap(1), nullptr);
  EXPECT_EQ(block.GetInt(99), 0);
  EXPECT_EQ(block.GetParamDef(99).int_name, nullptr);
  EXPECT_EQ(MSTR(block.GetLocalName(7, -1)), MSTR(L"Bump Map"));
#if MAX_RELEASE >= 24000
  EXPECT_STREQ(block.GetParamDef(7).nonLocalized_name, L"bump_map");
  EXPECT_EQ(MSTR(block.GetLocalName(7, -1, false)), MSTR(L"bump_map"));
#endif
  // Id 42 was never added, so setting it throws where reading the equally unknown id 99 above gave
  // 0.
  EXPECT_THROW(block.SetFloat(42, 1.0f), std::invalid_argument);
  // Id 1 is already taken. A different name and type do not make the second definition acceptable.
  EXPECT_THROW(block.AddParam(1, L"again", L"Again", TYPE_INT), std::invalid_argument);
}

TEST_F(GeometryMaterials, StandardMaterialSlotsAndKeys) {
  auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Wood"));
  Texmap* map = hostrt::KeepTexmap(hostrt::ProceduralMap::Noise(L"Noise", Color(0, 0, 0), Color(1, 1, 1)));
  // The last argument leaves the slot switched off. The map stays assigned and GetSubTexmap still
  // returns it, but MapEnabled is false until EnableMap turns it on.
  material->SetMap(ID_BU, map, false);
  material->SetDiffuse(Color(1.0f, 0.0f, 0.0f), 0);
  material->SetDiffuse(Color(0.0f, 0.0f, 1.0f), 160);
  EXPECT_EQ(material->ClassID(), Class_ID(DMTL_CLASS_ID, 0));
  EXPECT_EQ(material->GetName(), MSTR(L"Wood"));
  EXPECT_EQ(material->GetSubTexmapSlotName(ID_DI), MSTR(L"Diffuse Color"));
  EXPECT_EQ(material->GetSubTexmapSlotName(ID_OP), MSTR(L"Opacity"));
  EXPECT_EQ(material->GetSubTexmapSlotName(ID_BU), MSTR(L"Bump"));
  EXPECT_EQ(material->GetSubTexmapSlotName(ID_SP), MSTR(L"Specular Color"));
  EXPECT_EQ(material->GetSubTexmapSlotName(ID_SS), MSTR(L"Specular Level"));
  // Slot 12 does not exist: its name reads as empty, yet SetMap on the same slot throws at the end
  // of the test. MapEnabled on slot 40 likewise just answers false.
  EXPECT_EQ(material->GetSubTexmapSlotName(12), MSTR());
  EXPECT_EQ(material->GetSubTexmap(ID_BU), map);
  EXPECT_FALSE(material->MapEnabled(ID_BU));
  material->EnableMap(ID_BU, TRUE);
  EXPECT_TRUE(material->MapEnabled(ID_BU));
  EXPECT_FALSE(material->MapEnabled(40));
  StdMat* standard = material;
  // Time 80 is midway between the keys at 0 and 160, and each channel is blended by itself: red
  // falls from 1 to 0.5 while blue rises from 0 to 0.5.
  EXPECT_EQ(standard->GetDiffuse(TimeValue(80)), Color(0.5f, 0.0f, 0.5f));
  EXPECT_THROW(material->SetMap(12, map), std::invalid_argument);
}

TEST_F(GeometryMaterials, MultiAndParamBlockMaterials) {
  auto* red = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Red"));
  // A null entry is allowed and keeps its place, so the count below is 2 and not 1.
  auto* multi =
      hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(L"Multi", std::vector<Mtl*>{red, nullptr}));
  EXPECT_EQ(multi->NumSubMtls(), 2);
  EXPECT_EQ(multi->GetSubMtl(0), red);
  EXPECT_EQ(multi->GetSubMtl(1), nullptr);
  // Index 2 is past the end and reads as null just like the empty slot at 1. A caller has to
  // compare with NumSubMtls to tell the two apart.
  EXPECT_EQ(multi->GetSubMtl(2), nullptr);
  // The standard material's class id is refused here. Code that finds that id can then expect a
  // StandardMaterial rather than a block-based one.
  EXPECT_THROW(hostrt::ParamBlockMaterial(L"Std", Class_ID(DMTL_CLASS_ID, 0)), std::invalid_argument);
  auto* other = hostrt::KeepMaterial(std::make_unique<hostrt::ParamBlockMaterial>(L"Other", Class_ID(0x1234, 0x5678)));
  other->AddParamBlock(std::make_unique<hostrt::ParamBlock>(3));
  EXPECT_NE(other->GetParamBlockByID(3), nullptr);
  EXPECT_EQ(other->GetParamBlockByID(4), nullptr);
  // The slot gets the next index, 0 here. It has a name but no map and is switched off, which
  // SubTexmapOn reports as 0.
  other->AddTexmapSlot(L"Bump Map", nullptr, false);
  EXPECT_EQ(other->GetSubTexmapSlotName(0), MSTR(L"Bump Map"));
  EXPECT_EQ(other->SubTexmapOn(0), 0);
}

TEST_F(GeometryMaterials, CheckerRendersIntoABitmapWrittenAsPng) {
  auto* checker = hostrt::KeepTexmap(
      hostrt::ProceduralMap::Checker(L"Checker", Color(1.0f, 0.0f, 0.0f), Color(0.0f, 0.0f, 1.0f), 1.0f, 1.0f, 3));
  EXPECT_EQ(checker->GetMapChannel(), 3);
  const std::string path = folder.file("checker.png");
  BitmapInfo info;
  // The same info serves twice: its size shapes the bitmap in Create, and its name tells
  // OpenOutput and Write where the PNG goes.
  info.SetName(Wide(path).c_str());
  info.SetType(BMM_TRUE_32);
  info.SetWidth(8);
  info.SetHeight(8);
  Bitmap* bitmap = TheManager->Create(&info);
  ASSERT_NE(bitmap, nullptr);
  // Rendering has to come before Write, which saves the pixels the bitmap holds at that moment.
  checker->RenderBitmap(0, bitmap);
  EXPECT_EQ(bitmap->OpenOutput(&info), BMMRES_SUCCESS);
  EXPECT_EQ(bitmap->Write(&info), BMMRES_SUCCESS);
  EXPECT_EQ(bitmap->Close(&info), 1);
  bitmap->DeleteThis();

  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> pixels = DecodePng(path, width, height);
  // This must stop the test on failure, because the lookups below index into the pixels without a
  // bounds check.
  ASSERT_EQ(pixels.size(), 8u * 8u * 4u);
  // Gives a pointer to the four RGBA bytes of a pixel, with y counted from the top. In this
  // 8-pixel-wide image, (0, 7) starts at byte (7 * 8 + 0) * 4 = 224.
  auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * 8 + x) * 4]; };
  // The lower-left square (first colour) lies at the bottom rows; the upper-left is the second.
  EXPECT_EQ(std::vector<int>(at(0, 7), at(0, 7) + 4), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(at(0, 0), at(0, 0) + 4), (std::vector<int>{0, 0, 255, 255}));
  // The two right-hand corners show the colours swapped against the left-hand ones, so the pattern
  // is checked to alternate across as well as upwards.
  EXPECT_EQ(std::vector<int>(at(7, 0), at(7, 0) + 4), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<int>(at(7, 7), at(7, 7) + 4), (std::vector<int>{0, 0, 255, 255}));
}

// The pixels a map renders into a fresh bitmap of the given size, row by row from the top.
std::vector<BMM_Color_64> Render(Texmap* map, int width, int height) {
  // Width and height must be above zero and fit in a WORD. The bitmap is deleted before returning,
  // so the caller gets a copy of the pixels and owns nothing else.
  BitmapInfo info;
  info.SetType(BMM_TRUE_32);
  info.SetWidth(static_cast<WORD>(width));
  info.SetHeight(static_cast<WORD>(height));
  Bitmap* bitmap = TheManager->Create(&info);
  map->RenderBitmap(0, bitmap);
  std::vector<BMM_Color_64> pixels(static_cast<std::size_t>(width) * height);
  // One call reads one row, and each row lands at y * width in the buffer, so the rows follow each
  // other without gaps.
  for (int y = 0; y < height; ++y) bitmap->GetPixels(0, y, width, &pixels[static_cast<std::size_t>(y) * width]);
  bitmap->DeleteThis();
  return pixels;
}

// Red alone is enough to compare the maps below: the gradient has no green or blue, and the noise
// runs from black to white.
std::vector<int> Red(const std::vector<BMM_Color_64>& pixels) {
  std::vector<int> red;
  for (const BMM_Color_64& p : pixels) red.push_back(p.r);
  return red;
}

TEST_F(GeometryMaterials, GradientAndNoiseRenderTheSameEveryTime) {
  // Gradient: the middle row of three sits at v = 0.5, the middle colour; red grows upwards.
  auto* gradient = hostrt::KeepTexmap(
      hostrt::ProceduralMap::Gradient(L"G", Color(1.0f, 0.0f, 0.0f), Color(0.5f, 0.0f, 0.0f), Color(0.0f, 0.0f, 0.0f)));
  const std::vector<int> ramp = Red(Render(gradient, 1, 3));
  ASSERT_EQ(ramp.size(), 3u);
  // Pixels are sampled at their centres, so three rows sit at v = 5/6, 1/2 and 1/6 from the top.
  // With colours 1, 0.5 and 0, red equals v, which gives about 54612, 32767 and 10922. The
  // tolerance of 1 absorbs the rounding.
  EXPECT_NEAR(ramp[0], 65535 * 5 / 6, 1);
  EXPECT_NEAR(ramp[1], 65535 / 2, 1);
  EXPECT_NEAR(ramp[2], 65535 / 6, 1);
  EXPECT_EQ(Red(Render(gradient, 1, 3)), ramp);

  // Noise: the same seed gives the same pixels, another seed others; every value lies between the
  // two colours. A vanishing feature size renders too.
  auto noise = [](unsigned seed, float size) {
    // Each call builds a new map, so equal pixels below come from the seed and the size and not
    // from state kept in one object.
    return hostrt::KeepTexmap(
        hostrt::ProceduralMap::Noise(L"N", Color(0.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f), size, seed));
  };
  const std::vector<int> first = Red(Render(noise(7, 0.25f), 16, 16));
  EXPECT_EQ(Red(Render(noise(7, 0.25f), 16, 16)), first);
  EXPECT_NE(Red(Render(noise(8, 0.25f), 16, 16)), first);
  // Without this check, a map that renders one flat colour would still pass the same-seed
  // comparison.
  EXPECT_GT(*std::max_element(first.begin(), first.end()), *std::min_element(first.begin(), first.end()));
  EXPECT_EQ(Render(noise(7, 1e-30f), 4, 4).size(), 16u);
}

TEST_F(GeometryMaterials, WritingFailsWhereNoFileCanBeMade) {
  // A plain file stands where the first case needs a folder, so "plain/image.png" cannot be
  // created on disk.
  const std::string blocker = folder.file("plain");
  std::ofstream(blocker) << "x";
  struct Case {
    const char* name;
    std::string path;
    BMMRES open;
    BMMRES write;
  };
  // The two failures show at different moments. A path that cannot be made opens without complaint
  // and fails only in Write, whereas a name that is not a PNG is refused by OpenOutput, and Write
  // then finds no driver.
  const Case cases[] = {
      {"folder is a file", blocker + "/image.png", BMMRES_SUCCESS, BMMRES_IOERROR},
      {"not a png name", folder.file("image.bmp"), BMMRES_INVALIDFORMAT, BMMRES_NODRIVER},
  };
  for (const Case& c : cases) {
    BitmapInfo info(Wide(c.path).c_str());
    info.SetWidth(2);
    info.SetHeight(2);
    Bitmap* bitmap = TheManager->Create(&info);
    ASSERT_NE(bitmap, nullptr) << c.name;
    EXPECT_EQ(bitmap->OpenOutput(&info), c.open) << c.name;
    EXPECT_EQ(bitmap->Write(&info), c.write) << c.name;
    bitmap->DeleteThis();
  }
  // With neither name nor size set there is nothing to create, and the manager answers null.
  BitmapInfo empty;
  EXPECT_EQ(TheManager->Create(&empty), nullptr);
}

TEST_F(GeometryMaterials, BitmapTextureLoadsItsImageAndReportsTheFullPath) {
  // An image to load, written by the runtime itself from a gradient.
  const std::string path = folder.file("ramp.png");
  {
    auto* gradient = hostrt::KeepTexmap(
        hostrt::ProceduralMap::Gradient(L"Ramp", Color(1, 1, 1), Color(0.5f, 0.5f, 0.5f), Color(0, 0, 0)));
    BitmapInfo info(Wide(path).c_str());
    // Width and height differ so that swapping them on the way out or in would show in the checks
    // below.
    info.SetWidth(4);
    info.SetHeight(6);
    Bitmap* bitmap = TheManager->Create(&info);
    gradient->RenderBitmap(0, bitmap);
    bitmap->OpenOutput(&info);
    ASSERT_EQ(bitmap->Write(&info), BMMRES_SUCCESS);
    bitmap->DeleteThis();
  }
  auto* texture = hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(path), 2));
  EXPECT_EQ(texture->ClassID(), Class_ID(0x240, 0));
  Bitmap* loaded = texture->GetBitmap(0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Width(), 4);
  EXPECT_EQ(loaded->Height(), 6);
  BMM_Color_64 top;
  BMM_Color_64 bottom;
  loaded->GetPixels(0, 0, 1, &top);
  loaded->GetPixels(0, 5, 1, &bottom);
  // The gradient is white at the top and black at the bottom, so this fails if the rows come back
  // upside down.
  EXPECT_GT(top.r, bottom.r);
  // The last row is 5, so row 6 is just outside the image and no pixel is read.
  EXPECT_EQ(loaded->GetPixels(3, 6, 1, &top), 0);

  // The info starts with the bare file name, so the full path found below can only have come from
  // GetImageInfo.
  BitmapInfo info(L"ramp.png");
  loaded->Storage()->GetImageInfo(&info, 0);
  EXPECT_EQ(std::wstring(info.Name()), Resolved(path));
  EXPECT_EQ(info.Width(), 4);
  const MaxSDK::Util::Path full = info.GetPathEx();
  EXPECT_EQ(std::wstring(full.GetResolvedAbsolutePath().GetCStr()), Resolved(path));

  // Building a texture on a missing file succeeds. The absence shows only when the bitmap is asked
  // for.
  auto* missing = hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(folder.file("none.png"))));
  EXPECT_EQ(missing->GetBitmap(0), nullptr);
}

TEST_F(GeometryMaterials, PathsNormaliseAndResolveRelativeNames) {
  struct Case {
    const wchar_t* path;
    bool absolute;
    const wchar_t* normal;
  };
#ifdef _WIN32
  // Windows takes both separators and normalises to backslashes; from the root without a drive is
  // relative to the current drive.
  const Case cases[] = {
      {L"C:\\a\\b\\..\\c\\.\\d.png", true, L"C:\\a\\c\\d.png"},
      {L"C:/a/b/../c/./d.png", true, L"C:\\a\\c\\d.png"},
      {L"/a/b/../c/./d.png", false, L"\\a\\c\\d.png"},
  };
#else
  // A backslash is an ordinary character of a name here.
  const Case cases[] = {
      {L"/a/b/../c/./d.png", true, L"/a/c/d.png"},
      {L"/a/b\\..\\c.png", true, L"/a/b\\..\\c.png"},
  };
#endif
  for (const Case& c : cases) {
    // IsAbsolute is asked before Normalize, so it judges the path as it was given. Normalising
    // "/a/b/../c/./d.png" lets ".." cancel "b" and drops ".", leaving a, c and d.png.
    MaxSDK::Util::Path path(c.path);
    EXPECT_EQ(path.IsAbsolute(), c.absolute) << c.path;
    EXPECT_EQ(std::wstring(path.Normalize().GetCStr()), c.normal);
  }
  MaxSDK::Util::Path relative(L"x/y.png");
  EXPECT_FALSE(relative.IsAbsolute());
  // The base folder depends on where the test runs, so only the absoluteness of the result is
  // checked and not its text.
  EXPECT_TRUE(relative.GetResolvedAbsolutePath().IsAbsolute());
  EXPECT_TRUE(MaxSDK::Util::Path().IsEmpty());
}

}  // namespace
