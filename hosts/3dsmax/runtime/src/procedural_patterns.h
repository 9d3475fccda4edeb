// The colour patterns of the procedural texture maps, as plain functions of a texture coordinate.
// u grows to the right and v upwards; both repeat with period 1 after the tiling is applied.
#pragma once

namespace hostrt {

struct Rgb {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

// Two colours in a 2 x 2 checkerboard per tile: the lower-left and upper-right squares are first,
// the others second. Tiling repeats the board (a tiling of 0 or less counts as 1).
Rgb CheckerColor(const Rgb& first, const Rgb& second, float tilingU, float tilingV, float u, float v);

// Three colours from the top (v = 1) through the middle (v = middle) to the bottom (v = 0), linear
// in between; a middle outside (0, 1) is clamped into it.
Rgb GradientColor(const Rgb& top, const Rgb& middle, const Rgb& bottom, float middlePosition, float v);

// Smooth value noise between two colours; size is the feature size in texture units (0 or less
// counts as 1, sizes below 1e-6 count as 1e-6). The same seed and coordinate always give the same
// colour.
Rgb NoiseColor(const Rgb& first, const Rgb& second, float size, unsigned seed, float u, float v);

}  // namespace hostrt
