/*
 * Each reader gives the host a local interval and drops it on return, so callers never learn how
 * long a value holds and must ask again for another time. The light pointer is used untested and
 * must not be null.
 */
#include "lightvalues.h"

// Host SDK
#include "genlight.h"
#include "lslights.h"

float LightLumen(LightscapeLight* light, TimeValue t) {
  Interval valid(0, 0);
  return light->GetResultingFlux(t, valid);
}

float LightIntensity(GenLight* light, TimeValue t) {
  Interval valid(0, 0);
  return light->GetIntensity(t, valid);
}

float LightKelvin(LightscapeLight* light, TimeValue t) {
  Interval valid(0, 0);
  return light->GetKelvin(t, valid);
}

LightRgb LightRgbColor(GenLight* light, TimeValue t) {
  Interval valid(0, 0);
  const Point3 color = light->GetRGBColor(t, valid);
  return LightRgb{color.x, color.y, color.z};
}

float LightRadius(LightscapeLight* light, TimeValue t) {
  Interval valid(0, 0);
  return light->GetRadius(t, valid);
}
