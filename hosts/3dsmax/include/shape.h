// A shape of Bezier splines: what shape objects make with MakeBezier.
#pragma once

#include "baseinterface.h"
#include "coreexp.h"
#include "spline3d.h"

#include <memory>
#include <vector>

class BezierShape : public BaseInterfaceServer {
 public:
  CoreExport BezierShape();
  CoreExport BezierShape(const BezierShape& from);
  CoreExport BezierShape& operator=(const BezierShape& from);
  CoreExport ~BezierShape() override;

  // The splines in order, splineCount of them; kept in step with the shape's own storage.
  Spline3D** splines = nullptr;
  int splineCount = 0;

  int SplineCount() { return splineCount; }
  // The spline at index, or null outside 0..SplineCount()-1.
  CoreExport Spline3D* GetSpline(int index);
  // Appends a new empty spline and returns it.
  CoreExport Spline3D* NewSpline(int itype = KTYPE_CORNER, int dtype = KTYPE_CORNER, int ptype = 0);
  // Appends a copy of spline.
  CoreExport Spline3D* AddSpline(const Spline3D& spline);
  CoreExport void NewShape();

 private:
  void Relink();

  std::vector<std::unique_ptr<Spline3D>> storage;
  std::vector<Spline3D*> table;
};
