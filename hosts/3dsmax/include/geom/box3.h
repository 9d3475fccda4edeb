// Box3: an axis-aligned box; empty while pmin lies above pmax.
#pragma once

#include "../coreexp.h"
#include "matrix3.h"
#include "point3.h"

class Box3 {
 public:
  Point3 pmin;
  Point3 pmax;

  // An empty box.
  GEOMEXPORT Box3();
  Box3(const Point3& p, const Point3& q) : pmin(p), pmax(q) {}
  GEOMEXPORT void Init();
  GEOMEXPORT void MakeCube(const Point3& p, float side);
  Point3 Min() const { return pmin; }
  Point3 Max() const { return pmax; }
  GEOMEXPORT Point3 Center() const;
  Point3 Width() const { return pmax - pmin; }
  GEOMEXPORT bool IsEmpty() const;
  GEOMEXPORT int Contains(const Point3& p) const;
  // The corners in the order x varies fastest, then y, then z.
  GEOMEXPORT Point3 operator[](int i) const;
  // Grows the box to hold the point or box; an empty box added changes nothing.
  GEOMEXPORT Box3& operator+=(const Point3& p);
  GEOMEXPORT Box3& operator+=(const Box3& b);
  GEOMEXPORT Box3 operator*(const Matrix3& tm) const;
  GEOMEXPORT Box3& EnlargeBy(float s);
};
