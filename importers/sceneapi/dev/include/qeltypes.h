// Value types that cross the scene interface: vector, colour and 4x4 matrix.
#pragma once

// Three doubles; parameter type 5.
struct qelVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  qelVector() = default;
  qelVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
};

// Three 32-bit floats; parameter type 1.
struct qelColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;

  qelColor() = default;
  qelColor(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

  // Component 0, 1 or 2 (r, g, b); any other index yields b, so a bad index never reads outside.
  float operator[](int index) const;
};

// Sixteen doubles in row order: element (row, column) is number 4 * row + column.
// Rotations act on row vectors (p' = p * M), so a translation lies in elements 12, 13 and 14.
// Parameter type 9.
struct qelMatrix {
  double m[16];

  // The identity.
  qelMatrix();

  double& operator()(int row, int column) { return m[4 * row + column]; }
  double operator()(int row, int column) const { return m[4 * row + column]; }

  qelMatrix operator*(const qelMatrix& other) const;

  // this := this * Rx * Ry * Rz, angles in radians; every step is applied, also for an angle of 0.
  void rotate(const double& x, const double& y, const double& z);
  // rotate() with the angles given in degrees.
  void rotate_degrees(const double& x, const double& y, const double& z);
};
