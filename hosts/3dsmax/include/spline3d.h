// A spline of Bezier knots: each knot has a position and absolute in and out handle positions.
#pragma once

#include "MaxHeap.h"
#include "coreexp.h"
#include "geom/point3.h"

#include <vector>

// Knot types.
#define KTYPE_AUTO 0
#define KTYPE_CORNER 1
#define KTYPE_BEZIER 2
#define KTYPE_BEZIER_CORNER 3

// Interpolation kinds of InterpBezier3D.
#define SPLINE_INTERP_SIMPLE 0
#define SPLINE_INTERP_NORMALIZED 1

class SplineKnot : public MaxHeapOperators {
 public:
  SplineKnot() = default;
  SplineKnot(int type, int ltype, Point3 p, Point3 in, Point3 out)
      : ktype(type), ltype(ltype), point(p), inVec(in), outVec(out) {}

  int Ktype() const { return ktype; }
  Point3 Knot() const { return point; }
  Point3 InVec() const { return inVec; }
  Point3 OutVec() const { return outVec; }

 private:
  int ktype = KTYPE_BEZIER;
  int ltype = 0;
  Point3 point;
  Point3 inVec;
  Point3 outVec;
};

class Spline3D : public MaxHeapOperators {
 public:
  CoreExport Spline3D();
  CoreExport ~Spline3D();

  int KnotCount() { return static_cast<int>(knots.size()); }
  // The number of segments: the knot count when closed, one less when open; 0 without knots.
  CoreExport int Segments();
  int Closed() { return closed; }
  CoreExport void SetClosed(int flag = 1);
  CoreExport void SetOpen();
  // Inserts k before index where (appends when where is -1 or past the end); returns the index.
  CoreExport int AddKnot(const SplineKnot& k, int where = -1);
  CoreExport void NewSpline();

  // The point at t (0..1) of segment (clamped to the spline's segments); the segment runs from
  // its knot to the next (the first for the closing segment of a closed spline).
  CoreExport Point3 InterpBezier3D(int segment, float t, int ptype = SPLINE_INTERP_SIMPLE);
  // Knot positions and absolute handle positions; an index outside the knots gives the origin.
  CoreExport Point3 GetKnotPoint(int i);
  CoreExport Point3 GetInVec(int i);
  CoreExport Point3 GetOutVec(int i);

 private:
  std::vector<SplineKnot> knots;
  int closed = 0;
};
