// The runtime's texture maps: the bitmap texture and the procedural maps.

// Own header
#include "hostrt/materials_objects.h"

// Project
#include "procedural_patterns.h"

// Host SDK
#include <bitmap.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <vector>

namespace hostrt {

namespace {

// Renders texture maps into host bitmaps. Paint walks the pixels of the target, asks a pattern
// function for the colour at each pixel's centre and writes the result row by row. BitmapTexture
// supplies a pattern that samples its image, which is loaded on first use, and ProceduralMap
// supplies a checker, gradient or noise pattern computed from its stored colours and values.
// Colours are floats from 0 to 1 while they are computed and become 16-bit channels only when
// written.
Rgb ToRgb(const Color& c) { return {c.r, c.g, c.b}; }

// Clamping comes first because a value outside 0 to 1 would wrap in the 16-bit cast. 0.5 scales to
// 32767.5 and rounds to 32768.
WORD ToWord(float v) { return static_cast<WORD>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); }

// Paints every pixel of bm with the colour at its centre; u runs to the right, v upwards.
template <class Pattern>
void Paint(Bitmap* bm, Pattern pattern) {
  if (bm == nullptr) {
    return;
  }
  const int width = bm->Width();
  const int height = bm->Height();
  // A negative width would turn into a huge size when cast, so it counts as zero.
  std::vector<BMM_Color_64> row(static_cast<std::size_t>(std::max(width, 0)));
  for (int y = 0; y < height; ++y) {
    // Row 0 is the top of the bitmap while v grows upwards, hence the flip. With a height of 4,
    // row 0 gives v = 0.875 and row 3 gives 0.125.
    const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    for (int x = 0; x < width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const Rgb c = pattern(u, v);
      // The last channel is alpha, so every painted pixel is fully opaque.
      row[static_cast<std::size_t>(x)] = {ToWord(c.r), ToWord(c.g), ToWord(c.b), 65535};
    }
    bm->PutPixels(0, y, width, row.data());
  }
}

}  // namespace

BitmapTexture::BitmapTexture(const std::wstring& fileName, int mapChannel) : fileName_(fileName), channel_(mapChannel) {
  SetName(MSTR(L"Map"));
}

BitmapTexture::~BitmapTexture() = default;

void BitmapTexture::SetMapName(const MCHAR* name) {
  fileName_ = name != nullptr ? name : L"";
  // The old image belongs to the old name. Dropping it and clearing loadTried_ makes the next
  // GetBitmap load again, and pointers it returned earlier are no longer valid.
  bitmap_.reset();
  loadTried_ = false;
}

Bitmap* BitmapTexture::GetBitmap(TimeValue t) {
  (void)t;
  if (!loadTried_) {
    // Set before the load, so a failure is remembered as well and a missing file is not tried
    // again on every render. Only SetMapName allows another attempt.
    loadTried_ = true;
    BitmapInfo info(fileName_.c_str());
    BMMRES status = BMMRES_SUCCESS;
    // The texture owns the loaded bitmap, so callers of GetBitmap must not delete it.
    bitmap_.reset(TheManager->Load(&info, &status));
  }
  return bitmap_.get();
}

void BitmapTexture::RenderBitmap(TimeValue t, Bitmap* bm, float scale3D, BOOL filter) {
  (void)scale3D;
  (void)filter;
  Bitmap* image = GetBitmap(t);
  // Without an image the target keeps whatever it held before.
  if (image == nullptr) {
    return;
  }
  const int width = image->Width();
  const int height = image->Height();
  BMM_Color_64 pixel;
  Paint(bm, [&](float u, float v) {
    // Takes the nearest source pixel, without blending. The clamp keeps a u of exactly 1 from
    // landing one past the last column.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
    // Undoes the flip made in Paint: for an image 4 rows high, v = 0.875 gives 0.5 and so row 0,
    // the top.
    const int y = std::clamp(static_cast<int>((1.0f - v) * static_cast<float>(height)), 0, height - 1);
    image->GetPixels(x, y, 1, &pixel);
    return Rgb{pixel.r / 65535.0f, pixel.g / 65535.0f, pixel.b / 65535.0f};
  });
}

ProceduralMap::ProceduralMap(Kind kind, const std::wstring& name, int mapChannel) : kind_(kind), channel_(mapChannel) {
  SetName(MSTR(name.c_str()));
}

ProceduralMap::~ProceduralMap() = default;

std::unique_ptr<ProceduralMap> ProceduralMap::Checker(const std::wstring& name, const Color& first, const Color& second,
                                                      float tilingU, float tilingV, int mapChannel) {
  std::unique_ptr<ProceduralMap> map(new ProceduralMap(kChecker, name, mapChannel));
  map->colors_[0] = first;
  map->colors_[1] = second;
  // The meaning of values_ depends on the kind: tiling in u and v for a checker, the middle
  // position for a gradient and the size for noise. RenderBitmap has to read the slots the same
  // way.
  map->values_[0] = tilingU;
  map->values_[1] = tilingV;
  return map;
}

std::unique_ptr<ProceduralMap> ProceduralMap::Gradient(const std::wstring& name, const Color& top, const Color& middle,
                                                       const Color& bottom, float middlePosition, int mapChannel) {
  std::unique_ptr<ProceduralMap> map(new ProceduralMap(kGradient, name, mapChannel));
  map->colors_[0] = top;
  map->colors_[1] = middle;
  map->colors_[2] = bottom;
  map->values_[0] = middlePosition;
  return map;
}

std::unique_ptr<ProceduralMap> ProceduralMap::Noise(const std::wstring& name, const Color& first, const Color& second,
                                                    float size, unsigned seed, int mapChannel) {
  std::unique_ptr<ProceduralMap> map(new ProceduralMap(kNoise, name, mapChannel));
  map->colors_[0] = first;
  map->colors_[1] = second;
  map->values_[0] = size;
  map->seed_ = seed;
  return map;
}

Class_ID ProceduralMap::ClassID() {
  switch (kind_) {
    case kGradient:
      return Class_ID(kGradientClass, 0);
    case kNoise:
      return Class_ID(kNoiseClass, 0);
    default:
      return Class_ID(kCheckerClass, 0);
  }
}

void ProceduralMap::RenderBitmap(TimeValue t, Bitmap* bm, float scale3D, BOOL filter) {
  (void)t;
  (void)scale3D;
  (void)filter;
  // Counts calls rather than painted bitmaps, so a call with a null bitmap counts too.
  ++renders_;
  const Rgb a = ToRgb(colors_[0]);
  const Rgb b = ToRgb(colors_[1]);
  // Only the gradient has a third colour. The checker and noise factories do not set it, and their
  // patterns do not use it.
  const Rgb c = ToRgb(colors_[2]);
  switch (kind_) {
    case kChecker:
      Paint(bm, [&](float u, float v) { return CheckerColor(a, b, values_[0], values_[1], u, v); });
      break;
    case kGradient:
      // The gradient varies only with height, so u is ignored.
      Paint(bm, [&](float, float v) { return GradientColor(a, b, c, values_[0], v); });
      break;
    case kNoise:
      Paint(bm, [&](float u, float v) { return NoiseColor(a, b, values_[0], seed_, u, v); });
      break;
  }
}

}  // namespace hostrt
