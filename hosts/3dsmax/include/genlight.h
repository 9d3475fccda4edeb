// Standard lights: the generic light interface that omni, spot and directional lights share.
#pragma once

#include "color.h"
#include "geom/point3.h"
#include "interval.h"
#include "object.h"

// Values of GenLight::Type for the standard lights.
#define OMNI_LIGHT 0
#define TSPOT_LIGHT 1
#define DIR_LIGHT 2
#define FSPOT_LIGHT 3
#define TDIR_LIGHT 4

#define TDIR_LIGHT_CLASS_ID 0x00001015

class GenLight : public LightObject {
 public:
  // The kind of light (OMNI_LIGHT ... TDIR_LIGHT; photometric lights answer their own types).
  virtual int Type() = 0;
  // The colour at t, components 0..255; valid is narrowed to the time the colour holds.
  virtual Point3 GetRGBColor(TimeValue t, Interval& valid) = 0;
  virtual float GetIntensity(TimeValue t, Interval& valid) = 0;

  // The SDK defaults valid to a scratch interval (0, 0); a temporary cannot bind to a non-const
  // reference in standard C++, so these forms supply it.
  Point3 GetRGBColor(TimeValue t) {
    Interval valid(0, 0);
    return GetRGBColor(t, valid);
  }
  float GetIntensity(TimeValue t) {
    Interval valid(0, 0);
    return GetIntensity(t, valid);
  }
};
