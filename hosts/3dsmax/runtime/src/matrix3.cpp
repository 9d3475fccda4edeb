// Matrix3: rows 0 to 2 are the axes and row 3 the translation; points are row vectors, so
// p * M = p.x * row0 + p.y * row1 + p.z * row2 + row3.
#include "geom/matrix3.h"

#include <cmath>

Matrix3::Matrix3() { IdentityMatrix(); }

Matrix3::Matrix3(bool init) {
  if (init) {
    IdentityMatrix();
  } else {
    Zero();
  }
}

// Reads four rows of three floats, so fp must point to at least twelve values, with the
// translation last.
Matrix3::Matrix3(float (*fp)[3]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[r][c] = fp[r][c];
  }
}

Matrix3::Matrix3(const Point3& U, const Point3& V, const Point3& N, const Point3& T) {
  SetRow(0, U);
  SetRow(1, V);
  SetRow(2, N);
  SetRow(3, T);
}

Point3 Matrix3::GetRow(int i) const { return Point3(m[i][0], m[i][1], m[i][2]); }

void Matrix3::SetRow(int i, Point3 p) {
  m[i][0] = p.x;
  m[i][1] = p.y;
  m[i][2] = p.z;
}

// The fourth component is the translation along axis i; GetColumn3 leaves it out.
Point4 Matrix3::GetColumn(int i) const { return Point4(m[0][i], m[1][i], m[2][i], m[3][i]); }
Point3 Matrix3::GetColumn3(int i) const { return Point3(m[0][i], m[1][i], m[2][i]); }

void Matrix3::IdentityMatrix() {
  Zero();
  m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

void Matrix3::Zero() {
  for (auto& row : m) row[0] = row[1] = row[2] = 0.0f;
}

// The comparison is exact, so a matrix that is off by a rounding error is not an identity.
bool Matrix3::IsIdentity() const { return *this == Matrix3(); }

void Matrix3::NoTrans() { SetRow(3, Point3(0.0f, 0.0f, 0.0f)); }

void Matrix3::Translate(const Point3& p) { SetRow(3, GetRow(3) + p); }

// Scales after the present transform by multiplying each column. The translation is scaled only
// when trans is set: with s.x = 2, a translation of 5 along x becomes 10, or stays 5 without it.
void Matrix3::Scale(const Point3& s, BOOL trans) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[r][c] *= s[c];
  }
  if (trans) {
    for (int c = 0; c < 3; ++c) m[3][c] *= s[c];
  }
}

// Replaces the whole matrix, so any earlier rotation and translation are lost.
void Matrix3::SetScale(const Point3& s) {
  IdentityMatrix();
  m[0][0] = s.x;
  m[1][1] = s.y;
  m[2][2] = s.z;
}

// The rotation is applied after the present transform, so the translation row turns about the
// origin as well.
void Matrix3::RotateX(float angle) { *this *= RotateXMatrix(angle); }
void Matrix3::RotateY(float angle) { *this *= RotateYMatrix(angle); }
void Matrix3::RotateZ(float angle) { *this *= RotateZMatrix(angle); }

// Leaves out the translation row, which suits directions; the point operators below add it.
Point3 Matrix3::VectorTransform(const Point3& p) const {
  return Point3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0], p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1],
                p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2]);
}

// Makes the axes perpendicular by Gram-Schmidt: x keeps its direction, y loses its part along x,
// and z loses its parts along both. The lengths are measured first and put back at the end, so
// scale survives. Rows (2,0,0) and (3,4,0) give (2,0,0) and (0,5,0). The translation is not
// touched.
void Matrix3::Orthogonalize() {
  Point3 x = GetRow(0);
  Point3 y = GetRow(1);
  Point3 z = GetRow(2);
  float lx = x.Length();
  float ly = y.Length();
  float lz = z.Length();
  Point3 ux = x.Normalize();
  Point3 uy = (y - ux * (y % ux)).Normalize();
  Point3 uz = (z - ux * (z % ux) - uy * (z % uy)).Normalize();
  SetRow(0, ux * lx);
  SetRow(1, uy * ly);
  SetRow(2, uz * lz);
}

void Matrix3::Invert() { *this = ::Inverse(*this); }

// The result applies this matrix first and then b. A translation of (1,0,0) times a scale of 2
// moves by (2,0,0), while the reverse order moves by (1,0,0).
Matrix3 Matrix3::operator*(const Matrix3& b) const {
  Matrix3 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      float sum = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c];
      // Only the translation row has an implied fourth element of 1, so only it picks up b's
      // translation.
      if (r == 3) sum += b.m[3][c];
      out.m[r][c] = sum;
    }
  }
  return out;
}

// The product is built in a separate matrix before the assignment, so multiplying a matrix by
// itself works.
Matrix3& Matrix3::operator*=(const Matrix3& b) { return (*this = *this * b); }

Matrix3 Matrix3::operator+(const Matrix3& b) const {
  Matrix3 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out.m[r][c] = m[r][c] + b.m[r][c];
  }
  return out;
}

Matrix3 Matrix3::operator-(const Matrix3& b) const {
  Matrix3 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out.m[r][c] = m[r][c] - b.m[r][c];
  }
  return out;
}

bool Matrix3::operator==(const Matrix3& b) const {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (m[r][c] != b.m[r][c]) return false;
    }
  }
  return true;
}

// Compares element by element, translation included, with an absolute tolerance. A difference of
// exactly epsilon still counts as equal.
bool Matrix3::Equals(const Matrix3& b, float epsilon) const {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(m[r][c] - b.m[r][c]) > epsilon) return false;
    }
  }
  return true;
}

Matrix3 Inverse(const Matrix3& M) {
  // Inverse of the 3x3 part by cofactors; the translation follows as -t * inverse(A).
  const float a = M[0][0], b = M[0][1], c = M[0][2];
  const float d = M[1][0], e = M[1][1], f = M[1][2];
  const float g = M[2][0], h = M[2][1], i = M[2][2];
  // These are already in transposed order, so cRC goes straight to row R, column C of the inverse.
  // That is also why the determinant runs down the first column.
  const float c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
  const float c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
  const float c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
  const float det = a * c00 + b * c10 + c * c20;
  Matrix3 out;
  // A matrix with no usable determinant gives the identity, so callers get no sign of the failure.
  if (det == 0.0f || !std::isfinite(det)) return out;
  const float k = 1.0f / det;
  out.SetRow(0, Point3(c00 * k, c01 * k, c02 * k));
  out.SetRow(1, Point3(c10 * k, c11 * k, c12 * k));
  out.SetRow(2, Point3(c20 * k, c21 * k, c22 * k));
  // Uses the inverted axes, so rows 0 to 2 must be set before this. For a scale of 2 and a
  // translation of (4,0,0), the axes become 0.5 and the translation (-2,0,0).
  out.SetRow(3, -out.VectorTransform(M.GetTrans()));
  return out;
}

void Inverse(Matrix3& outM, const Matrix3& M) { outM = Inverse(M); }

// Both operand orders mean the same row-vector product, so the matrix is not transposed when it
// stands on the left.
Point3 operator*(const Matrix3& A, const Point3& V) { return A.VectorTransform(V) + A.GetTrans(); }
Point3 operator*(const Point3& V, const Matrix3& A) { return A.VectorTransform(V) + A.GetTrans(); }
Point3 VectorTransform(const Matrix3& M, const Point3& V) { return M.VectorTransform(V); }
Point3 VectorTransform(const Point3& V, const Matrix3& M) { return M.VectorTransform(V); }

Matrix3 TransMatrix(const Point3& p) {
  Matrix3 out;
  out.SetTrans(p);
  return out;
}

Matrix3 ScaleMatrix(const Point3& s) {
  Matrix3 out;
  out.SetScale(s);
  return out;
}

// Angles are in radians. A positive quarter turn takes y to z here, z to x in RotateYMatrix and x
// to y in RotateZMatrix.
Matrix3 RotateXMatrix(float angle) {
  Matrix3 out;
  const float c = std::cos(angle), s = std::sin(angle);
  out.SetRow(1, Point3(0.0f, c, s));
  out.SetRow(2, Point3(0.0f, -s, c));
  return out;
}

Matrix3 RotateYMatrix(float angle) {
  Matrix3 out;
  const float c = std::cos(angle), s = std::sin(angle);
  out.SetRow(0, Point3(c, 0.0f, -s));
  out.SetRow(2, Point3(s, 0.0f, c));
  return out;
}

Matrix3 RotateZMatrix(float angle) {
  Matrix3 out;
  const float c = std::cos(angle), s = std::sin(angle);
  out.SetRow(0, Point3(c, s, 0.0f));
  out.SetRow(1, Point3(-s, c, 0.0f));
  return out;
}
