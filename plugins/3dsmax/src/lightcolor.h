// Colour of a photometric light from its colour temperature: a black-body spectrum weighted by
// the CIE 1931 2-degree standard observer, taken through the sRGB primaries and transfer curve.
#pragma once

// Project
#include "lightvalues.h"

// Host SDK
#include "maxtypes.h"

// Chromaticity coordinates; x + y + z is 1 whenever the sampled spectrum carries enough energy
// for the reciprocal of its sum to be finite.
struct Chromaticity {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Spectral radiance of a black body at a wavelength in metres and a temperature in kelvin.
float PlanckRadiance(float wavelength, float kelvin);

// Chromaticity of a black body sampled at 380..770 nm in 10 nm steps. When the samples do not sum
// to more than zero (a temperature of zero or below, or below about 145 K) the sums are returned
// as they are; just above that the reciprocal of the tiny sum overflows and gives infinities.
Chromaticity BlackBodyChromaticity(float kelvin);

// The sRGB colour of a black body; channels are limited to 1 from above only, so they may be
// negative. A temperature without a defined chromaticity (no energy in the sampled band, or none
// in the luminance channel) gives black rather than infinities.
LightRgb TemperatureColor(float kelvin);

// TemperatureColor of the light's colour temperature at time t.
LightRgb LightColor(LightscapeLight* light, TimeValue t);
