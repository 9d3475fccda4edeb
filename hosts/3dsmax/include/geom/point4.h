// Point4: four floats.
#pragma once

#include "../coreexp.h"
#include "point3.h"

// Holds four floats for indexing and exact comparison, with no arithmetic of its own; a Point3 is
// widened by giving w explicitly.
class GEOMEXPORT Point4 {
 public:
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 0.f;

  Point4() = default;
  constexpr Point4(float X, float Y, float Z, float W) : x(X), y(Y), z(Z), w(W) {}
  constexpr Point4(const Point3& p, float W) : x(p.x), y(p.y), z(p.z), w(W) {}
  // Valid for 0 to 3, unchecked; w is index 3 because it is declared last.
  float& operator[](int i) { return (&x)[i]; }
  const float& operator[](int i) const { return (&x)[i]; }
  constexpr bool operator==(const Point4& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
  constexpr bool operator!=(const Point4& p) const { return !(*this == p); }
};
