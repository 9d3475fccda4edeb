// Own header
#include "procedural_patterns.h"

// Standard library
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hostrt {

namespace {

// Computes the checker, gradient and noise colours from a texture coordinate, with no state
// between calls. Each function reduces the coordinate to a choice or a weight, and gradient and
// noise blend their colours through Mix. Noise takes its weight from hashed lattice values, so
// equal input gives equal output.
Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Position inside the period [0, 1).
float Wrap(float x) { return x - std::floor(x); }

// A lattice value in [0, 1] from integer coordinates (an integer hash, identical on every machine).
float Lattice(std::int64_t x, std::int64_t y, unsigned seed) {
  // Unsigned arithmetic wraps, so large products and negative coordinates, cut to their low 32
  // bits, still give a defined hash.
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  // A float holds 24-bit integers exactly, so the result covers 0 to 1 with both ends included.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

constexpr float kMinNoiseSize = 1e-6f;

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

Rgb CheckerColor(const Rgb& first, const Rgb& second, float tilingU, float tilingV, float u, float v) {
  const float tu = tilingU > 0.0f ? tilingU : 1.0f;
  const float tv = tilingV > 0.0f ? tilingV : 1.0f;
  // With tiling 1, u = 0.75 and v = 0.25 give cu = 1 and cv = 0; the odd sum picks second.
  const int cu = Wrap(u * tu) < 0.5f ? 0 : 1;
  const int cv = Wrap(v * tv) < 0.5f ? 0 : 1;
  return (cu + cv) % 2 == 0 ? first : second;
}

Rgb GradientColor(const Rgb& top, const Rgb& middle, const Rgb& bottom, float middlePosition, float v) {
  // Keeps both divisors below, m and 1 - m, above zero.
  const float m = std::clamp(middlePosition, 1e-3f, 1.0f - 1e-3f);
  const float t = std::clamp(v, 0.0f, 1.0f);
  if (t <= m) {
    return Mix(bottom, middle, t / m);
  }
  // With m = 0.5 and t = 0.75 the weight is 0.5, halfway from middle to top.
  return Mix(middle, top, (t - m) / (1.0f - m));
}

Rgb NoiseColor(const Rgb& first, const Rgb& second, float size, unsigned seed, float u, float v) {
  // Tiny sizes are held at kMinNoiseSize so that the lattice coordinates stay integers.
  const float s = size > 0.0f ? std::max(size, kMinNoiseSize) : 1.0f;
  // Size 0.25 and u = 0.6 give x = 2.4: cell 2, fraction 0.4, smoothed to 0.352.
  const float x = u / s;
  const float y = v / s;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx);
  const auto iy = static_cast<std::int64_t>(fy);
  const float tx = Smooth(x - fx);
  const float ty = Smooth(y - fy);
  // Blends the cell's corners along u, then the two results along v. Adjacent cells share corner
  // values, which keeps the pattern continuous.
  const float bottom = Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * tx;
  const float top = Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * tx;
  return Mix(first, second, bottom + (top - bottom) * ty);
}

}  // namespace hostrt
