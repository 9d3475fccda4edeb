// Matrix3: 4 rows of 3 floats acting on row vectors; rows 0 to 2 are the axes, row 3 the translation.
#pragma once

#include "../MaxHeap.h"
#include "../coreexp.h"
#include "point3.h"
#include "point4.h"

#include <windows.h>

typedef float MRow[3];

class Matrix3 : public MaxHeapOperators {
 public:
  // The identity.
  GEOMEXPORT Matrix3();
  Matrix3(const Matrix3&) = default;
  Matrix3(Matrix3&&) = default;
  Matrix3& operator=(const Matrix3&) = default;
  Matrix3& operator=(Matrix3&&) = default;
  // Kept for old callers: true builds the identity, false a zero matrix.
  MAX_DEPRECATED explicit Matrix3(bool init);
  GEOMEXPORT explicit Matrix3(float (*fp)[3]);
  GEOMEXPORT Matrix3(const Point3& U, const Point3& V, const Point3& N, const Point3& T);

  MRow& operator[](int i) { return m[i]; }
  const MRow& operator[](int i) const { return m[i]; }
  MRow* GetAddr() { return m; }
  const MRow* GetAddr() const { return m; }

  GEOMEXPORT Point3 GetRow(int i) const;
  GEOMEXPORT void SetRow(int i, Point3 p);
  GEOMEXPORT Point4 GetColumn(int i) const;
  GEOMEXPORT Point3 GetColumn3(int i) const;
  const Point3& GetTrans() const { return *reinterpret_cast<const Point3*>(m[3]); }
  void SetTrans(const Point3& p) {
    m[3][0] = p.x;
    m[3][1] = p.y;
    m[3][2] = p.z;
  }
  GEOMEXPORT void IdentityMatrix();
  GEOMEXPORT void Zero();
  GEOMEXPORT bool IsIdentity() const;
  GEOMEXPORT void NoTrans();
  GEOMEXPORT void Translate(const Point3& p);
  GEOMEXPORT void Scale(const Point3& s, BOOL trans = FALSE);
  GEOMEXPORT void RotateX(float angle);
  GEOMEXPORT void RotateY(float angle);
  GEOMEXPORT void RotateZ(float angle);
  GEOMEXPORT void SetScale(const Point3& s);
  // The point transformed without the translation.
  GEOMEXPORT Point3 VectorTransform(const Point3& p) const;
  // Makes the axes perpendicular (Gram-Schmidt from the X axis), keeping their lengths.
  GEOMEXPORT void Orthogonalize();
  GEOMEXPORT void Invert();

  GEOMEXPORT Matrix3 operator*(const Matrix3& b) const;
  GEOMEXPORT Matrix3& operator*=(const Matrix3& b);
  GEOMEXPORT Matrix3 operator+(const Matrix3& b) const;
  GEOMEXPORT Matrix3 operator-(const Matrix3& b) const;
  GEOMEXPORT bool operator==(const Matrix3& b) const;
  bool operator!=(const Matrix3& b) const { return !(*this == b); }
  GEOMEXPORT bool Equals(const Matrix3& b, float epsilon = 1E-6f) const;

 private:
  float m[4][3];
};

// The inverse; a singular matrix yields the identity.
GEOMEXPORT Matrix3 Inverse(const Matrix3& M);
GEOMEXPORT void Inverse(Matrix3& outM, const Matrix3& M);
GEOMEXPORT Point3 operator*(const Matrix3& A, const Point3& V);
GEOMEXPORT Point3 operator*(const Point3& V, const Matrix3& A);
GEOMEXPORT Point3 VectorTransform(const Matrix3& M, const Point3& V);
GEOMEXPORT Point3 VectorTransform(const Point3& V, const Matrix3& M);
GEOMEXPORT Matrix3 TransMatrix(const Point3& p);
GEOMEXPORT Matrix3 ScaleMatrix(const Point3& s);
GEOMEXPORT Matrix3 RotateXMatrix(float angle);
GEOMEXPORT Matrix3 RotateYMatrix(float angle);
GEOMEXPORT Matrix3 RotateZMatrix(float angle);
