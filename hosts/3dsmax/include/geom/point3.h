// Point3: three floats (positions, vectors, normals).
#pragma once

#include "../coreexp.h"

#include <cmath>

// Provides vector arithmetic on three floats, with operators doing the work and the free functions
// below the class forwarding to members or operators. Products differ by symbol: * works per
// component or scales, % is the dot product and ^ the cross product. Results are returned by
// value, while the compound forms change the point and return it for chaining.
class GEOMEXPORT Point3 {
 public:
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  Point3() = default;
  constexpr Point3(float X, float Y, float Z) : x(X), y(Y), z(Z) {}
  constexpr Point3(double X, double Y, double Z) : x(float(X)), y(float(Y)), z(float(Z)) {}
  // The float, double and int forms suit arguments of one kind; a mix such as Point3(0, 0, 1.5f)
  // is ambiguous and does not compile.
  constexpr Point3(int X, int Y, int Z) : x(float(X)), y(float(Y)), z(float(Z)) {}
  // Implicit, and reads exactly three floats, so af must point to at least that many.
  constexpr Point3(const float af[3]) : x(af[0]), y(af[1]), z(af[2]) {}

  float& operator[](int i) { return (&x)[i]; }
  const float& operator[](int i) const { return (&x)[i]; }
  // Lets a point be passed where a float array is expected; writes through the pointer change this
  // point, which must outlive it.
  operator float*() { return &x; }

  // Skips the square root, which is enough for comparing lengths: (1, 2, 2) gives 9 here and 3
  // from Length.
  constexpr float LengthSquared() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(LengthSquared()); }
  float FLength() const { return std::sqrt(LengthSquared()); }
  // The unit vector; a zero vector stays zero.
  Point3 Normalize() const;
  Point3 FNormalize() const;
  Point3& Set(float X, float Y, float Z) {
    x = X;
    y = Y;
    z = Z;
    return *this;
  }

  constexpr Point3 operator-() const { return Point3(-x, -y, -z); }
  constexpr Point3 operator+() const { return *this; }
  constexpr Point3 operator+(const Point3& p) const { return Point3(x + p.x, y + p.y, z + p.z); }
  constexpr Point3 operator-(const Point3& p) const { return Point3(x - p.x, y - p.y, z - p.z); }
  // Component-wise product.
  constexpr Point3 operator*(const Point3& p) const { return Point3(x * p.x, y * p.y, z * p.z); }
  constexpr Point3 operator*(float f) const { return Point3(x * f, y * f, z * f); }
  // A zero f is not caught and yields infinities or NaN.
  constexpr Point3 operator/(float f) const { return Point3(x / f, y / f, z / f); }
  // Cross product.
  constexpr Point3 operator^(const Point3& p) const {
    // Order matters: (1, 0, 0) ^ (0, 1, 0) gives (0, 0, 1), and swapping the operands flips the
    // sign.
    return Point3(y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x);
  }
  // Dot product.
  constexpr float operator%(const Point3& p) const { return x * p.x + y * p.y + z * p.z; }
  Point3& operator+=(const Point3& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
  }
  Point3& operator-=(const Point3& p) {
    x -= p.x;
    y -= p.y;
    z -= p.z;
    return *this;
  }
  Point3& operator*=(float f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }
  Point3& operator/=(float f) {
    x /= f;
    y /= f;
    z /= f;
    return *this;
  }
  constexpr bool operator==(const Point3& p) const { return x == p.x && y == p.y && z == p.z; }
  constexpr bool operator!=(const Point3& p) const { return !(*this == p); }

  static const Point3 Origin;
  static const Point3 XAxis;
  static const Point3 YAxis;
  static const Point3 ZAxis;
};

constexpr Point3 operator*(float f, const Point3& p) { return Point3(p.x * f, p.y * f, p.z * f); }
inline float Length(const Point3& p) { return p.Length(); }
inline float FLength(const Point3& p) { return p.FLength(); }
constexpr float LengthSquared(const Point3& p) { return p.LengthSquared(); }
inline Point3 Normalize(const Point3& p) { return p.Normalize(); }
inline Point3 FNormalize(const Point3& p) { return p.FNormalize(); }
// As an operator, ^ binds more loosely than + and ==, so a ^ b + c means a ^ (b + c); this named
// form avoids the need for brackets.
constexpr Point3 CrossProd(const Point3& a, const Point3& b) { return a ^ b; }
constexpr float DotProd(const Point3& a, const Point3& b) { return a % b; }
