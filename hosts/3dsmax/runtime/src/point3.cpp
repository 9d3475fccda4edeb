// Point3's out-of-line members.
#include "geom/point3.h"

const Point3 Point3::Origin(0.0f, 0.0f, 0.0f);
const Point3 Point3::XAxis(1.0f, 0.0f, 0.0f);
const Point3 Point3::YAxis(0.0f, 1.0f, 0.0f);
const Point3 Point3::ZAxis(0.0f, 0.0f, 1.0f);

// A zero vector is returned unchanged, which avoids dividing by zero; (3, 0, 4) has length 5 and
// becomes (0.6, 0, 0.8).
Point3 Point3::Normalize() const {
  float length = Length();
  return length == 0.0f ? *this : Point3(x / length, y / length, z / length);
}

Point3 Point3::FNormalize() const { return Normalize(); }
