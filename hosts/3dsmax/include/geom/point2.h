// Point2: two floats (texture coordinates, screen points).
#pragma once

#include "../coreexp.h"

// Keeps a pair of floats with component-wise arithmetic and exact comparison; double arguments are
// narrowed to float.
class GEOMEXPORT Point2 {
 public:
  float x = 0.f;
  float y = 0.f;

  Point2() = default;
  constexpr Point2(float X, float Y) : x(X), y(Y) {}
  constexpr Point2(double X, double Y) : x(float(X)), y(float(Y)) {}
  // Index 0 is x and 1 is y, reached by stepping from x, so the fields must stay adjacent; i is
  // not checked.
  float& operator[](int i) { return (&x)[i]; }
  const float& operator[](int i) const { return (&x)[i]; }
  constexpr Point2 operator+(const Point2& p) const { return Point2(x + p.x, y + p.y); }
  constexpr Point2 operator-(const Point2& p) const { return Point2(x - p.x, y - p.y); }
  constexpr Point2 operator*(float f) const { return Point2(x * f, y * f); }
  constexpr bool operator==(const Point2& p) const { return x == p.x && y == p.y; }
  constexpr bool operator!=(const Point2& p) const { return !(*this == p); }
};
