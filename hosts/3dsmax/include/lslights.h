// Photometric lights: physically based lights with a luminous output, a colour temperature, a
// distribution and, for lights with an extent, a shape.
#pragma once

#include "genlight.h"
#include "geom/point3.h"
#include "interval.h"

#define LIGHTSCAPE_LIGHT_CLASS Class_ID(0x30331006, 0x2454bd3)

class LightscapeLight : public GenLight {
 public:
  // What Type() returns for a photometric light.
  enum LightTypes {
    TYPE_BASE = 532,
    TARGET_POINT_TYPE = 532,
    POINT_TYPE = 533,
    TARGET_LINEAR_TYPE = 534,
    LINEAR_TYPE = 535,
    TARGET_AREA_TYPE = 536,
    AREA_TYPE = 537,
    TARGET_DISC_TYPE = 538,
    DISC_TYPE = 539,
    TARGET_SPHERE_TYPE = 540,
    SPHERE_TYPE = 541,
    TARGET_CYLINDER_TYPE = 542,
    CYLINDER_TYPE = 543,
    LAST_TYPE = CYLINDER_TYPE
  };

  enum DistTypes { ISOTROPIC_DIST = 0, SPOTLIGHT_DIST = 1, DIFFUSE_DIST = 2, WEB_DIST = 3 };

  enum IntensityType { LUMENS = 0, CANDELAS = 1, LUX_AT = 2 };

  // Parameter block ids: the web distribution's block holds the file name (string 0) and its
  // rotations in degrees about X, Y and Z (floats 1, 2, 3).
  enum { PB_GENERAL = 0, PB_WEB = 3 };

  SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
  Class_ID ClassID() override { return LIGHTSCAPE_LIGHT_CLASS; }

  virtual DistTypes GetDistribution() const = 0;
  virtual IntensityType GetIntensityType() = 0;
  // Colour temperature in kelvin.
  virtual float GetKelvin(TimeValue t, Interval& v) = 0;
  // Radius of a sphere or cylinder light, in scene units.
  virtual float GetRadius(TimeValue t, Interval& valid) const = 0;
  // Copies up to bufSize shape points into pointsOut (which may be null when bufSize is 0);
  // returns the total number of shape points whatever the buffer holds.
  virtual int GetShape(Point3* pointsOut, int bufSize) const = 0;
  // The luminous output in lumen, dimmer included.
  virtual float GetResultingFlux(TimeValue t, Interval& valid) const = 0;
  // The luminous intensity in candela, dimmer included.
  virtual float GetResultingIntensity(TimeValue t, Interval& valid) const = 0;
  // The luminous output as set, without the dimmer.
  virtual float GetFlux(TimeValue t, Interval& valid) const = 0;

  // The SDK's defaulted validity argument (see GenLight).
  float GetKelvin(TimeValue t) {
    Interval valid(0, 0);
    return GetKelvin(t, valid);
  }
  float GetRadius(TimeValue t) const {
    Interval valid(0, 0);
    return GetRadius(t, valid);
  }
  float GetResultingFlux(TimeValue t) const {
    Interval valid(0, 0);
    return GetResultingFlux(t, valid);
  }
};
