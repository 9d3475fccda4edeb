// Color (three floats) and AColor (with alpha); 1.0 is full intensity.
#pragma once

#include "MaxHeap.h"
#include "coreexp.h"
#include "geom/point3.h"

#include <windows.h>

// Components are plain floats that no constructor or operator clamps, so values below 0 or above 1
// pass through.
class Color : public MaxHeapOperators {
 public:
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;

  Color() = default;
  constexpr Color(float R, float G, float B) : r(R), g(G), b(B) {}
  constexpr Color(double R, double G, double B) : r(float(R)), g(float(G)), b(float(B)) {}
  // Converts without scaling: Color(255, 0, 0) has r = 255, not 1. All-integer arguments would be
  // ambiguous between the float and double forms without this overload.
  constexpr Color(int R, int G, int B) : r(float(R)), g(float(G)), b(float(B)) {}
  constexpr explicit Color(const Point3& p) : r(p.x), g(p.y), b(p.z) {}
  // From a Windows colour value: red in the low byte.
  explicit Color(DWORD rgb)
      : r(float(rgb & 0xFF) / 255.f), g(float((rgb >> 8) & 0xFF) / 255.f), b(float((rgb >> 16) & 0xFF) / 255.f) {}
  // Indexes from r, so r, g and b must stay adjacent and in this order; i must be 0 to 2, as
  // nothing checks it.
  float& operator[](int i) { return (&r)[i]; }
  const float& operator[](int i) const { return (&r)[i]; }
  operator Point3() const { return Point3(r, g, b); }
  constexpr Color operator+(const Color& c) const { return Color(r + c.r, g + c.g, b + c.b); }
  // Can go negative: 0.25 - 0.5 leaves -0.25.
  constexpr Color operator-(const Color& c) const { return Color(r - c.r, g - c.g, b - c.b); }
  constexpr Color operator*(float f) const { return Color(r * f, g * f, b * f); }
  constexpr Color operator*(const Color& c) const { return Color(r * c.r, g * c.g, b * c.b); }
  // Exact float comparison with no tolerance; a NaN component makes a colour unequal even to
  // itself.
  constexpr bool operator==(const Color& c) const { return r == c.r && g == c.g && b == c.b; }
  constexpr bool operator!=(const Color& c) const { return !(*this == c); }
};

class AColor : public MaxHeapOperators {
 public:
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  // A default-built AColor has alpha 0, whereas the constructors taking components default to 1.
  float a = 0.f;

  AColor() = default;
  constexpr AColor(float R, float G, float B, float A = 1.0f) : r(R), g(G), b(B), a(A) {}
  constexpr AColor(double R, double G, double B, double A = 1.0) : r(float(R)), g(float(G)), b(float(B)), a(float(A)) {}
  constexpr AColor(const Color& c, float alpha = 1.0f) : r(c.r), g(c.g), b(c.b), a(alpha) {}
  float& operator[](int i) { return (&r)[i]; }
  const float& operator[](int i) const { return (&r)[i]; }
  // Drops alpha without multiplying it in; converting back gives alpha 1.
  operator Color() const { return Color(r, g, b); }
  constexpr bool operator==(const AColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  constexpr bool operator!=(const AColor& c) const { return !(*this == c); }
};
