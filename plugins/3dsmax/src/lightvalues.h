// Thin readers of light values from the host: each asks the light once at the given time with a
// throw-away validity interval and returns the answer unchanged.
#pragma once

// Host SDK
#include "maxtypes.h"

class GenLight;
class LightscapeLight;

// Three colour channels in order.
struct LightRgb {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
};

// Luminous output in lumen.
float LightLumen(LightscapeLight* light, TimeValue t);
float LightIntensity(GenLight* light, TimeValue t);
// Colour temperature in kelvin.
float LightKelvin(LightscapeLight* light, TimeValue t);
// The host colour as the light holds it (0..255 for standard lights).
LightRgb LightRgbColor(GenLight* light, TimeValue t);
// Radius in scene units.
float LightRadius(LightscapeLight* light, TimeValue t);
