// Box3: empty while any coordinate of pmin lies above pmax.
#include "geom/box3.h"

#include <algorithm>

namespace {
// Keeps an axis-aligned box as its lowest and highest corners and grows it by points, boxes and
// margins. Init makes the box empty by putting pmin at 1e30 and pmax at -1e30, and the growing
// methods test IsEmpty first so that these bounds do not mix with real coordinates. Transforming a
// box goes through its eight corners and the same growth by points.
constexpr float kEmptyLow = 1e30f;
constexpr float kEmptyHigh = -1e30f;
}  // namespace

Box3::Box3() { Init(); }

void Box3::Init() {
  pmin = Point3(kEmptyLow, kEmptyLow, kEmptyLow);
  pmax = Point3(kEmptyHigh, kEmptyHigh, kEmptyHigh);
}

void Box3::MakeCube(const Point3& p, float side) {
  Point3 half(side * 0.5f, side * 0.5f, side * 0.5f);
  pmin = p - half;
  pmax = p + half;
}

Point3 Box3::Center() const { return (pmin + pmax) * 0.5f; }

bool Box3::IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }

int Box3::Contains(const Point3& p) const {
  return !IsEmpty() && p.x >= pmin.x && p.x <= pmax.x && p.y >= pmin.y && p.y <= pmax.y && p.z >= pmin.z &&
         p.z <= pmax.z;
}

// Bits 0, 1 and 2 of i choose the high side on x, y and z: i = 5 gives (pmax.x, pmin.y, pmax.z).
Point3 Box3::operator[](int i) const {
  return Point3((i & 1) ? pmax.x : pmin.x, (i & 2) ? pmax.y : pmin.y, (i & 4) ? pmax.z : pmin.z);
}

Box3& Box3::operator+=(const Point3& p) {
  if (IsEmpty()) {
    pmin = pmax = p;
    return *this;
  }
  pmin = Point3(std::min(pmin.x, p.x), std::min(pmin.y, p.y), std::min(pmin.z, p.z));
  pmax = Point3(std::max(pmax.x, p.x), std::max(pmax.y, p.y), std::max(pmax.z, p.z));
  return *this;
}

Box3& Box3::operator+=(const Box3& b) {
  if (b.IsEmpty()) return *this;
  if (IsEmpty()) return (*this = b);
  *this += b.pmin;
  *this += b.pmax;
  return *this;
}

Box3 Box3::operator*(const Matrix3& tm) const {
  Box3 out;
  if (IsEmpty()) return out;
  for (int i = 0; i < 8; ++i) out += (*this)[i] * tm;
  return out;
}

Box3& Box3::EnlargeBy(float s) {
  // A margin could otherwise turn an empty box into a real one: x from 1 to 0 enlarged by 1 would
  // become 0 to 1.
  if (IsEmpty()) return *this;
  Point3 d(s, s, s);
  pmin -= d;
  pmax += d;
  return *this;
}
