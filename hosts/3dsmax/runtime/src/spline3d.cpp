// Bezier splines and shapes of splines.
#include "spline3d.h"

// Host SDK
#include "shape.h"

// Standard library
#include <algorithm>

// Evaluates cubic Bezier splines and keeps shapes that own several of them. A Spline3D holds its
// knots in order plus a closed flag, from which the segment count follows. A BezierShape owns its
// splines in storage and shows them to callers as the plain pointer array splines with
// splineCount. Both mirror storage, so each change to storage must be followed by Relink.
Spline3D::Spline3D() = default;
Spline3D::~Spline3D() = default;

// Three knots give 2 segments when open and 3 when closed, the last running back to knot 0.
int Spline3D::Segments() {
  const int count = KnotCount();
  if (count == 0) {
    return 0;
  }
  return closed ? count : count - 1;
}

void Spline3D::SetClosed(int flag) { closed = flag ? 1 : 0; }

void Spline3D::SetOpen() { closed = 0; }

// Inserts before index where; an index out of range, the knot count included, appends. With 3
// knots, 1 shifts the later two up, while -1 or 3 appends and returns 3.
int Spline3D::AddKnot(const SplineKnot& k, int where) {
  if (where < 0 || where >= KnotCount()) {
    knots.push_back(k);
    return KnotCount() - 1;
  }
  knots.insert(knots.begin() + where, k);
  return where;
}

void Spline3D::NewSpline() {
  knots.clear();
  closed = 0;
}

Point3 Spline3D::InterpBezier3D(int segment, float t, int ptype) {
  (void)ptype;
  const int segments = Segments();
  if (segments == 0) {
    // A single open knot has no segment, so its own point stands for the curve.
    return KnotCount() > 0 ? knots[0].Knot() : Point3(0.0f, 0.0f, 0.0f);
  }
  segment = std::clamp(segment, 0, segments - 1);
  // The modulo leads the closing segment back to knot 0.
  const int next = (segment + 1) % KnotCount();
  const Point3 p0 = knots[segment].Knot();
  // The in and out vectors serve as control points in absolute position, not as offsets from their
  // knot.
  const Point3 p1 = knots[segment].OutVec();
  const Point3 p2 = knots[next].InVec();
  const Point3 p3 = knots[next].Knot();
  const float s = 1.0f - t;
  return p0 * (s * s * s) + p1 * (3.0f * s * s * t) + p2 * (3.0f * s * t * t) + p3 * (t * t * t);
}

Point3 Spline3D::GetKnotPoint(int i) { return i >= 0 && i < KnotCount() ? knots[i].Knot() : Point3(0.0f, 0.0f, 0.0f); }

Point3 Spline3D::GetInVec(int i) { return i >= 0 && i < KnotCount() ? knots[i].InVec() : Point3(0.0f, 0.0f, 0.0f); }

Point3 Spline3D::GetOutVec(int i) { return i >= 0 && i < KnotCount() ? knots[i].OutVec() : Point3(0.0f, 0.0f, 0.0f); }

BezierShape::BezierShape() = default;

BezierShape::BezierShape(const BezierShape& from) : BaseInterfaceServer() {
  // Copies each spline itself, so that the two shapes share none.
  for (const auto& spline : from.storage) {
    storage.push_back(std::make_unique<Spline3D>(*spline));
  }
  Relink();
}

BezierShape& BezierShape::operator=(const BezierShape& from) {
  if (this != &from) {
    BezierShape copy(from);
    // The old splines go into the local copy and die with it; until Relink, splines still points
    // at them.
    storage.swap(copy.storage);
    Relink();
  }
  return *this;
}

BezierShape::~BezierShape() = default;

Spline3D* BezierShape::GetSpline(int index) { return index >= 0 && index < splineCount ? splines[index] : nullptr; }

Spline3D* BezierShape::NewSpline(int itype, int dtype, int ptype) {
  (void)itype;
  (void)dtype;
  (void)ptype;
  storage.push_back(std::make_unique<Spline3D>());
  Relink();
  // Each spline is its own heap object, so this pointer stays valid when storage grows; NewShape
  // or an assignment to the shape ends it.
  return storage.back().get();
}

Spline3D* BezierShape::AddSpline(const Spline3D& spline) {
  storage.push_back(std::make_unique<Spline3D>(spline));
  Relink();
  return storage.back().get();
}

void BezierShape::NewShape() {
  storage.clear();
  Relink();
}

void BezierShape::Relink() {
  table.clear();
  for (const auto& spline : storage) {
    table.push_back(spline.get());
  }
  // Taken anew after filling, since the table may have moved as it grew.
  splines = table.empty() ? nullptr : table.data();
  splineCount = static_cast<int>(table.size());
}
