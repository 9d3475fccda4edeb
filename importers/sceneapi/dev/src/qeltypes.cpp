/*
 * Gives colour components by index and a 4x4 matrix that starts as the identity, multiplies, and
 * accumulates rotations by post-multiplying itself.
 */
#include "qeltypes.h"

#include <cmath>

// An index other than 0 or 1, even one out of range, gives b.
float qelColor::operator[](int index) const {
  if (index == 0) return r;
  if (index == 1) return g;
  return b;
}

qelMatrix::qelMatrix() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

qelMatrix qelMatrix::operator*(const qelMatrix& other) const {
  qelMatrix result;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      result(i, j) = (*this)(i, 0) * other(0, j) + (*this)(i, 1) * other(1, j) + (*this)(i, 2) * other(2, j) +
                     (*this)(i, 3) * other(3, j);
    }
  }
  return result;
}

// Seen with row vectors, the matrix's present transform applies first, then the turns about x, y
// and z. A quarter turn about x takes (0, 1, 0) to (0, 0, 1).
void qelMatrix::rotate(const double& x, const double& y, const double& z) {
  // Copies first: the angles may alias elements of this matrix.
  const double ax = x, ay = y, az = z;
  qelMatrix rx;
  rx(1, 1) = std::cos(ax);
  rx(1, 2) = std::sin(ax);
  rx(2, 1) = -std::sin(ax);
  rx(2, 2) = std::cos(ax);
  qelMatrix ry;
  ry(0, 0) = std::cos(ay);
  ry(0, 2) = -std::sin(ay);
  ry(2, 0) = std::sin(ay);
  ry(2, 2) = std::cos(ay);
  qelMatrix rz;
  rz(0, 0) = std::cos(az);
  rz(0, 1) = std::sin(az);
  rz(1, 0) = -std::sin(az);
  rz(1, 1) = std::cos(az);
  *this = *this * rx * ry * rz;
}

void qelMatrix::rotate_degrees(const double& x, const double& y, const double& z) {
  constexpr double kDegreesToRadians = 0.017453292519943295;
  rotate(x * kDegreesToRadians, y * kDegreesToRadians, z * kDegreesToRadians);
}
