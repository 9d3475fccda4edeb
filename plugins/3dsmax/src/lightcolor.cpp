/*
 * Turns a colour temperature into an sRGB colour. Planck's law is evaluated at fixed wavelengths,
 * weighted with the matching functions and summed to a chromaticity, which is then scaled to a
 * fixed luminance, converted to linear RGB and encoded. Because the luminance is fixed, the result
 * carries the hue of the light and not its strength. The functions keep no state, and temperatures
 * without a usable chromaticity end as the default colour.
 */
#include "lightcolor.h"

// Standard library
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// Both tables share this length and are read with the same index, so entry k of one belongs to
// entry k of the other: (770 - 380) / 10 + 1 = 40.
constexpr std::size_t kSampleCount = 40;

// Wavelengths 380 nm to 770 nm in 10 nm steps, in metres.
constexpr std::array<float, kSampleCount> kWavelengths = {
    3.8e-07f, 3.9e-07f, 4.0e-07f, 4.1e-07f, 4.2e-07f, 4.3e-07f, 4.4e-07f, 4.5e-07f, 4.6e-07f, 4.7e-07f,
    4.8e-07f, 4.9e-07f, 5.0e-07f, 5.1e-07f, 5.2e-07f, 5.3e-07f, 5.4e-07f, 5.5e-07f, 5.6e-07f, 5.7e-07f,
    5.8e-07f, 5.9e-07f, 6.0e-07f, 6.1e-07f, 6.2e-07f, 6.3e-07f, 6.4e-07f, 6.5e-07f, 6.6e-07f, 6.7e-07f,
    6.8e-07f, 6.9e-07f, 7.0e-07f, 7.1e-07f, 7.2e-07f, 7.3e-07f, 7.4e-07f, 7.5e-07f, 7.6e-07f, 7.7e-07f};

// CIE 1931 2-degree colour matching functions x, y, z at the wavelengths above.
constexpr std::array<std::array<float, 3>, kSampleCount> kMatching = {{
    {0.0014f, 0.0000f, 0.0065f}, {0.0042f, 0.0001f, 0.0201f}, {0.0143f, 0.0004f, 0.0679f}, {0.0435f, 0.0012f, 0.2074f},
    {0.1344f, 0.0040f, 0.6456f}, {0.2839f, 0.0116f, 1.3856f}, {0.3483f, 0.0230f, 1.7471f}, {0.3362f, 0.0380f, 1.7721f},
    {0.2908f, 0.0600f, 1.6692f}, {0.1954f, 0.0910f, 1.2876f}, {0.0956f, 0.1390f, 0.8130f}, {0.0320f, 0.2080f, 0.4652f},
    {0.0049f, 0.3230f, 0.2720f}, {0.0093f, 0.5030f, 0.1582f}, {0.0633f, 0.7100f, 0.0782f}, {0.1655f, 0.8620f, 0.0422f},
    {0.2904f, 0.9540f, 0.0203f}, {0.4334f, 0.9950f, 0.0087f}, {0.5945f, 0.9950f, 0.0039f}, {0.7621f, 0.9520f, 0.0021f},
    {0.9163f, 0.8700f, 0.0017f}, {1.0263f, 0.7570f, 0.0011f}, {1.0622f, 0.6310f, 0.0008f}, {1.0026f, 0.5030f, 0.0003f},
    {0.8544f, 0.3810f, 0.0002f}, {0.6424f, 0.2650f, 0.0000f}, {0.4479f, 0.1750f, 0.0000f}, {0.2835f, 0.1070f, 0.0000f},
    {0.1649f, 0.0610f, 0.0000f}, {0.0874f, 0.0320f, 0.0000f}, {0.0468f, 0.0170f, 0.0000f}, {0.0227f, 0.0082f, 0.0000f},
    {0.0114f, 0.0041f, 0.0000f}, {0.0058f, 0.0021f, 0.0000f}, {0.0029f, 0.0010f, 0.0000f}, {0.0014f, 0.0005f, 0.0000f},
    {0.0007f, 0.0002f, 0.0000f}, {0.0003f, 0.0001f, 0.0000f}, {0.0002f, 0.0001f, 0.0000f}, {0.0001f, 0.0000f, 0.0000f},
}};

// Radiation constants of Planck's law (wavelength in metres, temperature in kelvin).
constexpr double kC1 = 3.741832e-16;
constexpr double kC2 = 0.01438786;

// The luminance given to each temperature, on a scale that ends at kScale: 50 / 100 = 0.5.
constexpr float kLuminance = 50.0f;
constexpr float kScale = 100.0f;

// XYZ to linear sRGB (BT.709 primaries, D65 white).
constexpr std::array<std::array<float, 3>, 3> kXyzToRgb = {{
    {3.240479f, -1.53715f, -0.498535f},
    {-0.969256f, 1.875992f, 0.041556f},
    {0.055648f, -0.204043f, 1.057311f},
}};

// Small and negative values take the straight part of the curve, which keeps pow away from
// negative bases and lets negative channels through. An input of 0.5 gives about 0.735.
float Encode(float linear) {
  const float encoded = linear > 0.0031308f ? 1.055f * std::pow(linear, 0.41666666f) - 0.055f : 12.92f * linear;
  return std::min(encoded, 1.0f);
}

float Row(const std::array<float, 3>& row, float x, float y, float z) { return (x * row[0] + y * row[1]) + z * row[2]; }

}  // namespace

// At 0 K the division gives infinity, exp stays infinite and the radiance becomes 0, so no
// separate test is needed.
float PlanckRadiance(float wavelength, float kelvin) {
  const float product = wavelength * kelvin;
  const double radiance =
      kC1 * std::pow(static_cast<double>(wavelength), -5.0) / (std::exp(kC2 / static_cast<double>(product)) - 1.0);
  return static_cast<float>(radiance);
}

// Neither the 10 nm step width nor the absolute scale of the radiance appears in the sums, since
// both would cancel when dividing by the total.
Chromaticity BlackBodyChromaticity(float kelvin) {
  Chromaticity sum;
  for (std::size_t k = 0; k < kSampleCount; ++k) {
    const float p = PlanckRadiance(kWavelengths[k], kelvin);
    sum.x += kMatching[k][0] * p;
    sum.y += kMatching[k][1] * p;
    sum.z += kMatching[k][2] * p;
  }
  const float total = sum.x + sum.y + sum.z;
  if (total > 0.0f) {
    const float reciprocal = 1.0f / total;
    sum.x *= reciprocal;
    sum.y *= reciprocal;
    sum.z *= reciprocal;
  }
  return sum;
}

LightRgb TemperatureColor(float kelvin) {
  const Chromaticity c = BlackBodyChromaticity(kelvin);
  // y is the divisor below. Written as a negated comparison so that NaN is turned away together
  // with zero and negative values.
  if (!(c.y > 0.0f)) {
    return LightRgb{};
  }
  // Scales the chromaticity so that Y becomes 0.5, by X = x / y * Y. With x = y = 1/3, X, Y and Z
  // all come out as 0.5.
  const float x = (c.x * kLuminance) / c.y / kScale;
  const float y = kLuminance / kScale;
  const float z = (((1.0f - c.x) - c.y) * kLuminance) / c.y / kScale;
  // Infinite coordinates pass the test on y, but dividing them gives infinity or NaN, which is
  // caught here before it reaches the matrix.
  if (!std::isfinite(x) || !std::isfinite(z)) {
    return LightRgb{};
  }
  LightRgb rgb;
  rgb.r = Encode(Row(kXyzToRgb[0], x, y, z));
  rgb.g = Encode(Row(kXyzToRgb[1], x, y, z));
  rgb.b = Encode(Row(kXyzToRgb[2], x, y, z));
  return rgb;
}

LightRgb LightColor(LightscapeLight* light, TimeValue t) { return TemperatureColor(LightKelvin(light, t)); }
